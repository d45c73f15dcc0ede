/*
 * Checks how an import run from a script gets its answers without a dialog. The percent
 * calculation is tested on its own; the tests on the fixture load the plug-in first. They hand the
 * agent a fake workbook, a file or a question and compare what it answers and remembers. Progress
 * is read back from the bars that the host's test support records, so a test acts first and
 * inspects the records afterwards. The last test installs an alert interceptor inside a scope,
 * looks at the custom error text there, and compares the alert handler before and after the scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../src/script_callbacks.h"
#include "engine/corvel_errors.h"
#include "foundation/alert_handler.h"
#include "host/error_utils.h"
#include "host/plug_in.h"
#include "host/testing/progress.h"

namespace {

class ScriptCallbacks : public ::testing::Test {
protected:
    // A failed load is a fatal failure here, so the test body is skipped rather than failing later
    // for a less obvious reason.
    void SetUp() override { ASSERT_TRUE(GetPlugIn()->Load(nullptr)) << GetPlugIn()->GetLoadError(); }
};

// A workbook of named sheets whose selection stays put for an index past the last sheet.
class Sheets final : public ICorvelExcelOptions {
public:
    explicit Sheets(std::vector<std::string> names) : fNames(std::move(names)) {}
    uint64 GetSheetCount() override { return fNames.size(); }
    std::string GetSheetName(uint64 index) override { return index < fNames.size() ? fNames[index] : ""; }
    void SelectSheet(uint64 index) override {
        if (index < fNames.size())
            selected = index;
    }
    uint64 GetSelectedSheet() override { return selected; }
    bool16 GetWorkbookFlag() override { return kTrue; }
    void SetWorkbookFlag(int16) override {}
    int32 GetFirstRecord() override { return 1; }
    int32 GetLastRecord() override { return 0; }
    void SetRecordRange(int32, int32) override {}
    bool16 GetKeepCellFormatting() override { return kFalse; }
    void SetKeepCellFormatting(int16) override {}
    uint64 selected = 0;

private:
    std::vector<std::string> fNames;
};

PMString Name(const char* utf8) {
    PMString name(utf8);
    // The names are plain data, not keys for the host to look up and translate.
    name.SetTranslatable(kFalse);
    return name;
}

TEST(ScriptProgressPercent, SharesAndEdges) {
    struct Case {
        int32 first, last, current, percent;
    };
    // The current record counts as done: 49 in 0..99 is the 50th of 100 records, hence 50.
    // Fractions are cut off, not rounded: 2147483646 of 2147483647 records is just under 100
    // percent and gives 99.
    const Case cases[] = {
        {1, 10, 10, 100},
        {5, 5, 5, 100},  // the last record is 100 even for a single record
        {1, 10, 1, 10},
        {1, 10, 5, 50},
        {0, 99, 49, 50},
        {5, 4, 5, 100},  // an empty range divides by nothing
        {1, 10, 40, 100},
        {1, 10, -5, 0},                   // held to 0..100
        {1, 2147483647, 2147483646, 99},  // no 32-bit overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptProgressPercent(c.first, c.last, c.current), c.percent)
            << c.first << ".." << c.last << " at " << c.current;
}

TEST_F(ScriptCallbacks, SheetChoiceByNameNumberOrSingleSheet) {
    struct Case {
        std::vector<std::string> sheets;
        const char* name;
        int32 number;
        bool16 answer;
        uint64 selected;
        bool missing;
    };
    // Numbers count from 1 while the selection counts from 0, so number 2 selects index 1. A name
    // goes before the number: "prices" with number 1 selects index 1, and the unknown "Costs" is
    // refused although sheet 1 exists.
    const Case cases[] = {
        {{"Only"}, "Elsewhere", 1, kTrue, 0, false},         // a single sheet is always used
        {{"Data", "Prices"}, "prices", 1, kTrue, 1, false},  // case ignored
        {{"Data", "ÄRGER"}, "ärger", 1, kTrue, 1, false},    // beyond ASCII
        {{"Same", "Same"}, "SAME", 1, kTrue, 1, false},      // the last of a name wins
        {{"Data", "Prices"}, "Costs", 1, kFalse, 0, true},  {{"Data", "Prices"}, "", 2, kTrue, 1, false},
        {{"Data", "Prices"}, "", 3, kFalse, 0, true},  // one past the last sheet
        {{"Data", "Prices"}, "", 0, kTrue, 0, false},  // below 1: left as it is
    };
    for (const Case& c : cases) {
        // A new workbook for each case starts with index 0 selected, so a refused choice has to
        // leave 0 behind.
        Sheets sheets(c.sheets);
        ScriptImportAgent agent(IDFile(), kTrue, Name(c.name), c.number, kFalse);
        EXPECT_EQ(agent.ChooseWorkbookOptions(&sheets), c.answer) << c.name << c.number;
        EXPECT_EQ(sheets.selected, c.selected) << c.name << c.number;
        EXPECT_EQ(agent.IsSheetMissing(), c.missing) << c.name << c.number;
    }
    // With no options to fill in there is no sheet to choose, and that counts as consent, not as a
    // refusal.
    ScriptImportAgent agent(IDFile(), kTrue, {}, 1, kFalse);
    EXPECT_TRUE(agent.ChooseWorkbookOptions(nullptr));
}

TEST_F(ScriptCallbacks, AgentAnswersWithoutAskingAnyone) {
    const IDFile file(adobe::afl::APath(adobe::afl::AString(u"/data/products.xlsx")));
    ScriptImportAgent agent(file, kTrue, {}, 1, kFalse);
    IDFile chosen;
    // Starts at 0, so the kTrue expected below has to come from the call.
    int16 isWorkbook = 0;
    EXPECT_TRUE(agent.ChooseDataFile(&chosen, &isWorkbook, nullptr));
    EXPECT_EQ(chosen, file);
    EXPECT_EQ(isWorkbook, kTrue);
    EXPECT_FALSE(agent.CanAsk());
    // Ask reports success and leaves this preset text alone, so the import goes on with the
    // default it offered.
    WideString answer(u"default");
    EXPECT_TRUE(agent.Ask(WideString(u"Which?"), &answer));
    EXPECT_EQ(answer, WideString(u"default"));
    agent.ReportStatistics(42, 1000, 1);
    EXPECT_EQ(agent.GetRecordCount(), 42);
    // Without progress there is no headers progress; closing nothing does nothing.
    EXPECT_EQ(agent.OpenHeadersProgress(), nullptr);
    agent.CloseHeadersProgress(nullptr);
    EXPECT_TRUE(host::testing::ProgressBars().empty());
}

TEST_F(ScriptCallbacks, ProgressBarsOnlyWhenShownAndCancelledByTheUser) {
    {
        ScriptImportProgress hidden(kFalse, nullptr);
        hidden.SetRecordRange(1, 10);
        hidden.SetCurrentRecord(5, 0);
        EXPECT_FALSE(hidden.IsCancelled());
        EXPECT_FALSE(hidden.HasBar());
    }
    EXPECT_TRUE(host::testing::ProgressBars().empty());

    // Set up before the bar moves. In the range 1..10 record 1 puts the bar at 10 and record 5
    // puts it at 50, so the cancel shows after the second step but not after the first.
    host::testing::CancelProgressAtPosition(50);
    ScriptImportProgress shown(kTrue, nullptr);
    shown.SetRecordRange(1, 10);
    shown.SetCurrentRecord(1, 0);
    EXPECT_FALSE(shown.IsCancelled());
    shown.SetCurrentRecord(5, 0);
    EXPECT_TRUE(shown.IsCancelled());
    shown.Close();
    // A reference to the live list: the headers bar opened further down appears in it without
    // another call.
    const auto& bars = host::testing::ProgressBars();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].minimum, 0);
    EXPECT_EQ(bars[0].maximum, 100);
    ASSERT_FALSE(bars[0].taskTexts.empty());
    EXPECT_NE(bars[0].taskTexts[0].find("script"), std::string::npos) << bars[0].taskTexts[0];
    EXPECT_EQ(bars[0].positions, (std::vector<int32>{10, 50}));
    EXPECT_TRUE(bars[0].closed);

    ScriptImportAgent agent(IDFile(), kFalse, {}, 1, kTrue);
    IHeadersUpdateProgress* headers = agent.OpenHeadersProgress();
    ASSERT_NE(headers, nullptr);
    headers->SetRange(1, 4);
    // The last record of 1..4 is 100 percent, the one position expected of the second bar.
    headers->SetCurrent(4);
    agent.CloseHeadersProgress(headers);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].positions, (std::vector<int32>{100}));
    EXPECT_TRUE(bars[1].closed);
}

TEST_F(ScriptCallbacks, InterceptorKeepsWarningsAndDropsErrors) {
    const std::u16string earlier = u"Earlier.";
    SetCustomErrorText({earlier.data(), static_cast<int32>(earlier.size())});
    // SetAlertHandler returns the handler it replaces, so swapping in null and putting the old one
    // back reads the current handler without changing it.
    CZqAlertHandler* before = SetAlertHandler(nullptr);
    SetAlertHandler(before);
    {
        ScriptAlertInterceptor interceptor;
        // Installing it clears what an earlier request left.
        EXPECT_EQ(ErrorUtils::PMGetErrorString(kCorvelCustomErrorCode).GetUTF8String().find("Earlier"),
                  std::string::npos);
        // The same error is posted before and after the warning, so neither order may let it
        // replace or join the warning's text.
        const std::u16string error = u"Dropped.";
        PostError({error.data(), static_cast<int32>(error.size())});
        const std::u16string warning = u"The target is missing.";
        PostWarning({warning.data(), static_cast<int32>(warning.size())});
        PostError({error.data(), static_cast<int32>(error.size())});
        EXPECT_EQ(ErrorUtils::PMGetErrorString(kCorvelCustomErrorCode).GetUTF8String(),
                  "The target is missing.");
    }
    CZqAlertHandler* after = SetAlertHandler(nullptr);
    SetAlertHandler(after);
    EXPECT_EQ(after, before);
}

}  // namespace
