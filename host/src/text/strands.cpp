// The paragraph and character attribute strands of a story.

#include "host/strands.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "attribute_xfer.h"
#include "composer.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

struct Run {
    int32 start = 0;
    UID style = kInvalidUID;
    AttributeBossList overrides;
};

bool SameAttributes(const Run& a, const Run& b) {
    return a.style == b.style && a.overrides.IsEqual(&b.overrides, nullptr);
}

// The attribute objects the strand's runs took last, one per value: an override applied again
// with an equal value takes the object the runs already hold instead of a new one of its own, so
// that runs formatted alike share their objects (an object in a list is never changed). Only
// the last few values are kept, so values that never come back (a mark per record) cost
// nothing.
class RecentValues {
public:
    void Share(AttributeBossList& overrides) {
        for (int32 n = 0; n < overrides.CountBossesWithData(); ++n) {
            InterfacePtr<IAttributeIdentity> attribute(static_cast<IAttributeIdentity*>(
                overrides.QueryBossN(n, PMIID{IAttributeIdentity::kDefaultIID})));
            if (!attribute)
                continue;
            const ClassID cls = attribute->GetAttributeClass();
            std::string bytes = attribute->GetValueBytes();
            auto kept = std::find_if(fKept.begin(), fKept.end(),
                                     [&](const Kept& k) { return k.cls == cls && k.bytes == bytes; });
            if (kept != fKept.end()) {
                if (kept->attribute.get() != attribute.get())
                    overrides.ApplyAttribute(kept->attribute.get());
                continue;
            }
            if (fKept.size() < kCount)
                fKept.push_back({cls, std::move(bytes), std::move(attribute)});
            else
                fKept[fNext++ % kCount] = {cls, std::move(bytes), std::move(attribute)};
        }
    }

private:
    static constexpr std::size_t kCount = 16;
    struct Kept {
        ClassID cls;
        std::string bytes;
        InterfacePtr<IAttributeIdentity> attribute;
    };
    std::vector<Kept> fKept;
    std::size_t fNext = 0;
};

class AttributeStrand : public CPMUnknown<IAttributeStrand> {
public:
    AttributeStrand(Boss* boss, bool paragraph) : CPMUnknown(boss), fParagraph(paragraph) {
        fRuns.push_back({});
    }

    UID GetStyleUID(int32 index, int32* count, int32*) const override {
        const int32 n = RunAt(index);
        if (n < 0) {
            if (count)
                *count = 0;
            return kInvalidUID;
        }
        // The stretch is walked only when its length is asked for, and once: a walk over the
        // story's runs in order asks again from each run of the stretch.
        if (count) {
            if (n < fStretch.first || n > fStretch.last) {
                int32 end = n;
                while (end + 1 < RunCount() && fRuns[At(end + 1)].style == fRuns[At(n)].style)
                    ++end;
                fStretch = {n, end};
            }
            *count = RunEnd(fStretch.last) - index;
        }
        return fRuns[At(n)].style;
    }

    const AttributeBossList* GetLocalOverrides(int32 index, int32* count, int32* runStart) const override {
        const int32 n = RunAt(index);
        if (count)
            *count = n < 0 ? 0 : RunEnd(n) - index;
        if (runStart)
            *runStart = n < 0 ? index : fRuns[At(n)].start;
        return n < 0 ? nullptr : &fRuns[At(n)].overrides;
    }

    int32 GetRunCount() const override { return RunCount(); }

    const AttributeBossList* GetInsertionPointOverrides(int32 index) const override {
        return fInsertionPoint.run.start == index && index >= 0 ? &fInsertionPoint.run.overrides : nullptr;
    }

    void ApplyStyle(int32 start, int32 length, UID style) override {
        if (!fParagraph && length == 0) {
            InsertionPointAt(start).style = style;
            fInsertionPoint.hasStyle = true;
            return;
        }
        Change(start, length, [style](Run& run) { run.style = style; });
    }
    void ApplyOverrides(int32 start, int32 length, const AttributeBossList& overrides) override {
        if (!fParagraph && length == 0) {
            InsertionPointAt(start).overrides.ApplyAttributes(&overrides);
            return;
        }
        AttributeBossList shared = overrides;
        fValues.Share(shared);
        Change(start, length, [&shared](Run& run) { run.overrides.ApplyAttributes(&shared); });
    }
    void ClearOverrides(int32 start, int32 length, const AttributeBossList& classes) override {
        Change(start, length, [&classes](Run& run) { run.overrides.ClearOverrides(&classes); });
    }

    void Inserted(int32 index, int32 count, bool atParagraphStart) override {
        if (count <= 0)
            return;
        PreDirty();
        fStretch = {};
        // The run that takes the new text.
        int32 n = RunAt(fParagraph || atParagraphStart ? index : index - 1);
        if (n < 0)
            n = index <= 0 ? 0 : RunCount() - 1;
        for (int32 i = n + 1; i < RunCount(); ++i)
            fRuns[At(i)].start += count;
        fLength += count;
        // The attributes given to the insertion point go to the text inserted there next.
        if (fInsertionPoint.IsEmpty())
            return;
        const InsertionPoint point = std::exchange(fInsertionPoint, InsertionPoint{});
        if (point.run.start != index)
            return;
        if (point.hasStyle)
            Change(index, count, [&point](Run& run) { run.style = point.run.style; });
        Change(index, count, [&point](Run& run) { run.overrides.ApplyAttributes(&point.run.overrides); });
    }

    void Deleted(int32 index, int32 count) override {
        if (count <= 0 || index < 0 || index + count > fLength)
            return;
        fInsertionPoint = InsertionPoint{};
        PreDirty();
        fStretch = {};
        const int32 end = index + count;
        // Runs inside the stretch go; runs after it move back.
        std::vector<Run> kept;
        kept.reserve(fRuns.size());
        for (int32 i = 0; i < RunCount(); ++i) {
            Run& run = fRuns[At(i)];
            const int32 runEnd = RunEnd(i);
            if (run.start >= index && runEnd <= end)
                continue;
            if (run.start > index)
                run.start = std::max(index, run.start - count);
            kept.push_back(std::move(run));
        }
        fRuns = std::move(kept);
        fLength -= count;
        if (fRuns.empty())
            fRuns.push_back({});
        fRuns.front().start = 0;
        // A paragraph joined to the one before takes its attributes.
        if (fParagraph && !IsParagraphStart(index)) {
            const int32 n = RunAt(index);
            if (n > 0 && fRuns[At(n)].start == index) {
                const int32 next = NextParagraphStart(index);
                if (RunEnd(n) > next)
                    fRuns[At(n)].start = next;
                else
                    fRuns.erase(fRuns.begin() + n);
            }
        }
        MergeAround(RunAt(std::max(index - 1, 0)));
    }

    // A clone takes the runs, as reading them back would, and none of the original's passing
    // state: what the insertion point was given, the values kept for sharing, the style stretch.
    static void CopyRuns(const IPMUnknown* from, IPMUnknown* to) {
        const auto& original = *static_cast<const AttributeStrand*>(from);
        auto& copy = *static_cast<AttributeStrand*>(to);
        copy.fStretch = {};
        copy.fLength = original.fLength;
        copy.fRuns = original.fRuns;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        fStretch = {};
        XferInt32(stream, fLength);
        // Each run is at least its start, its style and its override count.
        int32 count = RunCount();
        const bool counted = XferCount(stream, count, 3 * sizeof(int32));
        if (!stream->IsWriting()) {
            if (!counted || count < 1 || count > fLength || fLength < 1) {
                Reset(stream);
                return;
            }
            fRuns.assign(static_cast<std::size_t>(count), Run{});
        }
        for (Run& run : fRuns) {
            XferInt32(stream, run.start);
            XferUID(stream, run.style);
            if (!XferAttributeList(stream, run.overrides)) {
                Reset(stream);
                return;
            }
        }
        if (!stream->IsWriting() && !RunsAreSound())
            Reset(stream);
    }

private:
    bool RunsAreSound() const {
        for (int32 n = 0; n < RunCount(); ++n) {
            if (fRuns[At(n)].start >= fLength || (n > 0 && fRuns[At(n)].start <= fRuns[At(n - 1)].start))
                return false;
        }
        return fRuns.front().start == 0;
    }
    void Reset(IPMStream* stream) {
        fRuns.assign(1, Run{});
        fLength = std::max(fLength, 1);
        FailTransfer(stream);
    }

    static std::size_t At(int32 n) { return static_cast<std::size_t>(n); }
    int32 RunCount() const { return static_cast<int32>(fRuns.size()); }
    int32 RunEnd(int32 n) const { return n + 1 < RunCount() ? fRuns[At(n + 1)].start : fLength; }
    int32 RunAt(int32 index) const {
        if (index < 0 || index >= fLength)
            return -1;
        // Text is most often added and read at the story's end, in its last run.
        if (fRuns.back().start <= index)
            return RunCount() - 1;
        auto after = std::upper_bound(fRuns.begin(), fRuns.end(), index,
                                      [](int32 i, const Run& run) { return i < run.start; });
        return static_cast<int32>(after - fRuns.begin()) - 1;
    }

    bool IsParagraphStart(int32 index) const {
        if (index <= 0)
            return true;
        InterfacePtr<ITextModel> model(this, UseDefaultIID());
        if (!model)
            return true;
        return index <= model->TotalLength() && TextUnits(model.get())[index - 1] == kTextChar_CR;
    }
    // The start of the paragraph after the one holding `index` (the text's length after the last).
    int32 NextParagraphStart(int32 index) const {
        InterfacePtr<ITextScanner> scanner(this, UseDefaultIID());
        int32 length = 0;
        const int32 start = scanner ? scanner->FindParagraph(index, &length) : -1;
        return start < 0 ? fLength : start + length;
    }
    // The stretch a paragraph-strand change covers: whole paragraphs.
    void WidenToParagraphs(int32& start, int32& end) const {
        InterfacePtr<ITextScanner> scanner(this, UseDefaultIID());
        if (!scanner)
            return;
        int32 length = 0;
        const int32 last = std::max(end, start + 1) - 1;
        start = scanner->FindParagraph(start, &length);
        // Most changes lie in one paragraph: its end is known already.
        if (start >= 0 && last < start + length) {
            end = start + length;
            return;
        }
        const int32 lastStart = scanner->FindParagraph(last, &length);
        end = lastStart < 0 ? fLength : lastStart + length;
    }

    // Splits the run holding `index` so that a run starts there; answers that run.
    int32 SplitAt(int32 index) {
        const int32 n = RunAt(index);
        if (n < 0)
            return RunCount();
        if (fRuns[At(n)].start == index)
            return n;
        Run copy{index, fRuns[At(n)].style, fRuns[At(n)].overrides};
        fRuns.insert(fRuns.begin() + n + 1, std::move(copy));
        return n + 1;
    }

    template <class F>
    void Change(int32 start, int32 length, F change) {
        int32 end = std::min(start + std::max(length, 0), fLength);
        start = std::max(start, 0);
        if (fParagraph)
            WidenToParagraphs(start, end);
        if (start >= end)
            return;
        PreDirty();
        fStretch = {};
        const int32 first = SplitAt(start);
        const int32 last = end < fLength ? SplitAt(end) : RunCount();
        for (int32 i = first; i < last; ++i)
            change(fRuns[At(i)]);
        MergeAround(std::max(first - 1, 0), last);
        // Sizes and leading lay the text out.
        if (InterfacePtr<ITextModel> model(this, UseDefaultIID()); model)
            DamageStory(model.get(), start);
        else
            DamageStory(UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()), start);
    }

    // Joins equal neighbours among the runs from..to (to inclusive, clamped).
    void MergeAround(int32 from, int32 to = -1) {
        if (from < 0)
            from = 0;
        if (to < from + 1)
            to = from + 1;
        to = std::min(to, RunCount() - 1);
        for (int32 i = to; i > from; --i) {
            if (SameAttributes(fRuns[At(i - 1)], fRuns[At(i)]))
                fRuns.erase(fRuns.begin() + i);
        }
    }

    // Attributes that character commands of length 0 gave an insertion point; not saved.
    struct InsertionPoint {
        Run run{-1, kInvalidUID, {}};
        bool hasStyle = false;
        // As made: nothing to give, nothing to forget.
        bool IsEmpty() const {
            return run.start == -1 && run.style == kInvalidUID && !hasStyle &&
                   run.overrides.CountBossesWithData() == 0;
        }
    };
    // The insertion point's run with its start at `index`, new unless it is the one held.
    Run& InsertionPointAt(int32 index) {
        if (fInsertionPoint.run.start != index)
            fInsertionPoint = InsertionPoint{{index, kInvalidUID, {}}, false};
        return fInsertionPoint.run;
    }

    bool fParagraph;
    RecentValues fValues;
    InsertionPoint fInsertionPoint;
    // Runs first..last (by index) that share one style, up to the last of the stretch; any
    // change of the runs forgets them.
    struct StyleStretch {
        int32 first = -1;
        int32 last = -2;
    };
    mutable StyleStretch fStretch;
    // The story starts as one CR.
    int32 fLength = 1;
    std::vector<Run> fRuns;
};

class ParagraphStrand final : public AttributeStrand {
public:
    explicit ParagraphStrand(Boss* boss) : AttributeStrand(boss, true) {}
};
class CharacterStrand final : public AttributeStrand {
public:
    explicit CharacterStrand(Boss* boss) : AttributeStrand(boss, false) {}
};

}  // namespace

void RegisterStrandClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kParaStrandImpl, &MakeImplementation<ParagraphStrand>, &ReadWriteImplementation<ParagraphStrand>,
         &AttributeStrand::CopyRuns},
        {kCharStrandImpl, &MakeImplementation<CharacterStrand>, &ReadWriteImplementation<CharacterStrand>,
         &AttributeStrand::CopyRuns},
    };
    // The strands answer on the story under their strand class numbers.
    static const AddIn kAddIns[] = {
        {kTextStoryBoss,
         {{PMIID{static_cast<uint32>(kParaAttrStrandBoss)}, kParaStrandImpl},
          {PMIID{static_cast<uint32>(kCharAttrStrandBoss)}, kCharStrandImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host
