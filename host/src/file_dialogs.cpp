// The host's file dialogs as models that the person at the screen answers.

#include "host/file_dialogs.h"

#include "dialog_state.h"
#include "host/application.h"
#include "host/dialog_views.h"
#include "host/object_model.h"
#include "host/resources.h"
#include "host/scripted_user.h"
#include "host/session.h"
#include "host/testing/dialogs.h"
#include "host_lifecycle.h"

namespace host {
namespace {

// The list is made on first use and shared by DoDialog, OpenFileDialogs and ResetFileDialogs.
std::vector<OpenFileDialogRecord>& OpenFileRecords() {
    static std::vector<OpenFileDialogRecord> records;
    return records;
}

}  // namespace

std::vector<OpenFileDialogRecord> OpenFileDialogs() { return OpenFileRecords(); }

// Finds the accessory by reading the plug-in's view resources in turn and comparing each title
// with the nib name; the first match is created and opened. Null means no match, no dialog manager
// or a failed creation.
IDialog* LoadAccessoryView(PluginID plugin, const std::string& nib) {
    for (const CompiledResource& resource : FindPlugInResources(plugin, kViewResourceType)) {
        ViewRecord view;
        std::string error;
        // The title is looked at only after the record was read without error; a resource that
        // can't be read is passed over, not treated as a failure.
        if (!ReadViewBytes({reinterpret_cast<const char*>(resource.bytes), resource.size}, view, error) ||
            view.title != nib)
            continue;
        InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDialogMgr> manager(application.get(), UseDefaultIID());
        if (!manager)
            return nullptr;
        IDialog* dialog = manager->CreateNewDialog({0, plugin, kViewResourceType, resource.id, 0}, 0, 0);
        if (dialog)
            dialog->Open(nullptr);
        return dialog;
    }
    return nullptr;
}

// Moves the dialog's focus to the field, and only if the view really contains it. The two numbers
// are ignored, so no part of the text is marked.
void SelectAccessoryText(IPanelControlData* view, WidgetID field, int32, int32) {
    IDialog* dialog = view ? view->GetDialog() : nullptr;
    InterfacePtr<IDialogState> state(dialog, UseDefaultIID());
    if (state && view->FindWidget(field, 9999))
        state->Focus() = field;
}

}  // namespace host

void MOpenFileDialogBase::AddExtensionFilter(const PMString& name, const std::vector<PMString>& extensions) {
    // One entry per extension, all under the same name: "Images" with "png" and "jpg" adds two
    // entries.
    for (const PMString& extension : extensions)
        fModel.types.push_back({name, extension});
}

// The accessory is prepared before the user is asked, since the answer may depend on it. Confirmed
// runs only for a set file, after fChosen holds it; Ended runs either way. Without a scripted user
// the dialog counts as cancelled.
bool16 MOpenFileDialogBase::DoDialog() {
    fChosen.clear();
    fModel.accessory = PrepareAccessory();
    host::IScriptedUser* user = host::GetScriptedUser();
    std::optional<IDFile> answer = user ? user->OnOpenFile(fModel, *this) : std::nullopt;
    if (answer && answer->IsSet()) {
        fChosen.push_back(*answer);
        Confirmed();
    }
    Ended();
    // The record outlives this run of the dialog, so its copy of the model must not keep the
    // accessory pointer.
    host::OpenFileDialogModel kept = fModel;
    kept.accessory = nullptr;
    host::OpenFileRecords().push_back(
        {kept, fChosen.empty() ? std::nullopt : std::optional(fChosen.front())});
    fModel.accessory = nullptr;
    return fChosen.empty() ? kFalse : kTrue;
}

namespace host::testing {

void ResetFileDialogs() { host::OpenFileRecords().clear(); }

}  // namespace host::testing
