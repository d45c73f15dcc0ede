// The controller of the Excel options dialog: it shows the workbook choices of the import the
// panel's pointer data names, checks the record range, and applies the fields to those choices.

#include "ui/excel_options_dialog.h"

#include <algorithm>
#include <span>
#include <string>

#include "engine/import_callbacks.h"
#include "host/command_data.h"
#include "ui/corvel_ui_ids.h"
#include "ui/dialog_kit.h"
#include "ui/preference_conversions.h"
#include "ui/ui_strings.h"
#include "ui_classes.h"

namespace {

// Keeps no copy of the choices between steps: filling and applying each fetch them again through
// Options(), so the object behind the panel's pointer data must still exist when either step runs.
class CorvelUIExcelOptionsDialogController final : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;

    void InitializeDialogFields(IActiveContext*) override {
        ICorvelExcelOptions* options = Options();
        if (!options)
            return;
        if (InterfacePtr<IStringListControlData> sheets =
                Widget<IStringListControlData>(kExcelSheetWidgetID)) {
            // The list is emptied first, so that filling the fields a second time does not show
            // each sheet twice.
            sheets->Clear();
            const uint64 count = std::min(options->GetSheetCount(), kExcelSheetListLimit);
            for (uint64 index = 0; index < count; ++index) {
                PMString name(options->GetSheetName(index).c_str());
                ChooseScriptEncoding(&name);
                sheets->AddString(name);
            }
        }
        // The row can be selected only now that the names are in the list.
        SelectListItem(kExcelSheetWidgetID,
                       static_cast<int32>(std::min(options->GetSelectedSheet(), kExcelSheetListLimit)));
        SetCheckBox(kExcelWorkbookFlagWidgetID, options->GetWorkbookFlag());
        SetCheckBox(kExcelKeepFormattingWidgetID, options->GetKeepCellFormatting());
        PMString first;
        PMString last;
        // FormatRange turns the two record numbers into the texts of the fields; ParseRange reads
        // them back in ApplyDialogFields.
        FormatRange(options->GetFirstRecord(), options->GetLastRecord(), &first, &last);
        SetText(kExcelFirstRecordWidgetID, first);
        SetText(kExcelLastRecordWidgetID, last);
    }

    // A range that is not one is shown in an error alert, and its field takes the focus.
    WidgetID ValidateDialogFields(IActiveContext*) override {
        const RangeProblem problem =
            ValidateRange(Text(kExcelFirstRecordWidgetID), Text(kExcelLastRecordWidgetID));
        // No field needs correcting, which the invalid widget ID stands for.
        if (problem == kRangeValid)
            return kInvalidWidgetID;
        ShowErrorAlert(RangeProblemKey(problem));
        // Only a problem with the last record leads to the second field; every other problem leads
        // to the first.
        return problem == kLastRecordInvalid ? kExcelLastRecordWidgetID : kExcelFirstRecordWidgetID;
    }

    void ApplyDialogFields(IActiveContext*, WidgetID) override {
        ICorvelExcelOptions* options = Options();
        if (!options)
            return;
        // A negative index means that no row is selected, and the import then keeps the sheet it
        // had.
        const int32 sheet = GetSelectedListItem(kExcelSheetWidgetID);
        if (sheet >= 0)
            options->SelectSheet(static_cast<uint64>(sheet));
        options->SetWorkbookFlag(IsChecked(kExcelWorkbookFlagWidgetID));
        // If ParseRange leaves both numbers alone, the range passed on is 1 to 0.
        int32 first = 1;
        int32 last = 0;
        // The texts are read afresh from the same two fields, in the same order, as in
        // ValidateDialogFields. The two calls have to stay in step, or a range other than the
        // checked one is applied.
        ParseRange(Text(kExcelFirstRecordWidgetID), Text(kExcelLastRecordWidgetID), &first, &last);
        options->SetRecordRange(first, last);
        options->SetKeepCellFormatting(IsChecked(kExcelKeepFormattingWidgetID));
        // The flag is set last, after the choices are written. Without an options object the
        // method has returned before this point, so the flag does not claim choices that were
        // never stored.
        InterfacePtr<IBoolData> confirmed(GetPanel(), UseDefaultIID());
        if (confirmed)
            confirmed->Set(kTrue);
    }

private:
    template <class I>
    InterfacePtr<I> Widget(WidgetID widget) const {
        return InterfacePtr<I>(static_cast<I*>(QueryWidgetInterface(widget, PMIID{I::kDefaultIID})));
    }
    // The import's choices from the panel's pointer data; null without them.
    ICorvelExcelOptions* Options() const {
        // The cast below is unchecked: whoever fills the pointer data must store an
        // ICorvelExcelOptions pointer and nothing else.
        InterfacePtr<IPointerData> pointer(GetPanel(), UseDefaultIID());
        return pointer ? static_cast<ICorvelExcelOptions*>(pointer->Get()) : nullptr;
    }
    // The box is redrawn, but no change is notified, so filling the dialog does not look like a
    // click.
    void SetCheckBox(WidgetID widget, bool16 on) const {
        if (InterfacePtr<ITriStateControlData> box = Widget<ITriStateControlData>(widget))
            box->SetState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kTrue,
                          kFalse);
    }
    int16 IsChecked(WidgetID widget) const {
        // A missing box reads as unchecked.
        InterfacePtr<ITriStateControlData> box = Widget<ITriStateControlData>(widget);
        return box && box->IsSelected() ? 1 : 0;
    }
    void SetText(WidgetID widget, const PMString& text) const {
        if (InterfacePtr<ITextControlData> field = Widget<ITextControlData>(widget))
            field->SetString(text, kTrue, kFalse);
    }
    PMString Text(WidgetID widget) const {
        InterfacePtr<ITextControlData> field = Widget<ITextControlData>(widget);
        // A missing field reads as empty text.
        PMString text = field ? field->GetString() : PMString();
        // This is what the user typed, so it must not be looked up as a translation key.
        text.SetTranslatable(kFalse);
        return text;
    }
};

}  // namespace

// The returned span only refers to the array, which is static so that it outlives the call.
std::span<const ImplementationInfo> ExcelOptionsDialogImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUIExcelOptionsDialogControllerImpl,
         &host::MakeImplementation<CorvelUIExcelOptionsDialogController>},
    };
    return kImplementations;
}
