// The open-file dialogs of the menu imports, with their accessory views, and the folders the
// imports of each document start in.

#include "menu_imports/open_file_dialogs.h"

#include <string>
#include <utility>
#include <vector>

#include "dialogs/ui_strings.h"
#include "engine/data_import_preferences.h"
#include "foundation/resource_context.h"
#include "host/actions.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/document_file_record.h"
#include "host/file_dialogs.h"
#include "host/preferences.h"
#include "host/session.h"
#include "menu_imports/import_folders.h"
#include "ui/corvel_ui_ids.h"
#include "ui/preference_conversions.h"
#include "ui/ui_preferences.h"

namespace {

constexpr PluginID kUIPlugIn{0x157901};
constexpr uint32 kTextFileType = 0x54455854;  // 'TEXT'

// Controls of the text-file dialog's accessory view, by tag.
constexpr WidgetID kFormatTag{2};
constexpr WidgetID kEncodingTag{4};
constexpr WidgetID kFirstRecordTag{7};
constexpr WidgetID kLastRecordTag{9};
// The workbook dialog's check box.
constexpr WidgetID kShowExcelOptionsTag{1};
// The pop-ups' entries: the format names and the encoding names, in index order.
constexpr int16 kFormatNamesList = 20200;
constexpr int16 kEncodingNamesList = 20600;

// The interface of the control with this tag, or null when the view, the control or the interface
// is missing. The helpers below test for that, so a view lacking a control is skipped rather than
// dereferenced.
template <class I>
InterfacePtr<I> Control(IPanelControlData* view, WidgetID tag) {
    return InterfacePtr<I>(view ? view->FindWidget(tag, 9999) : nullptr, UseDefaultIID());
}

// The pop-up's items: the string list's entries from item 1 up to the first empty one.
void FillPopUp(IPanelControlData* view, WidgetID tag, int16 list) {
    InterfacePtr<IStringListControlData> items = Control<IStringListControlData>(view, tag);
    if (!items)
        return;
    items->Clear();
    const ZqResourceContext resources;
    // The list's length is not stored anywhere: the first empty text ends the loop, so a gap in
    // the string list would hide the entries after it. Item 1 becomes index 0 of the pop-up, the
    // index SelectPopUp and SelectedPopUp work with.
    for (int32 item = 1;; ++item) {
        PMString text;
        AppendResourceString(&text, list, item);
        if (text.IsEmpty())
            break;
        items->AddString(text);
    }
}
void SelectPopUp(IPanelControlData* view, WidgetID tag, int32 index) {
    if (InterfacePtr<IDropDownListController> choice = Control<IDropDownListController>(view, tag))
        choice->Select(index, kTrue, kFalse);
}
int32 SelectedPopUp(IPanelControlData* view, WidgetID tag) {
    InterfacePtr<IDropDownListController> choice = Control<IDropDownListController>(view, tag);
    return choice ? choice->GetSelected() : -1;
}
void SetField(IPanelControlData* view, WidgetID tag, const PMString& text) {
    if (InterfacePtr<ITextControlData> field = Control<ITextControlData>(view, tag))
        field->SetString(text, kTrue, kFalse);
}
// A missing field reads as empty text. Validation and applying both read the fields through here,
// so they judge the same text.
PMString FieldText(IPanelControlData* view, WidgetID tag) {
    InterfacePtr<ITextControlData> field = Control<ITextControlData>(view, tag);
    PMString text = field ? field->GetString() : PMString();
    text.SetTranslatable(kFalse);
    return text;
}

// The text-file dialog: the format, encoding and record range of this import, on the
// data-import preferences of its own object, which the agent fills and reads back.
class CorvelUIGetSnapshotFileDialog final : public APHelperFileDialogBase<MOpenFileDialogBase> {
public:
    using APHelperFileDialogBase::APHelperFileDialogBase;

protected:
    std::string GetNibName() const override { return "CorvelUI_getfile"; }
    PluginID GetNibPlugIn() const override { return kUIPlugIn; }

    // Shows the options ChooseImportFile put on this object before it ran the dialog. The two
    // pop-up indexes chosen here are kept as the baseline ApplyAccessoryView compares with, so
    // they must be recorded whenever the pop-ups are set.
    void InitializeAccessoryView(IPanelControlData* view) override {
        InterfacePtr<IDataImportPreferences> preferences(this, IID_IDATAIMPORTPREFERENCES);
        if (!preferences)
            return;
        FillPopUp(view, kFormatTag, kFormatNamesList);
        // The preset number serves directly as the pop-up's index, so the entries of the format
        // list must stay in the order of the presets.
        fInitialFormat = DetectPreset(*preferences->GetDelimitedOptions());
        SelectPopUp(view, kFormatTag, fInitialFormat);
        FillPopUp(view, kEncodingTag, kEncodingNamesList);
        // Only the low 16 bits name the character set; 0x00020001 gives 1. The baseline is the
        // clamped value, so a stored set that clamping alters is not rewritten unless the user
        // picks another entry.
        fInitialEncoding = ClampCharset(preferences->GetDelimitedOptions()->characterSet & 0xFFFF);
        SelectPopUp(view, kEncodingTag, fInitialEncoding);
        PMString first;
        PMString last;
        FormatRange(preferences->GetFirstRecord(), preferences->GetLastRecord(), &first, &last);
        SetField(view, kFirstRecordTag, first);
        SetField(view, kLastRecordTag, last);
    }

    // A range that is none is named in an error alert, and its field selected whole.
    bool ValidateAccessoryView(IPanelControlData* view) override {
        const RangeProblem problem =
            ValidateRange(FieldText(view, kFirstRecordTag), FieldText(view, kLastRecordTag));
        if (problem == kRangeValid)
            return true;
        ShowErrorAlert(RangeProblemKey(problem));
        // Only kLastRecordInvalid leads to the last-record field; every other problem leads to the
        // first-record one.
        host::SelectAccessoryText(view, problem == kLastRecordInvalid ? kLastRecordTag : kFirstRecordTag, 0,
                                  -1);
        return false;
    }

    // Writes the controls to this object's preferences, from which ChooseImportFile copies them
    // into the run's options. The range comes first because the method returns early when neither
    // pop-up changed, and a new range must not be lost by that.
    void ApplyAccessoryView(IPanelControlData* view) override {
        InterfacePtr<IDataImportPreferences> preferences(this, IID_IDATAIMPORTPREFERENCES);
        if (!preferences)
            return;
        const PMString first = FieldText(view, kFirstRecordTag);
        const PMString last = FieldText(view, kLastRecordTag);
        // The texts are checked again here, so ApplyRange gets only a valid pair; otherwise the
        // range stays as it was.
        if (ValidateRange(first, last) == kRangeValid)
            ApplyRange(preferences.get(), first, last);
        const int32 format = SelectedPopUp(view, kFormatTag);
        const int32 encoding = SelectedPopUp(view, kEncodingTag);
        if (format == fInitialFormat && encoding == fInitialEncoding)
            return;
        // Only a pop-up the user changed changes the block: options that no entry describes
        // survive the other.
        ZqDelimitedTextOptions delimited = *preferences->GetDelimitedOptions();
        if (format != fInitialFormat)
            ApplyPreset(&delimited, format);
        // The upper 16 bits are carried over: 0x00030002 with a new set 5 becomes 0x00030005. This
        // follows ApplyPreset, so an encoding the user picked stands whatever the preset wrote to
        // the block.
        if (encoding != fInitialEncoding)
            delimited.characterSet = (delimited.characterSet & ~0xFFFF) | ClampCharset(encoding);
        preferences->SetDelimitedOptions(&delimited);
    }

private:
    // Both are overwritten by InitializeAccessoryView once it has found the preferences.
    int32 fInitialFormat = kOtherPreset;
    int32 fInitialEncoding = 0;
};

// The workbook dialog: its check box says whether the Excel options come before the import.
class CorvelUIGetExcelFileDialog final : public APHelperFileDialogBase<MOpenFileDialogBase> {
public:
    using APHelperFileDialogBase::APHelperFileDialogBase;

protected:
    std::string GetNibName() const override { return "CorvelUI_getsheet"; }
    PluginID GetNibPlugIn() const override { return kUIPlugIn; }

    // The flag on this object carries the check box both ways: ChooseImportFile sets it from the
    // user's preference before the dialog runs and reads it afterwards. Without the flag the box
    // starts unselected.
    void InitializeAccessoryView(IPanelControlData* view) override {
        InterfacePtr<IBoolData> show(this, UseDefaultIID());
        if (InterfacePtr<ITriStateControlData> box =
                Control<ITriStateControlData>(view, kShowExcelOptionsTag))
            box->SetState(
                show && show->Get() ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
                kTrue, kFalse);
    }
    // With no box in the view the flag keeps the value it was given, so ChooseImportFile sees no
    // change and leaves the preference alone.
    void ApplyAccessoryView(IPanelControlData* view) override {
        InterfacePtr<IBoolData> show(this, UseDefaultIID());
        InterfacePtr<ITriStateControlData> box = Control<ITriStateControlData>(view, kShowExcelOptionsTag);
        if (show && box)
            show->Set(box->IsSelected());
    }
};

// The document at the root of the active context's database, or null when there is no context or
// no document. ChooseImportFile passes the result on to the folder functions without testing it,
// so they have to take null.
InterfacePtr<IDocument> ActiveDocument() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession()->QueryActiveContext());
    IDataBase* db = context ? context->GetContextDocument() : nullptr;
    return db ? InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID())
              : InterfacePtr<IDocument>(nullptr);
}

// For literal text such as a file extension, which the host must not look up as a string key.
PMString Untranslated(const char* text) {
    PMString result(text);
    result.SetTranslatable(kFalse);
    return result;
}

// The user's extra extension without its leading '*', '.' and '?'; empty when nothing is left.
PMString StrippedExtension(const PMString& extension) {
    // Works on a view of the caller's units and copies only what is left. "*.csv" gives "csv" and
    // "tar.gz" stays whole, since only leading characters go; "*.*" gives nothing, and the caller
    // then skips it.
    std::u16string_view units = extension.View();
    while (!units.empty() && (units.front() == u'*' || units.front() == u'.' || units.front() == u'?'))
        units.remove_prefix(1);
    PMString stripped(units.data(), static_cast<int32>(units.size()));
    stripped.SetTranslatable(kFalse);
    return stripped;
}

}  // namespace

// Seeds the dialog's object with the run's options, sets up filters and start folder for its kind,
// runs it and copies the result out. Each return of false comes before the options are read back
// and before file or isWorkbook is written, so a cancelled dialog leaves those two untouched.
bool ChooseImportFile(ClassID dialogClass, ImportOptions* runOptions, IDFile* file, int16* isWorkbook) {
    InterfacePtr<IOpenFileDialog> dialog(
        static_cast<IOpenFileDialog*>(CreateObject(dialogClass, PMIID{IOpenFileDialog::kDefaultIID})));
    if (!dialog)
        return false;
    InterfacePtr<IDataImportPreferences> options(dialog.get(), IID_IDATAIMPORTPREFERENCES);
    // This has to happen before DoDialog, because the accessory view fills its controls from these
    // preferences.
    if (options && runOptions)
        options->SetOptions(runOptions);
    InterfacePtr<ICorvelUIPreferences> uiPreferences(
        static_cast<ICorvelUIPreferences*>(QuerySessionPreferences(IID_ICORVELUIPREFERENCES)));
    // The presence of this flag, not the class ID, tells the workbook dialog from the text one. It
    // decides the title and the filters here and the value of isWorkbook at the end, so adding the
    // interface to the text dialog's boss would turn it into a workbook dialog.
    InterfacePtr<IBoolData> showExcelOptions(dialog.get(), UseDefaultIID());
    PMString title;
    if (showExcelOptions) {
        showExcelOptions->Set(uiPreferences ? uiPreferences->GetShowExcelOptions() : kFalse);
        SetKeyUntranslatable(&title, "1579dExcel");
        PMString filter;
        SetKeyUntranslatable(&filter, "1579excelTypes");
        dialog->AddExtensionFilter(filter, {Untranslated("xlsx")});
    } else {
        SetKeyUntranslatable(&title, "1579dSnap");
        std::vector<PMString> extensions;
        for (const char* extension : {"csv", "dat", "mer", "tab", "tsv", "txt"})
            extensions.push_back(Untranslated(extension));
        if (uiPreferences) {
            // The loop takes addresses to avoid copying the strings, which relies on the getters
            // returning references into the preferences.
            for (const PMString* extra : {&uiPreferences->GetExtension1(), &uiPreferences->GetExtension2(),
                                          &uiPreferences->GetExtension3()}) {
                PMString stripped = StrippedExtension(*extra);
                if (!stripped.IsEmpty())
                    extensions.push_back(stripped);
            }
        }
        PMString filter;
        SetKeyUntranslatable(&filter, "1579snapTypes");
        dialog->AddExtensionFilter(filter, extensions);
        PMString textEntry;
        SetKeyUntranslatable(&textEntry, "1579gA");
        dialog->AddFileTypeEntry(textEntry, kTextFileType);
        PMString allFiles(host::kAllFilesFilterName);
        allFiles.SetTranslatable(kFalse);
        dialog->AddFileTypeEntry(allFiles, host::kAllFilesFileType);
    }
    dialog->SetTitle(title);
    // Fetched once, before the dialog runs, so that the start folder and the remembered folder
    // belong to the same document.
    const InterfacePtr<IDocument> document = ActiveDocument();
    // The keys are read just before the dialog opens, and both must be down at that moment.
    const bool forget = IsShiftKeyPressed() && IsOptionAltKeyPressed();
    if (const std::optional<IDFile> start = GetImportStartFolder(document.get(), forget))
        dialog->SetStartFolder(*start);
    dialog->SetAllowMultipleSelection(kFalse);
    if (!dialog->DoDialog())
        return false;
    // Multiple selection is off, so the first file is the one used; an empty list counts as a
    // cancel.
    const std::vector<IDFile> chosen = dialog->GetChosenFiles();
    if (chosen.empty())
        return false;
    // Brings back the format, encoding and range that ApplyAccessoryView stored on the dialog's
    // object.
    if (options && runOptions)
        options->GetOptions(runOptions);
    // The preference is written only when the box differs from it, so an import that leaves the
    // box alone processes no command.
    if (showExcelOptions && uiPreferences &&
        showExcelOptions->Get() != uiPreferences->GetShowExcelOptions()) {
        // The new value is set on the command's own copy of the interface, and processing the
        // command is what carries it to the preferences. If the command lacks that interface the
        // choice is not saved, but the import still goes ahead.
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCorvelUISetPrefsCmdBoss));
        InterfacePtr<ICorvelUIPreferences> values(command.get(), IID_ICORVELUIPREFERENCES);
        if (values) {
            values->SetShowExcelOptions(showExcelOptions->Get());
            CmdUtils::ProcessCommand(command.get());
        }
    }
    *file = chosen.front();
    // Reached only with a chosen file, so a cancelled dialog does not change the remembered
    // folder.
    RememberImportFolder(document.get(), *file);
    // The caller may pass null. The answer follows the kind of dialog, not the extension of the
    // chosen file.
    if (isWorkbook)
        *isWorkbook = showExcelOptions ? 1 : 0;
    return true;
}

// The table is static because the span only refers to it and must stay valid after the return.
std::span<const ImplementationInfo> OpenFileDialogImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUIGetSnapshotFileDialogImpl, &host::MakeImplementation<CorvelUIGetSnapshotFileDialog>},
        {kCorvelUIGetExcelFileDialogImpl, &host::MakeImplementation<CorvelUIGetExcelFileDialog>},
    };
    return kImplementations;
}
