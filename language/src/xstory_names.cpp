// The story wrapper's sub-story names and mark references.

#include <algorithm>

#include "docmodel/strand_agent.h"
#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "language/xstory.h"

namespace {

constexpr ClassID kChars = host::kCharAttrStrandBoss;
constexpr PMIID kWideStringIID{ITextAttrWideString::kDefaultIID};
// The placeholder a mark reference put on an insertion point carries.
constexpr UTF32TextChar kMarkRefPlaceholder = 0x00A7;

// The run of a mark reference holding the absolute index, with its start and end.
InterfacePtr<ITextAttrMarkRef> MarkRefRunAt(ITextModel* model, int32 index, int32* runStart, int32* runEnd) {
    // The one-character window from index to index + 1 limits the search to the character at that
    // position.
    int32 start = 0, length = 0;
    InterfacePtr<ITextAttrMarkRef> ref(static_cast<ITextAttrMarkRef*>(FindTextAttributeRun(
        model, kChars, kTAMarkRefBoss, IID_ITEXTATTRMARKREF, index, index + 1, &start, &length)));
    // A run whose mark character is 0 counts as no reference. The outputs are written after this
    // test, so a caller that gets null keeps its old runStart and runEnd.
    if (!ref || ref->GetMarkChar() == 0)
        return InterfacePtr<ITextAttrMarkRef>(nullptr);
    *runStart = start;
    *runEnd = start + length;
    return ref;
}

}  // namespace

// The flags are rebuilt from the attribute except for the kMarkRefCarriedBits, which pass through
// from the caller's record. data->flags must therefore hold a defined value before the call.
void ReadMarkRefData(const ITextAttrMarkRef* ref, MarkRefData* data) {
    // A negative occurrence reads as 1, and zero means none was given. So -1 gives 1 with
    // kMarkRefOccurrenceGiven set, 3 gives 3 with it set, and 0 gives 0 with it clear.
    const int16 occurrence = ref->GetOccurrence() < 0 ? int16{1} : ref->GetOccurrence();
    data->markChar = static_cast<uint16>(ref->GetMarkChar());
    data->occurrence = static_cast<uint16>(occurrence);
    data->flags = static_cast<uint8>(
        (data->flags & kMarkRefCarriedBits) | (ref->IsFirst() ? kMarkRefFirst : 0) |
        (ref->IsOnPage() ? kMarkRefOnPage : 0) | (ref->IsContinued() ? kMarkRefContinued : 0) |
        (ref->GetOptionS() ? kMarkRefOptionS : 0) | (occurrence != 0 ? kMarkRefOccurrenceGiven : 0));
    const WideString& name = ref->GetName();
    // Names longer than kMarkRefNameCapacity are cut to fit the array. No terminator is written,
    // so readers must go by nameLength.
    data->nameLength = static_cast<uint16>(std::min(name.Length(), kMarkRefNameCapacity));
    std::copy_n(name.GrabUTF16Buffer(), data->nameLength, data->name);
}

// Walks the sub-story runs in order and stops at the first whose name is equal. The search uses
// model positions, while the range handed back is relative to the thread start: with a thread
// starting at 100, a run at 120 of length 5 comes back as {20, 25}.
bool XStory::FindSubStory(const WideString& name, TextRange* range) {
    Flush(kFlushRecompose);
    const int32 threadStart = GetThreadStart();
    const int32 end = threadStart + GetLength();
    for (int32 from = threadStart; from < end;) {
        int32 runStart = 0, runLength = 0;
        InterfacePtr<ITextAttrWideString> run(static_cast<ITextAttrWideString*>(FindTextAttributeRun(
            GetTextModel(), kChars, kTASubStoryBoss, kWideStringIID, from, end, &runStart, &runLength)));
        // A run without length would leave from where it was and the loop would never end, so it
        // counts as not found.
        if (!run || runLength <= 0)
            return false;
        if (run->Get() == name) {
            if (range)
                *range = {runStart - threadStart, runStart + runLength - threadStart};
            return true;
        }
        from = runStart + runLength;
    }
    return false;
}

// Takes a thread-relative range and succeeds when a single run covers all of it, then widens the
// range to that run. For {5, 8}, a run over 3 to 10 gives {3, 10}, while a run over 6 to 10 gives
// null and leaves the range as it was.
IPMUnknown* XStory::FindAttributeRunAt(TextRange* range, ClassID cls, PMIID iid) {
    Flush(kFlushRecompose);
    const int32 threadStart = GetThreadStart();
    int32 runStart = 0, runLength = 0;
    InterfacePtr<IPMUnknown> run(FindTextAttributeRun(GetTextModel(), kChars, cls, iid,
                                                      threadStart + range->start, threadStart + GetLength(),
                                                      &runStart, &runLength));
    if (!run || runStart - threadStart > range->start || runStart + runLength - threadStart < range->end)
        return nullptr;
    *range = {runStart - threadStart, runStart + runLength - threadStart};
    // The reference passes to the caller, which must hold it in an InterfacePtr as GetSubStoryName
    // and GetMarkRef do, or it leaks.
    return run.forget();
}

// On success the range grows to the whole named run, even when the caller passes null for name and
// wants the extent alone.
bool XStory::GetSubStoryName(TextRange* range, WideString* name) {
    InterfacePtr<ITextAttrWideString> run(
        static_cast<ITextAttrWideString*>(FindAttributeRunAt(range, kTASubStoryBoss, kWideStringIID)));
    if (!run)
        return false;
    if (name)
        *name = run->Get();
    return true;
}

// Names existing text, or, at an insertion point, inserts the name itself as the text that carries
// the attribute. The old attribute is cleared first, so an empty name on a non-empty range removes
// the naming and keeps the text.
bool XStory::SetSubStoryName(TextRange* range, const WideString& name) {
    CmdUtils::SequenceContext sequence("A671cSetSubStoryName");
    Flush(kFlushRecompose);
    const int32 threadStart = GetThreadStart();
    if (range->end > range->start)
        ClearTextAttribute(GetTextModel(), kChars, threadStart + range->start, range->end - range->start,
                           kTASubStoryBoss);
    // This stands before the insertion branch, so an empty name at an insertion point succeeds
    // without touching the story.
    if (name.empty())
        return true;
    if (range->end == range->start) {
        if (!InsertTextAt(range->start, name.GrabUTF16Buffer(), name.Length()))
            return false;
        // The range must now span the inserted text, because the attribute is applied over
        // range->end - range->start characters and the caller reads the new extent from it.
        range->end = range->start + name.Length();
    }
    InterfacePtr<ITextAttrWideString> attribute(
        static_cast<ITextAttrWideString*>(CreateObject(kTASubStoryBoss, kWideStringIID)));
    if (!attribute)
        return false;
    attribute->Set(name);
    return ApplyTextAttribute(GetTextModel(), kChars, threadStart + range->start, range->end - range->start,
                              attribute.get());
}

bool XStory::GetMarkRef(TextRange* range, MarkRefData* data) {
    InterfacePtr<ITextAttrMarkRef> run(
        static_cast<ITextAttrMarkRef*>(FindAttributeRunAt(range, kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
    // A kind above U+FFFF does not fit the record.
    if (!run || run->GetMarkChar() > 0xFFFF)
        return false;
    if (data)
        ReadMarkRefData(run.get(), data);
    return true;
}

// Replaces the reference on a non-empty range, or inserts one placeholder character at an
// insertion point so that the attribute has text to sit on. In that case the caller's range grows
// by one character.
bool XStory::SetMarkRef(TextRange* range, const MarkRefData& data) {
    CmdUtils::SequenceContext sequence("A671cSetMarkRef");
    Flush(kFlushRecompose);
    const int32 threadStart = GetThreadStart();
    if (range->end > range->start) {
        ClearTextAttribute(GetTextModel(), kChars, threadStart + range->start, range->end - range->start,
                           kTAMarkRefBoss);
    } else {
        if (!InsertCharAt(range->start, kMarkRefPlaceholder))
            return false;
        range->end = range->start + 1;
    }
    InterfacePtr<ITextAttrMarkRef> attribute(
        static_cast<ITextAttrMarkRef*>(CreateObject(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
    if (!attribute)
        return false;
    // An occurrence counts when its flag is set. Without the flag 0 is stored, which
    // ReadMarkRefData reads back as not given; with it, the continued argument is true whatever
    // kMarkRefContinued says.
    const bool occurrenceGiven = (data.flags & kMarkRefOccurrenceGiven) != 0;
    // Bounds the length by the array's capacity, so a record with too large a nameLength cannot
    // make the copy read past data.name.
    const int32 nameLength = std::min<int32>(data.nameLength, kMarkRefNameCapacity);
    attribute->Set(
        data.markChar, (data.flags & kMarkRefFirst) != 0, (data.flags & kMarkRefOnPage) != 0,
        (data.flags & kMarkRefOptionS) != 0, occurrenceGiven ? static_cast<int16>(data.occurrence) : 0,
        occurrenceGiven || (data.flags & kMarkRefContinued) != 0, WideString(data.name, nameLength));
    return ApplyTextAttribute(GetTextModel(), kChars, threadStart + range->start, range->end - range->start,
                              attribute.get());
}

// Searches forward from range->start up to limit, both relative to the thread. Unlike GetMarkRef
// it does not ask that the run cover the incoming range, whose end is not read; on success the
// range becomes the run that was found.
bool XStory::GetMarkRefAt(MarkRefData* data, TextRange* range, int32 limit) {
    Flush(kFlushRecompose);
    const int32 threadStart = GetThreadStart();
    int32 runStart = 0, runLength = 0;
    InterfacePtr<ITextAttrMarkRef> run(static_cast<ITextAttrMarkRef*>(
        FindTextAttributeRun(GetTextModel(), kChars, kTAMarkRefBoss, IID_ITEXTATTRMARKREF,
                             threadStart + range->start, threadStart + limit, &runStart, &runLength)));
    if (!run)
        return false;
    *range = {runStart - threadStart, runStart + runLength - threadStart};
    if (data)
        ReadMarkRefData(run.get(), data);
    return true;
}

// Works in model positions and widens the range so that it does not cut through a reference at
// either end. With runs over 8 to 12 and 18 to 23, {10, 20} becomes {8, 23}. An empty range is
// widened too: {10, 10} becomes {8, 12}.
TextRange ExtendRangeOverMarkRefs(ITextModel* model, const TextRange& range) {
    TextRange widened = range;
    int32 runStart = 0, runEnd = 0;
    if (MarkRefRunAt(model, range.start, &runStart, &runEnd)) {
        widened.start = runStart;
        widened.end = std::max(widened.end, runEnd);
    }
    // The last character needs its own lookup when the range has more than one character and the
    // first run does not already reach past its end. If the first run covers 8 to 25, {10, 20}
    // already ends at 25 and the lookup is skipped.
    if (range.end - range.start > 1 && range.end >= widened.end &&
        MarkRefRunAt(model, range.end - 1, &runStart, &runEnd))
        widened.end = std::max(widened.end, runEnd);
    widened.start = std::max(widened.start, 0);
    widened.end = std::max(widened.end, widened.start);
    return widened;
}

// Takes model positions as they are, like ExtendRangeOverMarkRefs, without adding a thread start
// as the XStory methods do.
bool ClearMarkRefs(ITextModel* model, const TextRange& range) {
    return ClearTextAttribute(model, kChars, range.start, range.end - range.start, kTAMarkRefBoss);
}
