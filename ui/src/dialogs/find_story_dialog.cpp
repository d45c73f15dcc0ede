// The find-story dialog: a story's name, perhaps a sub-story's, checked against the document;
// OK selects the start of the story, or the sub-story's text.

#include "dialogs/story_dialog_support.h"
#include "dialogs/story_dialogs.h"
#include "dialogs/ui_strings.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "foundation/host_selection.h"
#include "host/utils_boss.h"
#include "ui/corvel_ui_ids.h"

namespace {

// The story of the context's document that carries the name.
bool FindNamedStory(IActiveContext* context, const WideString& name, UIDRef* story) {
    const InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
    const InterfacePtr<IDocument> document = QueryContextDocument(context);
    // Without the utilities or a document the search isn't made, the result is false and story is
    // left as it was.
    return utils && document && utils->FindStoryByName(document.get(), name, story);
}

// Validation passes a null range because it needs only the yes or no; applying passes a real one
// to receive the position.
bool FindSubStory(const UIDRef& story, const WideString& name, TextRange* range) {
    const InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    return facade && facade->FindSubStory(story, name, range);
}

// Keeps no result between validating and applying: each reads the fields and looks the names up
// afresh.
class FindStoryDlgController final : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;

    // The selected story's name, when it has one.
    void InitializeDialogFields(IActiveContext* context) override {
        WideString name;
        const InterfacePtr<ICorvelSuite> suite = QueryContextSuite(context);
        // Whatever a failed query left in name is dropped, so the field starts empty.
        if (!suite || !suite->GetStoryName(&name))
            name = WideString();
        SetFieldText(*this, kFindStoryNameWidgetID, name);
    }

    WidgetID ValidateDialogFields(IActiveContext* context) override {
        UIDRef story;
        // The story comes first because the sub-story is searched for inside it. The returned ID
        // names the field that failed; kInvalidWidgetID means both passed.
        if (!FindNamedStory(context, GetFieldText(*this, kFindStoryNameWidgetID), &story)) {
            ShowErrorAlert("1579M46");
            return kFindStoryNameWidgetID;
        }
        const WideString subStory = GetFieldText(*this, kFindSubStoryNameWidgetID);
        // An empty sub-story name is valid and stands for the story itself.
        if (subStory.Length() > 0 && !FindSubStory(story, subStory, nullptr)) {
            ShowErrorAlert("1579M47");
            return kFindSubStoryNameWidgetID;
        }
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(IActiveContext* context, WidgetID) override {
        UIDRef story;
        if (!FindNamedStory(context, GetFieldText(*this, kFindStoryNameWidgetID), &story))
            return;
        // Without a sub-story name the range stays 0 to 0, the start of the story. A sub-story
        // found at 120 to 180 has exactly that text selected.
        TextRange range{0, 0};
        const WideString subStory = GetFieldText(*this, kFindSubStoryNameWidgetID);
        if (subStory.Length() > 0)
            FindSubStory(story, subStory, &range);
        SelectTextRange(story, range.start, range.end, kTrue);
    }
};

}  // namespace

std::span<const ImplementationInfo> FindStoryDialogImplementations() {
    // The span returned doesn't own the array, so the array is static to stay valid after the
    // return.
    static const ImplementationInfo kImplementations[] = {
        {kFindStoryDlgControllerImpl, &host::MakeImplementation<FindStoryDlgController>},
    };
    return kImplementations;
}
