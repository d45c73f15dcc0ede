// The selection suite of a text selection: the selected story and range, read afresh from the
// host's text target at every call, go to the facade and the core utilities. Operations that
// find a run (a sub-story name, a mark reference) widen the selection to it; the header update
// gives the selection back as it was.

#include <algorithm>

#include "corvel_classes.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_suite.h"
#include "engine/corvel_utils.h"
#include "engine_impl_ids.h"
#include "host/object_model.h"
#include "host/selection_suites.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "language/xstory.h"

namespace {

// The selected story and range; no story when the selection holds no text.
struct TextSelection {
    UIDRef story;
    TextRange range;
    explicit operator bool() const { return story.GetDataBase() && story.GetUID() != kInvalidUID; }
    ModelRange At(const TextRange& r) const { return {story, r.start, r.end, 0}; }
};

class CorvelSuiteTextCSB final : public CPMUnknown<ICorvelSuite> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanImport() const override { return CanEdit() && IsOffMasters() ? kTrue : kFalse; }
    int32 Import(IPMStream* data, const ImportOptions* options, int32 flags, IDataImportAgent* agent,
                 IDataImportProgress* progress) override {
        const TextSelection s = Selection();
        if (!s || !options)
            return kFailure;
        return Facade()->ImportWithDocumentPrototype(s.story, s.range, data, *options, flags, agent,
                                                     progress);
    }
    bool16 CanUpdate() const override { return IsOffMasters() ? kTrue : kFalse; }
    // The selection comes back as it was, whatever the update did to the text before it, held to
    // the story's length.
    int32 Update(IHeadersUpdateProgress* progress) override {
        const TextSelection s = Selection();
        if (!s)
            return kFailure;
        const int32 result = Facade()->Update(s.story, progress);
        InterfacePtr<ITextModel> model(s.story, UseDefaultIID());
        const int32 last = model ? std::max(model->TotalLength() - 1, 0) : 0;
        Select(s.story, {std::clamp(s.range.start, 0, last), std::clamp(s.range.end, 0, last)});
        return result;
    }
    bool16 CanFindPrototype() const override { return kTrue; }
    int32 FindPrototype(UIDRef* out) override {
        const TextSelection s = Selection();
        return Facade()->FindPrototypeAt(s.story, s.range, out);
    }
    bool16 IsPrototype() const override { return Facade()->IsPrototypeStory(Selection().story); }
    bool16 CanMakePrototype() const override { return Facade()->CanBePrototype(Selection().story); }
    ErrorCode SetPrototype(bool16 set) override {
        return Facade()->SetPrototypeStory(Selection().story, set);
    }
    bool16 GetStoryName(WideString* name) const override {
        return Facade()->GetStoryName(Selection().story, name);
    }
    bool16 CanNameStory() const override { return IsOffMasters() ? kTrue : kFalse; }
    ErrorCode SetStoryName(const WideString& name) override {
        return Facade()->SetStoryName(Selection().story, name);
    }
    // In the selected story only; the selection stays.
    bool16 FindSubStory(const WideString& name, ModelRange* out) const override {
        const TextSelection s = Selection();
        TextRange found{0, 0};
        if (!s || !Facade()->FindSubStory(s.story, name, &found))
            return kFalse;
        if (out)
            *out = s.At(found);
        return kTrue;
    }
    bool16 GetSubStoryName(WideString* name, ModelRange* out) const override {
        WideString read;
        return ReadRun(out, [name, &read](const UIDRef& story, TextRange* range) {
            return Facade()->GetSubStoryName(story, range, name ? name : &read);
        });
    }
    bool16 CanNameSubStory() const override {
        InterfacePtr<ITextAttributeSuite> attributes(this, UseDefaultIID());
        return attributes && attributes->CanApplyAttributes() && IsOffMasters() ? kTrue : kFalse;
    }
    ErrorCode SetSubStoryName(const WideString& name) override {
        return ChangeRun([&name](const UIDRef& story, TextRange* range) {
            return Facade()->SetSubStoryName(story, name, range);
        });
    }
    bool16 GetMarkRef(MarkRefData* data, ModelRange* out) const override {
        MarkRefData read;
        return ReadRun(out, [data, &read](const UIDRef& story, TextRange* range) {
            return Facade()->GetMarkRef(story, range, data ? data : &read);
        });
    }
    bool16 CanSetMarkRef() const override {
        const TextSelection s = Selection();
        InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
        return CanEdit() && s && utils && utils->CanHoldMarkRefs(s.story) ? kTrue : kFalse;
    }
    ErrorCode SetMarkRef(const MarkRefData& data) override {
        return ChangeRun([&data](const UIDRef& story, TextRange* range) {
            return Facade()->SetMarkRef(story, range, data);
        });
    }
    // Any value of the mark-reference class in the selection that refers to a mark.
    bool16 HasMarkRefs() const override {
        InterfacePtr<ITextAttributeSuite> attributes(this, UseDefaultIID());
        if (!attributes || !attributes->CanApplyAttributes())
            return kFalse;
        for (int32 n = attributes->GetValueCount(kTAMarkRefBoss) - 1; n >= 0; --n) {
            InterfacePtr<ITextAttrMarkRef> ref(static_cast<ITextAttrMarkRef*>(
                attributes->QueryNthValue(kTAMarkRefBoss, n, IID_ITEXTATTRMARKREF)));
            if (ref && ref->GetMarkChar() != 0)
                return kTrue;
        }
        return kFalse;
    }
    // Over the references the selection touches, taken whole, the references go. At an
    // insertion point outside any, the text typed there next gets a value that refers to no
    // mark, so that it does not join the reference before it.
    ErrorCode ClearMark() override {
        const TextSelection s = Selection();
        InterfacePtr<ITextModel> model(s.story, UseDefaultIID());
        if (!model)
            return kFailure;
        const TextRange widened = ExtendRangeOverMarkRefs(model.get(), s.range);
        if (widened.end > widened.start)
            return ClearMarkRefs(model.get(), widened) ? kSuccess : kFailure;
        InterfacePtr<IPMUnknown> none(CreateObject(kTAMarkRefBoss, IID_ITEXTATTRMARKREF));
        if (!none)
            return kSuccess;
        InterfacePtr<ITextAttributeSuite> attributes(this, UseDefaultIID());
        return attributes ? attributes->ApplyAttribute(none.get()) : kFailure;
    }

private:
    static InterfacePtr<ICorvelFacade> Facade() { return UtilsBoss::QueryUtils<ICorvelFacade>(); }

    TextSelection Selection() const {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        const SelectionState state = target ? target->ReportSelection() : SelectionState{};
        if (state.kind != SelectionState::kText)
            return {};
        return {state.story, {state.start, state.end}};
    }
    // The selection lives in the host's selection manager, not in this suite.
    void Select(const UIDRef& story, const TextRange& range) const {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        if (target)
            target->SelectText(story, range.start, range.end);
    }
    void SelectWhenChanged(const TextSelection& s, const TextRange& range) const {
        if (range != s.range)
            Select(s.story, range);
    }

    bool CanEdit() const {
        InterfacePtr<ITextEditSuite> edit(this, UseDefaultIID());
        return edit && edit->CanEditText();
    }
    bool IsOffMasters() const {
        const TextSelection s = Selection();
        InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
        return s && utils && !utils->IsStoryOnMasterSpread(s.story);
    }

    // Reads the run at the selection, which widens to it.
    template <class Read>
    bool16 ReadRun(ModelRange* out, Read read) const {
        const TextSelection s = Selection();
        TextRange range = s.range;
        if (!s || !read(s.story, &range))
            return kFalse;
        if (out)
            *out = s.At(range);
        SelectWhenChanged(s, range);
        return kTrue;
    }
    // Changes the selection's run; on success what it covers becomes the selection.
    template <class Change>
    ErrorCode ChangeRun(Change change) {
        const TextSelection s = Selection();
        TextRange range = s.range;
        if (!s)
            return kFailure;
        const ErrorCode result = change(s.story, &range);
        if (result == kSuccess)
            SelectWhenChanged(s, range);
        return result;
    }
};

}  // namespace

std::span<const ImplementationInfo> TextSuiteImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelSuiteTextCSBImpl, &host::MakeImplementation<CorvelSuiteTextCSB>},
    };
    return kImplementations;
}
