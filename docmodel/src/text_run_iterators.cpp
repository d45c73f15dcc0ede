// Walking a story's runs: attribute boundaries found once per stretch of equal attributes,
// special characters and range objects cutting runs within such a stretch.

#include <algorithm>

#include "docmodel/story.h"
#include "docmodel/text_runs.h"
#include "foundation/unicode_codec.h"
#include "host/hyperlinks.h"
#include "host/persistence.h"
#include "host/strands.h"
#include "host/text_model.h"
#include "host/text_reading.h"
#include "host/utils_boss.h"

namespace {

// The strand comes back with a reference that the walker holds until its destructor releases it.
template <class T>
T* QueryModelStrand(ITextModel* model, ClassID strand) {
    return model ? static_cast<T*>(model->QueryStrand(strand, PMIID{T::kDefaultIID})) : nullptr;
}

template <class T>
void ReleaseAndClear(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

}  // namespace

// Positions are relative to the start of the thread. The thread's last position is left out: in a
// thread of length 10, a request for 3 to 50 walks 3 to 9.
ZqTextRunWalker::ZqTextRunWalker(ZqStory* story, int32 start, int32 end, Cuts cuts) : fCuts(cuts) {
    Init(story);
    int32 threadStart = 0;
    int32 threadLength = 0;
    if (fModel && fModel->GetThreadRange(fThreadStart, &threadStart, &threadLength))
        end = std::min(end, threadLength - 1);
    // The limit must not be negative before it serves as the upper bound of the clamp below. A
    // start beyond it gives an empty walk.
    fLimit = std::max(end, 0);
    fFirst = std::clamp(start, 0, fLimit);
}

ZqTextRunWalker::ZqTextRunWalker(ZqStory* story, const TextRange& range, bool forward, ClassID attributeClass)
    : fCuts(Cuts::kCharacter), fForward(forward), fAttributeClass(attributeClass) {
    Init(story);
    int32 threadStart = 0;
    int32 threadLength = 0;
    // With an unknown thread length `last` becomes 0, so a forward walk is empty.
    if (!fModel || !fModel->GetThreadRange(fThreadStart, &threadStart, &threadLength))
        threadLength = 1;
    const int32 last = threadLength - 1;
    if (forward) {
        fLimit = std::clamp(range.end, 0, last);
        fFirst = std::clamp(range.start, 0, fLimit);
    } else {
        // Going backward, fFirst lies just behind the first character to visit and fLimit just
        // before the last one. The range 3 to 8 gives 8 and 2, so positions 7 down to 3 are
        // walked; a start of 0 gives the limit -1.
        fFirst = std::max(std::min(range.end, last), 0);
        fLimit = range.start < 1 ? -1 : range.start - 1;
    }
}

// Must run before the constructors ask for the thread range, as it sets both the model and
// fThreadStart. Without a model, Next ends the walk at once.
void ZqTextRunWalker::Init(ZqStory* story) {
    fModel = story ? story->GetTextModel() : nullptr;
    if (!fModel)
        return;
    // The walker keeps its own reference to the model, matched by the release in the destructor.
    fModel->AddRef();
    fThreadStart = story->GetThreadStart();
    fText = QueryModelStrand<ITextStrand>(fModel, host::kTextStrandBoss);
    fOwned = InterfacePtr<IOwnedItemStrand>(fModel, UseDefaultIID()).forget();
    fParagraphStrand = QueryModelStrand<IAttributeStrand>(fModel, host::kParaAttrStrandBoss);
    fCharacterStrand = QueryModelStrand<IAttributeStrand>(fModel, host::kCharAttrStrandBoss);
}

ZqTextRunWalker::~ZqTextRunWalker() {
    ReleaseAndClear(fCharacterStrand);
    ReleaseAndClear(fParagraphStrand);
    ReleaseAndClear(fOwned);
    ReleaseAndClear(fText);
    ReleaseAndClear(fModel);
}

// Restarts the walk with an empty run at fFirst. Next continues from the run's end (or its start
// when going backward), and boundaries equal to fFirst force a fresh search on the first step.
ZqBaseTextRun* ZqTextRunWalker::First(ZqBaseTextRun& run) {
    run.SetFlags(0);
    run.Set(fFirst, fFirst, kRunOther);
    fPendingRangeEnd = -1;
    fLastRangeObject = kInvalidUID;
    fBoundary = fParagraphBoundary = fCharacterBoundary = fFirst;
    return Next(run);
}

ZqBaseTextRun* ZqTextRunWalker::Next(ZqBaseTextRun& run) {
    // fOwned is not required: OwnsTable treats a missing one as owning nothing.
    if (!fModel || !fText || !fParagraphStrand || !fCharacterStrand)
        return nullptr;
    if (fCuts == Cuts::kParagraph)
        return NextParagraphRun(run);
    return fForward ? NextForward(run) : NextBackward(run);
}

// Cuts by paragraph attributes only, so special characters and range objects stay inside a run of
// kind kRunText.
ZqBaseTextRun* ZqTextRunWalker::NextParagraphRun(ZqBaseTextRun& run) {
    const int32 start = run.GetEnd();
    if (start >= fLimit)
        return nullptr;
    run.Set(start, FindAttributeChange(fParagraphStrand, start, fLimit), kRunText);
    return &run;
}

// Returns range objects as empty marker runs around their text. With equal attributes over 0 to 10
// and an object at 3 to 6, the runs are 0-3, start marker 3-3, 3-6, end marker 6-6 and 6-10.
ZqBaseTextRun* ZqTextRunWalker::NextForward(ZqBaseTextRun& run) {
    const int32 position = run.GetEnd();
    // Comes before the limit check, so that an object ending at the limit still gets its end
    // marker.
    if (fPendingRangeEnd >= 0 && position >= fPendingRangeEnd) {
        run.Set(fPendingRangeEnd, fPendingRangeEnd, kRunRangeEnd);
        fPendingRangeEnd = -1;
        return &run;
    }
    if (position >= fLimit)
        return nullptr;
    if (position >= fBoundary) {
        fBoundary = NextAttributeBoundary(position);
        // While an object is open no other is looked for, so objects nested inside it are not
        // reported.
        if (fPendingRangeEnd < 0) {
            int32 rangeEnd = -1;
            bool crossReference = false;
            if (FindRangeMarker(position, &rangeEnd, &crossReference)) {
                // An object reaching past the limit is closed at the limit, so its start marker
                // still gets a matching end.
                fPendingRangeEnd = std::min(rangeEnd, fLimit);
                fBoundary = std::min(fBoundary, fPendingRangeEnd);
                run.SetFlags(kRunInRangeObject | (crossReference ? kRunInCrossReference : 0));
                run.Set(position, position, kRunRangeStart);
                return &run;
            }
            run.SetFlags(0);
        }
    }
    // A new attribute boundary may lie beyond the open object's end, and the text run has to stop
    // there for the end marker.
    if (fPendingRangeEnd >= 0)
        fBoundary = std::min(fBoundary, fPendingRangeEnd);
    SetForwardRun(run, position, fBoundary);
    return &run;
}

// Follows the character strand only and reports no range markers. `last` is the final character of
// the next run; fBoundary and fLimit are the positions just before the permitted stretch.
ZqBaseTextRun* ZqTextRunWalker::NextBackward(ZqBaseTextRun& run) {
    const int32 last = run.GetStart() - 1;
    if (last <= fLimit)
        return nullptr;
    if (last <= fBoundary)
        fBoundary = FindAttributeChange(fCharacterStrand, last, fLimit);
    SetBackwardRun(run, last, fBoundary);
    return &run;
}

// Returns the nearer of the two strands' next changes. Each is kept until the walk reaches it:
// with changes at 20 (paragraph) and 8 (character) the result is 8, and from 8 only the character
// strand is searched again.
int32 ZqTextRunWalker::NextAttributeBoundary(int32 from) {
    int32 boundary = fLimit;
    if (fCuts != Cuts::kCharacter) {
        if (fParagraphBoundary <= from)
            fParagraphBoundary = FindAttributeChange(fParagraphStrand, from, fLimit);
        boundary = std::min(boundary, fParagraphBoundary);
    }
    if (fCuts != Cuts::kParagraph) {
        if (fCharacterBoundary <= from)
            fCharacterBoundary = FindAttributeChange(fCharacterStrand, from, fLimit);
        boundary = std::min(boundary, fCharacterBoundary);
    }
    return boundary;
}

// Returns the first position in walking direction whose attributes differ from those at `from`, or
// `limit`. That position is excluded from the stretch in both directions.
int32 ZqTextRunWalker::FindAttributeChange(const IAttributeStrand* strand, int32 from, int32 limit) const {
    const AttributeBossList* start = strand->GetLocalOverrides(fThreadStart + from, nullptr, nullptr);
    if (!start)
        return limit;
    const UID style = strand->GetStyleUID(fThreadStart + from, nullptr);
    // Stays null when the start holds no override of the class; `differs` then looks for the first
    // place that does hold one.
    InterfacePtr<IPMUnknown> filtered(
        fAttributeClass != ClassID{}
            ? start->QueryByClassID(fAttributeClass, PMIID{IAttributeIdentity::kDefaultIID})
            : nullptr);
    // With a filter only the class's override counts: a run that no longer holds exactly the
    // value found at the start, or that holds one where the start held none.
    auto differs = [&](int32 position) {
        const AttributeBossList* here = strand->GetLocalOverrides(fThreadStart + position, nullptr, nullptr);
        if (!here)
            return true;
        if (fAttributeClass != ClassID{})
            return filtered ? !here->ContainsExact(filtered.get()) : here->ContainsClass(fAttributeClass);
        return strand->GetStyleUID(fThreadStart + position, nullptr) != style ||
               !start->IsEqual(here, nullptr);
    };
    int32 position = from;
    // Strand runs never hold two styles, so stepping run by run meets every style change too.
    while (true) {
        int32 count = 0;
        int32 runStart = 0;
        strand->GetLocalOverrides(fThreadStart + position, &count, &runStart);
        // Forward goes to the first position after the strand run, backward to the last one before
        // it: with the thread at 100 and a run starting at 105, that is position 4.
        position = fForward ? position + count : runStart - fThreadStart - 1;
        // A count of zero would keep the forward walk on the same spot for ever, so it ends the
        // search.
        if (fForward ? position >= limit || count <= 0 : position <= limit)
            return limit;
        if (differs(position))
            return position;
    }
}

// Expects fBoundary to hold the attribute boundary for `position`, and searches only up to there.
// It may shorten fBoundary even when it returns false, so that the next call starts exactly at the
// object.
bool ZqTextRunWalker::FindRangeMarker(int32 position, int32* rangeEnd, bool* crossReference) {
    *rangeEnd = -1;
    InterfacePtr<IRangeObjectUtils> utils = UtilsBoss::QueryUtils<IRangeObjectUtils>();
    if (!utils)
        return false;
    const int32 from = fThreadStart + position;
    const int32 to = fThreadStart + fBoundary;
    // The object last reported has been walked already (an empty one is met again where its
    // end marker was).
    auto walked = [this](const IRangeObject* range) {
        return host::GetUIDRef(range).GetUID() == fLastRangeObject;
    };
    // A direct hit counts only if the object begins right here and was not the last one reported;
    // otherwise the overlapping objects are examined.
    InterfacePtr<IRangeObject> found(utils->QueryRangeObjectAt(fModel, from, to));
    if (found && (found->GetStart() != from || walked(found.get())))
        found.reset();
    if (!found) {
        // Objects overlapping the stretch, by start: one that began earlier is reported; the
        // next one to start cuts the run before it.
        const UIDList overlapping = utils->GetRangeObjects(fModel, from, to);
        for (int32 i = 0; i < overlapping.Length() && !found; ++i) {
            InterfacePtr<IRangeObject> range(overlapping.GetDataBase(), overlapping[i], UseDefaultIID());
            if (!range || walked(range.get()))
                continue;
            if (range->GetStart() > from) {
                fBoundary = std::min(fBoundary, range->GetStart() - fThreadStart);
                return false;
            }
            found = std::move(range);
        }
        if (!found)
            return false;
    }
    fLastRangeObject = host::GetUIDRef(found.get()).GetUID();
    *rangeEnd = found->GetStart() + found->GetLength() - fThreadStart;
    // The boundary is kept from falling behind `position`, even for an object whose end lies
    // before it.
    fBoundary = std::min(fBoundary, std::max(*rangeEnd, position));
    InterfacePtr<ICrossReferenceInfo> owner(found->GetOwnerRef(), UseDefaultIID());
    *crossReference = owner && owner->IsCrossReference();
    return true;
}

// Looks up a UTF-16 unit by thread position and fetches a new piece only when the index lies
// outside the current one. Returns 0 where no text is found.
UTF16TextChar ZqTextRunWalker::UnitAt(int32 position) const {
    // Runs are read a piece of text at a time; the piece stays valid while the text is not
    // changed, which a walk never does.
    const int32 index = fThreadStart + position;
    if (!fChunk.units || index < fChunk.start || index >= fChunk.start + fChunk.length) {
        int32 charOffset = 0;
        fChunk = fText->FindChunk(index, &charOffset);
        if (!fChunk.units || fChunk.length == 0)
            return 0;
    }
    return fChunk.units[index - fChunk.start];
}

TextRunKind ZqTextRunWalker::KindAt(int32 position) const {
    return ClassifySpecialCharacter(UnitAt(position), fOwned, fThreadStart + position);
}

// Distinguishes the character that anchors a table from table characters that merely follow it, by
// the class of the item owned at that position.
bool ZqTextRunWalker::OwnsTable(int32 position) const {
    const UID owned = fOwned ? fOwned->GetOwnedUID(fThreadStart + position) : kInvalidUID;
    return owned != kInvalidUID &&
           fModel->GetStoryRef().GetDataBase()->GetClass(owned) == host::kTableModelBoss;
}

void ZqTextRunWalker::SetForwardRun(ZqBaseTextRun& run, int32 position, int32 limit) const {
    // The caller may have changed the text since the previous step, so the piece kept from then is
    // dropped.
    fChunk = {};
    // A surrogate pair counts as one character of two units, so that no run ends in its middle.
    auto width = [this](int32 at) {
        return IsHighSurrogate(UnitAt(at)) && IsLowSurrogate(UnitAt(at + 1)) ? 2 : 1;
    };
    TextRunKind kind = KindAt(position);
    int32 end = position + width(position);
    // Inline objects, and table characters without a table of their own, form a run of one
    // character.
    const bool single = kind == kRunInlineObject || (kind == kRunTable && !OwnsTable(position));
    if (kind == kRunTable && !OwnsTable(position))
        kind = kRunOther;
    // A table run takes in the table characters that follow but stops at the next one owning a
    // table: with owners at 4 and 7, the run is 4 to 7.
    while (!single && end < limit && KindAt(end) == kind && !(kind == kRunTable && OwnsTable(end)))
        end += width(end);
    run.Set(position, end, kind);
}

// Builds the run that ends with `position`, growing towards `limit`, which is itself excluded.
void ZqTextRunWalker::SetBackwardRun(ZqBaseTextRun& run, int32 position, int32 limit) const {
    fChunk = {};
    // The first unit of the character that holds `at`.
    auto characterStart = [this, limit](int32 at) {
        return at - 1 > limit && IsLowSurrogate(UnitAt(at)) && IsHighSurrogate(UnitAt(at - 1)) ? at - 1 : at;
    };
    const int32 end = position + 1;
    int32 start = characterStart(position);
    TextRunKind kind = KindAt(start);
    if (kind == kRunInlineObject || (kind == kRunTable && OwnsTable(start))) {
        run.Set(start, end, kind);
        return;
    }
    if (kind == kRunTable) {
        // Table characters without a table belong to the one before them that owns one.
        for (int32 at = start - 1; at > limit && KindAt(at) == kRunTable; --at) {
            // With an owner at 4 and `position` 6, the run becomes 4 to 7, the same as going
            // forward. If no owner is found above the limit, the single character becomes
            // kRunOther.
            if (OwnsTable(at)) {
                run.Set(at, end, kRunTable);
                return;
            }
        }
        run.Set(start, end, kRunOther);
        return;
    }
    // Steps back by whole characters, so the kind is read at a character's first unit and not at a
    // low surrogate.
    while (start - 1 > limit) {
        const int32 before = characterStart(start - 1);
        if (KindAt(before) != kind)
            break;
        start = before;
    }
    run.Set(start, end, kind);
}

ZqPAttrRunIterator::ZqPAttrRunIterator(ZqStory* story, int32 start, int32 end)
    : ZqTextRunWalker(story, start, end, Cuts::kParagraph), fRun(story) {}
// First and Next hand out the iterator's own run, which the next step overwrites and also reads to
// find its place. Callers must copy what they want to keep and leave its bounds alone.
ZqPAttrRun* ZqPAttrRunIterator::First() { return ZqTextRunWalker::First(fRun) ? &fRun : nullptr; }
ZqPAttrRun* ZqPAttrRunIterator::Next() { return ZqTextRunWalker::Next(fRun) ? &fRun : nullptr; }

ZqCAttrRunIterator::ZqCAttrRunIterator(ZqStory* story, int32 start, int32 end)
    : ZqTextRunWalker(story, start, end, Cuts::kCharacter), fRun(story) {}
// `forward` set to false walks the range from its end; a valid `attributeClass` cuts runs only
// where that class's override changes.
ZqCAttrRunIterator::ZqCAttrRunIterator(ZqStory* story, const TextRange& range, bool forward,
                                       ClassID attributeClass)
    : ZqTextRunWalker(story, range, forward, attributeClass), fRun(story) {}
ZqCAttrRun* ZqCAttrRunIterator::First() { return ZqTextRunWalker::First(fRun) ? &fRun : nullptr; }
ZqCAttrRun* ZqCAttrRunIterator::Next() { return ZqTextRunWalker::Next(fRun) ? &fRun : nullptr; }

// Cuts at changes in either strand, so each run has uniform paragraph and character attributes.
ZqTextRunIterator::ZqTextRunIterator(ZqStory* story, int32 start, int32 end)
    : ZqTextRunWalker(story, start, end, Cuts::kText), fRun(story) {}
ZqTextRun* ZqTextRunIterator::First() { return ZqTextRunWalker::First(fRun) ? &fRun : nullptr; }
ZqTextRun* ZqTextRunIterator::Next() { return ZqTextRunWalker::Next(fRun) ? &fRun : nullptr; }
