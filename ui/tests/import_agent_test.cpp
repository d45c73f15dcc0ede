// The menu import's agent as the core calls it: the Excel options, questions, and the header
// progress it opens and closes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cmd_utils.h"
#include "host/preferences.h"
#include "host/testing/dialogs.h"
#include "loaded_plug_ins.h"
#include "menu_imports/ask_dialog.h"
#include "menu_imports/excel_options_dialog.h"
#include "menu_imports/headers_progress.h"
#include "menu_imports/import_agent.h"
#include "menu_imports/import_progress.h"
#include "menu_imports/open_file_dialogs.h"
#include "ui/corvel_ui_ids.h"
#include "ui/ui_preferences.h"

namespace {

using host::testing::ScriptedUser;

// A workbook of two sheets whose choices start at their defaults.
class TwoSheets final : public ICorvelExcelOptions {
public:
    // The two sheets have indexes 0 and 1, and any index other than 0 gets the name "Prices".
    uint64 GetSheetCount() override { return 2; }
    std::string GetSheetName(uint64 index) override { return index == 0 ? "Products" : "Prices"; }
    // The index is stored unchecked, so a test can read in selected exactly what the dialog
    // applied.
    void SelectSheet(uint64 index) override { selected = index; }
    uint64 GetSelectedSheet() override { return selected; }
    bool16 GetWorkbookFlag() override { return 0; }
    void SetWorkbookFlag(int16) override {}
    int32 GetFirstRecord() override { return 1; }
    int32 GetLastRecord() override { return 0; }
    void SetRecordRange(int32, int32) override {}
    bool16 GetKeepCellFormatting() override { return keep; }
    void SetKeepCellFormatting(int16 value) override { keep = value; }
    uint64 selected = 0;
    int16 keep = 0;
};

// The members are built in the order they are declared and destroyed in reverse. The plug-ins must
// come first because the progress opens its dialog as it is constructed, and the agent comes last
// because it holds a pointer to the progress.
class ImportAgent : public ::testing::Test {
protected:
    void ShowExcelOptions(bool show) {
        InterfacePtr<ICorvelUIPreferences> stored(
            static_cast<ICorvelUIPreferences*>(QuerySessionPreferences(IID_ICORVELUIPREFERENCES)));
        stored->SetShowExcelOptions(show ? 1 : 0);
    }
    // Counts only creations that succeeded; a dialog that was requested but could not be made does
    // not add to the result.
    static int32 DialogsMade(int16 id) {
        int32 made = 0;
        for (const host::DialogCreation& creation : host::DialogCreations())
            made += creation.resourceID == id && creation.made ? 1 : 0;
        return made;
    }

    LoadedPlugIns plugIns;
    ScriptedUser user;
    ActionImportProgress progress{kCorvelUIImportWorkbookActionID};
    ActionImportAgent agent{&progress, kCorvelUIExcelFileDialogBoss};
};

// Off in the preferences, the workbook goes in with the choices it has; on, the dialog's OK
// applies them and its Cancel stops the import.
TEST_F(ImportAgent, ExcelOptionsOffConfirmedAndCancelled) {
    TwoSheets workbook;
    // Nothing has set the preference yet, so this call relies on its default being off.
    EXPECT_TRUE(agent.ChooseWorkbookOptions(&workbook));
    EXPECT_EQ(DialogsMade(kExcelOptionsDialogResourceID), 0);

    ShowExcelOptions(true);
    // Without a workbook the import goes on even with the options turned on. No answer is scripted
    // for a dialog at this point.
    EXPECT_TRUE(agent.ChooseWorkbookOptions(nullptr));
    user.Dialog(kExcelOptionsDialogResourceID)
        .Select(kExcelSheetWidgetID, 1)
        .Check(kExcelKeepFormattingWidgetID, 2)
        .Ok();
    EXPECT_TRUE(agent.ChooseWorkbookOptions(&workbook));
    // The scripted selection 1 is the second sheet. The box is checked with the value 2, but the
    // workbook receives 1.
    EXPECT_EQ(workbook.selected, 1u);
    EXPECT_EQ(workbook.keep, 1);

    // Sheet 0 differs from the 1 applied before, so a choice that leaked through Cancel would show
    // in selected.
    user.Dialog(kExcelOptionsDialogResourceID).Select(kExcelSheetWidgetID, 0).Cancel();
    EXPECT_FALSE(agent.ChooseWorkbookOptions(&workbook));
    EXPECT_EQ(workbook.selected, 1u);
    // A scripted step that could not be carried out, such as a click on a disabled widget, would
    // be recorded here.
    EXPECT_EQ(user.FirstProblem(), std::nullopt);
}

TEST_F(ImportAgent, AsksThroughTheAskDialog) {
    WideString answer(std::u16string_view(u"default"));
    user.Dialog(kAskDialogID).Set(kAskAnswerWidgetID, "Smith").Ok();
    EXPECT_TRUE(agent.Ask(WideString(std::u16string_view(u"Name?")), &answer));
    EXPECT_EQ(answer.GetUTF8String(), "Smith");
    // Refusing drops the typed "Jones", and the answer keeps "Smith" from the call before.
    user.Dialog(kAskDialogID).Set(kAskAnswerWidgetID, "Jones").Click(kAskRefuseWidgetID);
    EXPECT_FALSE(agent.Ask(WideString(std::u16string_view(u"Name?")), &answer));
    EXPECT_EQ(answer.GetUTF8String(), "Smith");
    EXPECT_TRUE(agent.CanAsk());
}

// The header progress opens its dialog and closes it again, whatever the core hands back; a
// dialog that does not open gives no progress.
TEST_F(ImportAgent, OpensAndClosesTheHeaderProgress) {
    // The fixture's import progress has a dialog of its own, so the checks compare with this count
    // instead of zero.
    const std::size_t open = host::OpenDialogs().size();
    IHeadersUpdateProgress* headers = agent.OpenHeadersProgress();
    EXPECT_NE(headers, nullptr);
    EXPECT_EQ(host::OpenDialogs().size(), open + 1);
    // The agent has to know its dialog by itself, since the null argument does not identify it.
    agent.CloseHeadersProgress(nullptr);
    EXPECT_EQ(host::OpenDialogs().size(), open);

    host::testing::FailDialogOpens(1);
    EXPECT_EQ(agent.OpenHeadersProgress(), nullptr);
    // Closing after a failed open must not take away another dialog, such as the import progress.
    agent.CloseHeadersProgress(nullptr);
    EXPECT_EQ(host::OpenDialogs().size(), open);
}

// The numbers 2 to 7 are all different, so two swapped arguments would fail the test.
TEST_F(ImportAgent, KeepsWhatTheCoreReports) {
    agent.ReportItemCounts(true, 2, 3);
    agent.ReportDecodingErrors(4);
    agent.ReportStatistics(5, 6, 7);
    EXPECT_TRUE(agent.countsReported);
    EXPECT_TRUE(agent.storyOverset);
    EXPECT_EQ(agent.oversetFrames, 2);
    EXPECT_EQ(agent.oversetCells, 3);
    EXPECT_EQ(agent.decodingErrors, 4);
    EXPECT_EQ(agent.recordCount, 5);
    EXPECT_EQ(agent.elapsedNanoseconds, 6);
    EXPECT_EQ(agent.execCount, 7);
}

}  // namespace
