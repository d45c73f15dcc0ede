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
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// The list is made on first use and lives as long as the program. MOpenFileDialogBase::DoDialog
// adds to it, and ResetFileDialogs empties it.
std::vector<OpenFileDialogRecord>& OpenFileRecords() {
    static std::vector<OpenFileDialogRecord> records;
    return records;
}

}  // namespace

// Returns a copy, so a caller's list stays as it was when further dialogs run or the records are
// reset.
std::vector<OpenFileDialogRecord> OpenFileDialogs() { return OpenFileRecords(); }

namespace {

std::vector<SaveFileDialogRecord>& SaveFileRecords() {
    static std::vector<SaveFileDialogRecord> records;
    return records;
}

// The setters fill the model, DoDialog shows it to the scripted user, and the getters read the
// answer of the latest run. The model is not cleared between runs, so file types added before a
// second DoDialog add up.
class SaveFileDialog final : public CPMUnknown<ISaveFileDialog> {
public:
    using CPMUnknown::CPMUnknown;
    void SetTitle(const PMString& title) override { fModel.title = title; }
    void SetStartFolder(const IDFile& folder) override { fModel.startFolder = folder; }
    void SetDefaultName(const PMString& name) override { fModel.defaultName = name; }
    void AddFileType(const PMString& name, const PMString& extension) override {
        fModel.types.push_back({name, extension});
    }

    bool16 DoDialog() override {
        // Drops the previous answer first, so that a cancelled second run does not report the file
        // of the first.
        fChosen.reset();
        IScriptedUser* user = GetScriptedUser();
        std::optional<SavedFile> answer = user ? user->OnSaveFile(fModel) : std::nullopt;
        // An answer without a set file counts as a cancel, the same as no answer or no scripted
        // user.
        if (answer && answer->file.IsSet())
            fChosen = std::move(answer);
        // Cancelled runs are recorded too, with an empty choice.
        SaveFileRecords().push_back({fModel, fChosen});
        return fChosen ? kTrue : kFalse;
    }

    IDFile GetChosenFile() const override { return fChosen ? fChosen->file : IDFile(); }
    // Without a choice the index is -1, since 0 would be the first type added.
    int32 GetChosenFileType() const override { return fChosen ? fChosen->typeIndex : -1; }

private:
    SaveFileDialogModel fModel;
    std::optional<SavedFile> fChosen;
};

}  // namespace

std::vector<SaveFileDialogRecord> SaveFileDialogs() { return SaveFileRecords(); }

void RegisterFileDialogClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kSaveFileDialogImpl, &MakeImplementation<SaveFileDialog>},
    };
    static const ClassDescription kClasses[] = {
        {kSaveFileDialogBoss, ClassID{}, {{PMIID{ISaveFileDialog::kDefaultIID}, kSaveFileDialogImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

IDialog* LoadAccessoryView(PluginID plugin, const std::string& nib) {
    // Looks for the plug-in's view whose title equals `nib`. A resource that can't be read is
    // skipped, and its title is not looked at. The first match settles the result, even when its
    // dialog can't be made.
    for (const CompiledResource& resource : FindPlugInResources(plugin, kViewResourceType)) {
        ViewRecord view;
        std::string error;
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

// Puts the key focus on `field` in the state of the dialog that holds the view. Nothing happens
// without a view, a dialog or a widget of that ID.
void SelectAccessoryText(IPanelControlData* view, WidgetID field, int32, int32) {
    IDialog* dialog = view ? view->GetDialog() : nullptr;
    InterfacePtr<IDialogState> state(dialog, UseDefaultIID());
    // A state is found only if `view` was not null, so the test of `state` has to come before the
    // call through `view`.
    if (state && view->FindWidget(field, 9999))
        state->Focus() = field;
}

}  // namespace host

// Adds one entry for each extension under the same name: "Images" with png and jpg gives two
// entries, and an empty list gives none.
void MOpenFileDialogBase::AddExtensionFilter(const PMString& name, const std::vector<PMString>& extensions) {
    for (const PMString& extension : extensions)
        fModel.types.push_back({name, extension});
}

// The accessory view is prepared before the user is asked, so that the answer can act on it.
// Confirmed runs only after a choice, with fChosen already filled; Ended runs either way.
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
    // The record is copied after Ended, so it holds the model as the callbacks left it. The
    // accessory pointer is taken out because the record outlives the run that the view was
    // prepared for.
    host::OpenFileDialogModel kept = fModel;
    kept.accessory = nullptr;
    host::OpenFileRecords().push_back(
        {kept, fChosen.empty() ? std::nullopt : std::optional(fChosen.front())});
    fModel.accessory = nullptr;
    return fChosen.empty() ? kFalse : kTrue;
}

namespace host::testing {

void ResetFileDialogs() {
    host::OpenFileRecords().clear();
    host::SaveFileRecords().clear();
}

}  // namespace host::testing
