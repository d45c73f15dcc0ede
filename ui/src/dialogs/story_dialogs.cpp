/*
 * Maps menu actions to dialog resources, runs them modally, and joins the implementation lists of
 * the separate story dialogs into one for registration.
 */
#include "dialogs/story_dialogs.h"

#include <vector>

#include "dialogs/story_dialog_support.h"
#include "foundation/corvel_ids.h"
#include "ui/corvel_ui_ids.h"
#include "ui/dialog_kit.h"

bool RunStoryDialog(int16 resourceID) {
    K2Dialog dialog(resourceID, kCorvelUIPluginID, 1, 0);
    return dialog.RunModal(kTrue);
}

bool RunStoryDialogOf(ActionID action) {
    // Zero stands for "not a story dialog action", so no dialog resource may use that ID.
    const int16 dialog = action == kCorvelUIHeaderDialogActionID   ? kMakeHeaderDialogID
                         : action == kCorvelUINameStoryActionID    ? kNameStoryDialogID
                         : action == kCorvelUINameSubStoryActionID ? kNameSubStoryDialogID
                         : action == kCorvelUIFindStoryActionID    ? kFindStoryDialogID
                                                                   : 0;
    if (dialog == 0)
        return false;
    // The result is dropped on purpose of the contract: true means the action was recognised, even
    // when its dialog could not be opened.
    RunStoryDialog(dialog);
    return true;
}

std::span<const ImplementationInfo> StoryDialogImplementations() {
    // Built once, on the first call. The returned span points into this vector, so it has to be
    // static and stay unchanged afterwards.
    static const std::vector<ImplementationInfo> kImplementations = [] {
        std::vector<ImplementationInfo> all;
        for (const std::span<const ImplementationInfo> part :
             {FindStoryDialogImplementations(), MakeHeaderDialogImplementations(),
              NameStoryDialogImplementations()})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    return kImplementations;
}
