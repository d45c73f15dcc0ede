#pragma once
// The host's file dialogs. Nothing is drawn: a file dialog is a model of what the user would see
// (title, start folder, proposed name, the file types offered with their extensions) that the
// person at the screen (host/scripted_user.h) answers with a file, or cancels. The types are
// recorded and offered, not enforced.
//
// The open-file dialog (interface 3603) is such a model: title, start folder, the filters and
// type entries offered, single or multiple selection, answered with a file or cancelled. A
// plug-in's dialog class derives from APHelperFileDialogBase<MOpenFileDialogBase> to add an
// accessory view: a layout the dialog loads by its nib name from the plug-in's resources (the
// plug-in's 'VIEW' resource titled with that name), whose controls are addressed by tag (their
// widget IDs). The base calls the class's hooks: initialise the view before the user sees it,
// validate it when the user confirms (a refusal keeps the dialog open), apply it once confirmed,
// and a control used.

#include <optional>
#include <string>
#include <vector>

#include "host/dialogs.h"
#include "host/files.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"

namespace host {

// One file type a file dialog offers: its name as shown, and its extension without the dot.
struct FileDialogType {
    PMString name;
    PMString extension;
};

// What the user sees of a file dialog.
struct FileDialogModel {
    PMString title;
    // Where the dialog starts; unset: the current folder.
    IDFile startFolder;
    // The name proposed for a file to save; empty for none.
    PMString defaultName;
    std::vector<FileDialogType> types;
};

// The type menu's entry for every file.
constexpr uint32 kAllFilesFileType = 0x616C6C20;  // 'all '
// The name the host gives that entry.
constexpr char kAllFilesFilterName[] = "All Files";

// An entry of the type menu for a Mac file type ('TEXT'), or for every file.
struct FileTypeEntry {
    PMString name;
    uint32 type = 0;
};

struct OpenFileDialogModel : FileDialogModel {
    std::vector<FileTypeEntry> typeEntries;
    bool multipleSelection = false;
    // The accessory view's panel, open while the dialog runs; null without one.
    IPanelControlData* accessory = nullptr;
};

// What the person at the screen can do in an open-file dialog besides choosing a file.
class IOpenFileDialogUser {
public:
    // The user confirms: the dialog's check of its accessory view; false keeps it open.
    virtual bool Validate() = 0;
    // The user changed the accessory's control `tag`.
    virtual void ControlUsed(int32 tag) = 0;

protected:
    ~IOpenFileDialogUser() = default;
};

// One open-file dialog that ran, with its answer (none: cancelled).
struct OpenFileDialogRecord {
    OpenFileDialogModel dialog;
    std::optional<IDFile> answer;
};
// The open-file dialogs run so far in the process, oldest first.
std::vector<OpenFileDialogRecord> OpenFileDialogs();

// Selects the characters from `start` to `end` (-1: to the end) of the accessory's text field
// and gives it the focus, as a dialog that refuses a field does.
void SelectAccessoryText(IPanelControlData* view, WidgetID field, int32 start, int32 end);

// Loads the accessory view named `nib` from the plug-in's resources and opens it; null when the
// plug-in has no 'VIEW' resource of that title.
IDialog* LoadAccessoryView(PluginID plugin, const std::string& nib);

struct SaveFileDialogModel : FileDialogModel {};

// The user's answer to a save-file dialog: the file and the index of the type chosen, from 0.
struct SavedFile {
    IDFile file;
    int32 typeIndex = 0;
};

// One save-file dialog that ran, with its answer (none: cancelled).
struct SaveFileDialogRecord {
    SaveFileDialogModel dialog;
    std::optional<SavedFile> answer;
};
// The save-file dialogs run so far in the process, oldest first.
std::vector<SaveFileDialogRecord> SaveFileDialogs();

}  // namespace host

class IOpenFileDialog : public IPMUnknown {
public:
    enum { kDefaultIID = 3603 };
    virtual void SetTitle(const PMString& title) = 0;
    virtual void SetStartFolder(const IDFile& folder) = 0;
    // A filter of files by extension (without the dot), under one name.
    virtual void AddExtensionFilter(const PMString& name, const std::vector<PMString>& extensions) = 0;
    // An entry of the type menu: a Mac file type, or host::kAllFilesFileType.
    virtual void AddFileTypeEntry(const PMString& name, uint32 type) = 0;
    virtual void SetAllowMultipleSelection(bool16 allow) = 0;
    // Shows the dialog: true when a file was chosen, false when cancelled (also when no one
    // answers).
    virtual bool16 DoDialog() = 0;
    // The chosen files; none before a file was chosen.
    virtual std::vector<IDFile> GetChosenFiles() const = 0;
};

// The host's open-file dialog, which plug-ins' dialog classes derive from.
class MOpenFileDialogBase : public CPMUnknown<IOpenFileDialog>, public host::IOpenFileDialogUser {
public:
    using CPMUnknown::CPMUnknown;
    void SetTitle(const PMString& title) override { fModel.title = title; }
    void SetStartFolder(const IDFile& folder) override { fModel.startFolder = folder; }
    void AddExtensionFilter(const PMString& name, const std::vector<PMString>& extensions) override;
    void AddFileTypeEntry(const PMString& name, uint32 type) override {
        fModel.typeEntries.push_back({name, type});
    }
    void SetAllowMultipleSelection(bool16 allow) override { fModel.multipleSelection = allow != kFalse; }
    bool16 DoDialog() override;
    std::vector<IDFile> GetChosenFiles() const override { return fChosen; }

protected:
    // Before the user sees the dialog: its accessory view's panel, or null for none. The dialog
    // keeps no reference.
    virtual IPanelControlData* PrepareAccessory() { return nullptr; }
    // After the user confirmed with a file.
    virtual void Confirmed() {}
    // When the dialog ends, confirmed or not.
    virtual void Ended() {}

public:
    bool Validate() override { return true; }
    void ControlUsed(int32) override {}

private:
    host::OpenFileDialogModel fModel;
    std::vector<IDFile> fChosen;
};

// Adds an accessory view loaded by nib name, and the hooks that work on it.
template <class Base>
class APHelperFileDialogBase : public Base {
public:
    using Base::Base;
    ~APHelperFileDialogBase() override { CloseAccessory(); }

protected:
    // The nib's name and the plug-in whose resources hold it; no name: no accessory view.
    virtual std::string GetNibName() const { return {}; }
    virtual PluginID GetNibPlugIn() const { return PluginID{}; }
    virtual void InitializeAccessoryView(IPanelControlData*) {}
    virtual void ApplyAccessoryView(IPanelControlData*) {}
    virtual bool ValidateAccessoryView(IPanelControlData*) { return true; }
    virtual void AccessoryControlUsed(IPanelControlData*, int32) {}
    IPanelControlData* GetAccessoryView() const { return fPanel.get(); }

public:
    bool Validate() override { return !fPanel || ValidateAccessoryView(fPanel.get()); }
    void ControlUsed(int32 tag) override {
        if (fPanel)
            AccessoryControlUsed(fPanel.get(), tag);
    }

protected:
    IPanelControlData* PrepareAccessory() override {
        if (!fAccessory) {
            const std::string nib = GetNibName();
            if (nib.empty())
                return nullptr;
            fAccessory = InterfacePtr<IDialog>(host::LoadAccessoryView(GetNibPlugIn(), nib));
            if (!fAccessory)
                return nullptr;
            fPanel = InterfacePtr<IPanelControlData>(fAccessory->QueryPanel());
        } else if (!fAccessory->IsOpen()) {
            fAccessory->Open(nullptr);
        }
        InitializeAccessoryView(fPanel.get());
        return fPanel.get();
    }
    void Confirmed() override {
        if (fPanel)
            ApplyAccessoryView(fPanel.get());
    }
    void Ended() override {
        if (fAccessory && fAccessory->IsOpen())
            fAccessory->Close();
    }

private:
    void CloseAccessory() {
        Ended();
        fPanel = InterfacePtr<IPanelControlData>(nullptr);
        fAccessory = InterfacePtr<IDialog>(nullptr);
    }

    InterfacePtr<IDialog> fAccessory{nullptr};
    InterfacePtr<IPanelControlData> fPanel{nullptr};
};

// The save-file dialog (class 3620, interface 3598): set up, run, then read the user's choice.
constexpr ClassID kSaveFileDialogBoss{3620};

class ISaveFileDialog : public IPMUnknown {
public:
    enum { kDefaultIID = 3598 };
    virtual void SetTitle(const PMString& title) = 0;
    virtual void SetStartFolder(const IDFile& folder) = 0;
    virtual void SetDefaultName(const PMString& name) = 0;
    // Offers one more file type; the first added is chosen unless the user takes another.
    virtual void AddFileType(const PMString& name, const PMString& extension) = 0;
    // Shows the dialog to the user: true when a file was chosen, false when cancelled (also
    // when no one answers).
    virtual bool16 DoDialog() = 0;
    // The chosen file, unset before a file was chosen.
    virtual IDFile GetChosenFile() const = 0;
    // The index of the chosen type, from 0; -1 before a file was chosen.
    virtual int32 GetChosenFileType() const = 0;
};
