// The controller of the Excel options dialog: it shows the workbook choices of the import the
// panel's pointer data names, checks the record range, and applies the fields to those choices.

#include "menu_imports/excel_options_dialog.h"

#include <algorithm>
#include <span>
#include <string>

#include "dialogs/ui_strings.h"
#include "engine/import_callbacks.h"
#include "host/command_data.h"
#include "preferences/range_fields.h"
#include "ui/corvel_ui_ids.h"
#include "ui/dialog_kit.h"
#include "ui/preference_conversions.h"

namespace {

// Nothing is kept between the calls: initialising and applying both look the choices up through
// Options(), and both leave everything alone when there are none.
class CorvelUIExcelOptionsDialogController final : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;

    void InitializeDialogFields(IActiveContext*) override {
        ICorvelExcelOptions* options = Options();
        if (!options)
            return;
        if (InterfacePtr<IStringListControlData> sheets =
                Widget<IStringListControlData>(kExcelSheetWidgetID)) {
            sheets->Clear();
            // The cap keeps each row index within int32, the type the list's selection uses: 40000
            // sheets give 32767 rows, with indexes 0 to 32766.
            const uint64 count = std::min(options->GetSheetCount(), kExcelSheetListLimit);
            for (uint64 index = 0; index < count; ++index) {
                PMString name(options->GetSheetName(index).c_str());
                ChooseScriptEncoding(&name);
                sheets->AddString(name);
            }
        }
        // The list has to be filled before a row is selected. The cap is applied before the cast,
        // so a large unsigned index cannot turn negative.
        SelectListItem(kExcelSheetWidgetID,
                       static_cast<int32>(std::min(options->GetSelectedSheet(), kExcelSheetListLimit)));
        SetTriState(kExcelWorkbookFlagWidgetID, options->GetWorkbookFlag());
        SetTriState(kExcelKeepFormattingWidgetID, options->GetKeepCellFormatting());
        ShowRangeFields(*this, kExcelFirstRecordWidgetID, kExcelLastRecordWidgetID, options->GetFirstRecord(),
                        options->GetLastRecord());
    }

    // A range that is not one is shown in an error alert, and its field takes the focus.
    WidgetID ValidateDialogFields(IActiveContext*) override {
        return CheckRangeFields(*this, kExcelFirstRecordWidgetID, kExcelLastRecordWidgetID);
    }

    void ApplyDialogFields(IActiveContext*, WidgetID) override {
        ICorvelExcelOptions* options = Options();
        if (!options)
            return;
        const int32 sheet = GetSelectedListItem(kExcelSheetWidgetID);
        // A negative index means that no row is selected; the sheet chosen earlier then stays.
        if (sheet >= 0)
            options->SelectSheet(static_cast<uint64>(sheet));
        options->SetWorkbookFlag(IsTriStateOn(kExcelWorkbookFlagWidgetID));
        // Both get a value before ParseRange, which reads the same two fields that
        // ValidateDialogFields checks.
        int32 first = 1;
        int32 last = 0;
        ParseRange(Text(kExcelFirstRecordWidgetID), Text(kExcelLastRecordWidgetID), &first, &last);
        options->SetRecordRange(first, last);
        options->SetKeepCellFormatting(IsTriStateOn(kExcelKeepFormattingWidgetID));
        // This is set last, so kTrue means that the choices have been written. The early return
        // above leaves it unset, and ChooseWorkbookOptions then answers kFalse.
        InterfacePtr<IBoolData> confirmed(GetPanel(), UseDefaultIID());
        if (confirmed)
            confirmed->Set(kTrue);
    }

private:
    // The import's choices from the panel's pointer data; null without them.
    ICorvelExcelOptions* Options() const {
        // The cast relies on the caller having stored exactly an ICorvelExcelOptions pointer.
        // ChooseWorkbookOptions does so just before it runs the dialog and sets null again
        // afterwards.
        InterfacePtr<IPointerData> pointer(GetPanel(), UseDefaultIID());
        return pointer ? static_cast<ICorvelExcelOptions*>(pointer->Get()) : nullptr;
    }
};

}  // namespace

std::span<const ImplementationInfo> ExcelOptionsDialogImplementations() {
    // Static because the returned span only refers to the array, which must outlive the call.
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUIExcelOptionsDialogControllerImpl,
         &host::MakeImplementation<CorvelUIExcelOptionsDialogController>},
    };
    return kImplementations;
}
