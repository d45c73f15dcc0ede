// The Excel options dialog over a workbook's choices: what it shows, what a confirmed dialog
// applies, and how it refuses a record range that is none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/import_callbacks.h"
#include "host/command_data.h"
#include "host/testing/alerts.h"
#include "host/testing/dialogs.h"
#include "loaded_plug_ins.h"
#include "menu_imports/excel_options_dialog.h"
#include "ui/dialog_kit.h"

namespace {

using host::testing::ScriptedUser;

constexpr PluginID kUIPlugIn{0x157901};
// A workbook's choices as the core offers them; sheets are named "S0", "S1", ...
class FakeExcelOptions final : public ICorvelExcelOptions {
public:
    explicit FakeExcelOptions(uint64 sheets) : fSheets(sheets) {}
    uint64 GetSheetCount() override { return fSheets; }
    std::string GetSheetName(uint64 index) override {
        ++namesAsked;
        return index < fSheets ? "S" + std::to_string(index) : std::string();
    }
    void SelectSheet(uint64 index) override {
        if (index < fSheets)
            selected = index;
    }
    uint64 GetSelectedSheet() override { return selected; }
    bool16 GetWorkbookFlag() override { return flag; }
    void SetWorkbookFlag(int16 value) override { flag = value; }
    int32 GetFirstRecord() override { return first; }
    int32 GetLastRecord() override { return last; }
    void SetRecordRange(int32 f, int32 l) override {
        first = f;
        last = l;
    }
    bool16 GetKeepCellFormatting() override { return keep; }
    void SetKeepCellFormatting(int16 value) override { keep = value; }

    uint64 selected = 0;
    int16 flag = 0;
    int32 first = 1;
    int32 last = 0;
    int16 keep = 0;
    uint64 namesAsked = 0;

private:
    uint64 fSheets;
};

class ExcelOptionsDialog : public ::testing::Test {
protected:
    // Runs the dialog over the options (none: null) as the import agent does; answers whether
    // the user confirmed, and keeps what the sheet list showed.
    bool Run(ICorvelExcelOptions* options) {
        K2Dialog dialog(kExcelOptionsDialogResourceID, kUIPlugIn, 0, 0);
        InterfacePtr<IPanelControlData> panel(dialog.QueryPanel());
        EXPECT_TRUE(panel);
        if (!panel)
            return false;
        InterfacePtr<IPointerData>(panel.get(), UseDefaultIID())->Set(options);
        InterfacePtr<IBoolData>(panel.get(), UseDefaultIID())->Set(kFalse);
        EXPECT_TRUE(dialog.RunModal(kFalse));
        InterfacePtr<IStringListControlData> sheets(panel->FindWidget(kExcelSheetWidgetID, 1),
                                                    UseDefaultIID());
        sheetsShown = sheets->Length();
        lastSheetShown = sheetsShown > 0 ? sheets->GetString(sheetsShown - 1).GetUTF8String() : "";
        return InterfacePtr<IBoolData>(panel.get(), UseDefaultIID())->Get() != kFalse;
    }
    std::vector<std::string> AlertKeys() const {
        std::vector<std::string> keys;
        for (const host::testing::RecordedAlert& alert : host::testing::RecordedAlerts())
            keys.push_back(alert.key);
        return keys;
    }

    LoadedPlugIns plugIns;
    ScriptedUser user;
    int32 sheetsShown = 0;
    std::string lastSheetShown;
};

// The dialog shows the choices and a confirmed one applies every field; the last row shows as
// the end word for 0 and an end word typed there imports to the last row.
TEST_F(ExcelOptionsDialog, ShowsTheChoicesAndAppliesTheConfirmedFields) {
    FakeExcelOptions options(4);
    options.selected = 1;
    options.keep = 1;
    options.first = 2;
    user.Dialog(kExcelOptionsDialogResourceID)
        .Select(kExcelSheetWidgetID, 3)
        .Check(kExcelWorkbookFlagWidgetID, 2)
        .Check(kExcelKeepFormattingWidgetID, 0)
        .Set(kExcelFirstRecordWidgetID, "5")
        .Set(kExcelLastRecordWidgetID, "end")
        .Ok();
    EXPECT_TRUE(Run(&options));
    EXPECT_EQ(options.selected, 3u);
    EXPECT_EQ(options.flag, 1);
    EXPECT_EQ(options.keep, 0);
    EXPECT_EQ(options.first, 5);
    EXPECT_EQ(options.last, 0);
    EXPECT_EQ(user.FirstProblem(), std::nullopt);
}

TEST_F(ExcelOptionsDialog, ShowsTheRangeAndSelectedSheetAsTheyAre) {
    FakeExcelOptions options(3);
    options.selected = 2;
    options.first = 4;
    options.last = 0;
    options.flag = 1;
    // Confirming without a change gives back what was there.
    user.Dialog(kExcelOptionsDialogResourceID).Ok();
    EXPECT_TRUE(Run(&options));
    EXPECT_EQ(options.selected, 2u);
    EXPECT_EQ(options.flag, 1);
    EXPECT_EQ(options.first, 4);
    EXPECT_EQ(options.last, 0);
    EXPECT_EQ(sheetsShown, 3);
    EXPECT_EQ(lastSheetShown, "S2");
}

// A pop-up holds at most 32,767 entries: a workbook of 40,000 sheets lists the first 32,767
// and asks no further names.
TEST_F(ExcelOptionsDialog, ListsAtMostTheSheetsAPopUpHolds) {
    FakeExcelOptions options(40000);
    user.Dialog(kExcelOptionsDialogResourceID).Select(kExcelSheetWidgetID, 32766).Ok();
    EXPECT_TRUE(Run(&options));
    EXPECT_EQ(sheetsShown, 32767);
    EXPECT_EQ(lastSheetShown, "S32766");
    EXPECT_EQ(options.namesAsked, 32767u);
    EXPECT_EQ(options.selected, 32766u);
}

// Each wrong range is named in an error alert and keeps the dialog open; a cancelled dialog
// changes nothing and says so.
TEST_F(ExcelOptionsDialog, RefusesRangesThatAreNoneAndCancelChangesNothing) {
    FakeExcelOptions options(2);
    user.Dialog(kExcelOptionsDialogResourceID)
        .Set(kExcelFirstRecordWidgetID, "0")
        .Ok()
        .Set(kExcelFirstRecordWidgetID, "4")
        .Set(kExcelLastRecordWidgetID, "abc")
        .Ok()
        .Set(kExcelLastRecordWidgetID, "3")
        .Ok()
        .Select(kExcelSheetWidgetID, 1)
        .Cancel();
    EXPECT_FALSE(Run(&options));
    EXPECT_EQ(AlertKeys(), (std::vector<std::string>{"1579M11", "1579M12", "1579M13"}));
    EXPECT_EQ(options.selected, 0u);
    EXPECT_EQ(options.first, 1);
    EXPECT_EQ(options.last, 0);
}

// Without the workbook's choices the fields stay as the resource has them, and confirming
// does not count as confirmed.
TEST_F(ExcelOptionsDialog, WithoutChoicesConfirmingIsNotConfirmed) {
    user.Dialog(kExcelOptionsDialogResourceID).Ok();
    EXPECT_FALSE(Run(nullptr));
}

}  // namespace
