// The selection suite of a layout selection: at every call the selected page items become one
// story range per text frame among them (two frames of one story give two ranges), and the
// facade and the core utilities work on those stories. What needs one story needs exactly one
// text frame; what needs a range of text (names of runs, mark references) is the text suite's.

#include <algorithm>
#include <vector>

#include "corvel_classes.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_suite.h"
#include "engine/corvel_utils.h"
#include "engine_impl_ids.h"
#include "host/layout.h"
#include "host/selection_suites.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

namespace {

class CorvelSuiteLayoutCSB final : public CPMUnknown<ICorvelSuite> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanImport() const override { return IsOneStoryOffMasters(); }
    // Appends: the insertion point before the last character of the story thread that holds the
    // first frame's text, not the text the frame shows.
    int32 Import(IPMStream* data, const ImportOptions* options, int32 flags, IDataImportAgent* agent,
                 IDataImportProgress* progress) override {
        const std::vector<ModelRange> ranges = StoryRanges();
        if (ranges.empty() || !options)
            return kFailure;
        const ModelRange& first = ranges.front();
        InterfacePtr<ITextModel> model(first.story, UseDefaultIID());
        int32 threadStart = 0, span = 0;
        if (!model || !model->GetThreadRange(first.start, &threadStart, &span))
            span = 0;
        const int32 end = std::max(span - 1, 0);
        return Facade()->ImportWithDocumentPrototype(first.story, {end, end}, data, *options, flags, agent,
                                                     progress);
    }
    bool16 CanUpdate() const override { return IsOneStoryOffMasters(); }
    int32 Update(IHeadersUpdateProgress* progress) override {
        const std::vector<ModelRange> ranges = StoryRanges();
        return ranges.empty() ? kFailure : Facade()->Update(ranges.front().story, progress);
    }
    bool16 CanFindPrototype() const override { return StoryRanges().size() == 1 ? kTrue : kFalse; }
    // No text frame finds nothing: -1, and the null reference when asked.
    int32 FindPrototype(UIDRef* out) override {
        const std::vector<ModelRange> ranges = StoryRanges();
        if (ranges.empty()) {
            if (out)
                *out = UIDRef();
            return -1;
        }
        const ModelRange& first = ranges.front();
        return Facade()->FindPrototypeAt(first.story, {first.start, first.end}, out);
    }
    bool16 IsPrototype() const override {
        const std::vector<ModelRange> ranges = StoryRanges();
        return std::ranges::any_of(ranges,
                                   [](const ModelRange& r) { return Facade()->IsPrototypeStory(r.story); })
                   ? kTrue
                   : kFalse;
    }
    bool16 CanMakePrototype() const override {
        const std::vector<ModelRange> ranges = StoryRanges();
        return ranges.size() == 1 && Facade()->CanBePrototype(ranges.front().story) ? kTrue : kFalse;
    }
    ErrorCode SetPrototype(bool16 set) override {
        const std::vector<ModelRange> ranges = StoryRanges();
        return ranges.empty() ? kFailure : Facade()->SetPrototypeStory(ranges.front().story, set);
    }
    bool16 GetStoryName(WideString* name) const override {
        const std::vector<ModelRange> ranges = StoryRanges();
        return ranges.size() == 1 && Facade()->GetStoryName(ranges.front().story, name) ? kTrue : kFalse;
    }
    bool16 CanNameStory() const override { return IsOneStoryOffMasters(); }
    ErrorCode SetStoryName(const WideString& name) override {
        const std::vector<ModelRange> ranges = StoryRanges();
        return ranges.empty() ? kFailure : Facade()->SetStoryName(ranges.front().story, name);
    }
    // The first selected story, in frame order, that has a run of the name.
    bool16 FindSubStory(const WideString& name, ModelRange* out) const override {
        for (const ModelRange& r : StoryRanges()) {
            TextRange found{0, 0};
            if (!Facade()->FindSubStory(r.story, name, &found))
                continue;
            if (out)
                *out = {r.story, found.start, found.end, 0};
            return kTrue;
        }
        return kFalse;
    }
    bool16 GetSubStoryName(WideString*, ModelRange*) const override { return kFalse; }
    bool16 CanNameSubStory() const override { return kFalse; }
    ErrorCode SetSubStoryName(const WideString&) override { return kFailure; }
    bool16 GetMarkRef(MarkRefData*, ModelRange*) const override { return kFalse; }
    bool16 CanSetMarkRef() const override { return kFalse; }
    ErrorCode SetMarkRef(const MarkRefData&) override { return kFailure; }
    bool16 HasMarkRefs() const override { return kFalse; }
    ErrorCode ClearMark() override { return kSuccess; }

private:
    static InterfacePtr<ICorvelFacade> Facade() { return UtilsBoss::QueryUtils<ICorvelFacade>(); }

    // One range per selected text frame, in the host's order: the frame's story and the text
    // it shows.
    std::vector<ModelRange> StoryRanges() const {
        std::vector<ModelRange> ranges;
        InterfacePtr<ILayoutTarget> target(this, UseDefaultIID());
        InterfacePtr<ITextUtils> textUtils = UtilsBoss::QueryUtils<ITextUtils>();
        if (!target || !textUtils)
            return ranges;
        const UIDList frames = textUtils->ListTextFrames(target->GetItemList(1, 1));
        for (int32 i = 0; i < frames.Length(); ++i) {
            InterfacePtr<ITextFrameColumn> frame(frames.GetRef(i), UseDefaultIID());
            if (!frame)
                continue;
            const int32 start = std::max(frame->TextStart(), 0);
            const int32 end = std::max(frame->TextStart() + frame->TextSpan(), start);
            ranges.push_back({frame->GetTextModelRef(), start, end, 0});
        }
        return ranges;
    }

    bool16 IsOneStoryOffMasters() const {
        const std::vector<ModelRange> ranges = StoryRanges();
        InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
        return ranges.size() == 1 && utils && !utils->IsStoryOnMasterSpread(ranges.front().story) ? kTrue
                                                                                                  : kFalse;
    }
};

}  // namespace

std::span<const ImplementationInfo> LayoutSuiteImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelSuiteLayoutCSBImpl, &host::MakeImplementation<CorvelSuiteLayoutCSB>},
    };
    return kImplementations;
}
