// The import progress dialog over the real core and this program's user-interface plug-in:
// percentages, the rate of redraws and event polls, phase texts, the cancel button, line breaking
// of the status text, and an import driven through the selection suite.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/corvel_suite.h"
#include "foundation/zq_file.h"
#include "host/layout.h"
#include "host/selection.h"
#include "host/testing/clipboard.h"
#include "host/testing/clock.h"
#include "host/testing/dialogs.h"
#include "host/testing/document_builder.h"
#include "host/testing/event_pump.h"
#include "host/testing/resources.h"
#include "host/testing/selection.h"
#include "host/testing/temp_folder.h"
#include "host/utils_boss.h"
#include "loaded_plug_ins.h"
#include "menu_imports/import_progress.h"
#include "menu_imports/import_text_sources.h"
#include "ui/corvel_ui_ids.h"

namespace {

using host::testing::ScriptedUser;

constexpr int64 kTicksPerMillisecond = 10000;

class ImportProgress : public ::testing::Test {
protected:
    LoadedPlugIns plugIns;

    template <class I>
    static InterfacePtr<I> Widget(const CDataImportProgress& progress, WidgetID id) {
        InterfacePtr<IPanelControlData> panel(OpenDialog(progress)->QueryPanel());
        return InterfacePtr<I>(panel->FindWidget(id, 9999), UseDefaultIID());
    }
    static IDialog* OpenDialog(const CDataImportProgress&) {
        const std::vector<IDialog*> open = host::OpenDialogs();
        return open.empty() ? nullptr : open.back();
    }
    static std::string Text(const CDataImportProgress& progress, WidgetID id) {
        return Widget<ITextControlData>(progress, id)->GetString().GetUTF8String();
    }
    static int32 Bar(const CDataImportProgress& progress) {
        return Widget<IProgressBarControlData>(progress, kImportProgressBarWidgetID)->GetValue();
    }
    static int32 Redraws(const CDataImportProgress& progress, WidgetID id) {
        return Widget<IControlView>(progress, id)->GetRedrawCount();
    }
    static void Advance(int64 milliseconds) {
        host::testing::AdvanceVirtualTime(milliseconds * kTicksPerMillisecond);
    }
};

// The range and position give the percentage in 64 bits, kept within 0..100; the dialog shows
// it on the bar and as text.
TEST_F(ImportProgress, ShowsThePercentageOfThePositionInItsRange) {
    struct Case {
        int32 first, last, position;
        int16 percent;
    };
    const Case cases[] = {
        {1, 10, 1, 10},
        {1, 10, 5, 50},
        {1, 10, 10, 100},
        {1, 1, 1, 100},
        {0, 9, 4, 50},
        // Byte positions past 2^31 / 100 overflowed 32 bits.
        {0, 2000000000, 1000000000, 50},
        {0, 2147483647, 2147483646, 99},
        // A last below the first, and a position before the first.
        {10, 5, 7, 100},
        {10, 20, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercent(c.first, c.last, c.position), c.percent)
            << c.first << ".." << c.last << " at " << c.position;

    CDataImportProgress progress;
    ASSERT_TRUE(progress.IsOpen());
    progress.SetRecordRange(0, 2000000000);
    progress.SetCurrentRecord(7, 2000000000);
    EXPECT_EQ(Bar(progress), 100);
    EXPECT_EQ(Text(progress, kImportPercentWidgetID), "100%");
    EXPECT_EQ(Text(progress, kImportRecordWidgetID), "7");
}

// Updates that come every millisecond are shown about ten times a second, the last always; the
// bar and the percentage are touched only when the percentage changes.
TEST_F(ImportProgress, ShowsRecordsAboutTenTimesASecondAndTheLastAlways) {
    CDataImportProgress progress;
    ASSERT_TRUE(progress.IsOpen());
    progress.SetRecordRange(1, 1500);
    const int32 recordRedraws = Redraws(progress, kImportRecordWidgetID);
    for (int32 record = 1; record <= 1500; ++record) {
        Advance(1);
        progress.SetCurrentRecord(record, record);
    }
    const int32 shown = Redraws(progress, kImportRecordWidgetID) - recordRedraws;
    EXPECT_GE(shown, 14);
    EXPECT_LE(shown, 16);
    EXPECT_EQ(Text(progress, kImportRecordWidgetID), "1500");
    EXPECT_EQ(Text(progress, kImportPercentWidgetID), "100%");
    // A redraw of the same percentage leaves the bar alone.
    const int32 barRedraws = Redraws(progress, kImportProgressBarWidgetID);
    Advance(200);
    progress.SetCurrentRecord(1500, 1500);
    EXPECT_EQ(Redraws(progress, kImportProgressBarWidgetID), barRedraws);
}

// Cancel polls let the application process events at most every 66,666,666 ns, and not within
// 100 ms of a record update.
TEST_F(ImportProgress, PollsForCancelAtALimitedRate) {
    CDataImportProgress progress;
    ASSERT_TRUE(progress.IsOpen());
    host::testing::ResetEventPump();
    for (int32 n = 0; n < 1000; ++n) {
        host::testing::AdvanceVirtualTime(10000);  // 1 ms
        EXPECT_FALSE(progress.IsCancelled());
    }
    // One second: the first poll after 100 ms, then one every 66.7 ms.
    const std::size_t polls = host::testing::PumpRecords().size();
    EXPECT_GE(polls, 13u);
    EXPECT_LE(polls, 14u);
    host::testing::ResetEventPump();
    progress.SetRecordRange(1, 100);
    Advance(150);
    progress.SetCurrentRecord(1, 1);
    Advance(80);
    progress.IsCancelled();
    EXPECT_EQ(host::testing::PumpRecords().size(), 1u) << "only the record update's";
}

// Each phase shows its text; the record phases name the data file by its full path, else the
// source name.
TEST_F(ImportProgress, ShowsThePhasesWithTheSource) {
    host::testing::TempFolder folder;
    const std::string path = folder.Path("prices.csv");
    std::ofstream(path) << "name\n";
    const PMString pathText(path.c_str());
    ZqFile file;
    ASSERT_EQ(file.SetPath(pathText.GetUTF16Buffer(), pathText.NumUTF16TextChars()), 0);
    struct Case {
        int32 phase;
        const char* status;
    };
    const Case withFile[] = {
        {0, "Starting the import."},
        {1, "Reading the prototype."},
        {2, "Writing the parse tree."},
        {3, "Choosing the data file."},
        {4, "Opening the data file."},
        {5, "Opening the data file."},  // no text of its own
        {6, "Skipping the records before the first one of @"},
        {7, "Importing the records of @"},
        {8, "Composing the story."},
    };
    {
        ActionImportProgress progress(kCorvelUIImportActionID);
        progress.SetSourceFile(file);
        EXPECT_EQ(progress.GetSourceName().GetUTF8String(), "prices.csv");
        for (const Case& c : withFile) {
            progress.SetPhase(c.phase);
            std::string expected = c.status;
            if (const auto at = expected.find('@'); at != std::string::npos)
                expected.replace(at, 1, path);
            EXPECT_EQ(Text(progress, kImportStatusWidgetID), expected) << c.phase;
        }
    }
    const std::pair<ActionID, const char*> sources[] = {
        {kCorvelUIImportClipboardActionID, "Importing the records of the clipboard"},
        {kCorvelUIImportFoundStoryActionID,
         "Importing the records of the text of the story beside the prototype"},
    };
    for (const auto& [action, status] : sources) {
        ActionImportProgress progress(action);
        progress.SetPhase(7);
        EXPECT_EQ(Text(progress, kImportStatusWidgetID), status);
    }
}

// The cancel button is off until the record loop starts, is then the dialog's selected widget,
// and is off again when the loop ends; a click on it is seen at the next poll, and the dialog
// stays open.
TEST_F(ImportProgress, CancelIsPossibleWhileRecordsAreImported) {
    ScriptedUser user;
    user.Dialog(kImportProgressDialogID, 2).Click(kProgressCancelWidgetID);
    ActionImportProgress progress(kCorvelUIImportActionID);
    ASSERT_TRUE(progress.IsOpen());
    const host::DialogCreation made = host::DialogCreations().back();
    EXPECT_EQ(made.resourceID, kImportProgressDialogID);
    EXPECT_EQ(made.first, 1);
    host::DialogModel model(OpenDialog(progress));
    EXPECT_TRUE(model.IsModeless());
    const auto cancelEnabled = [&] {
        return Widget<IControlView>(progress, kProgressCancelWidgetID)->IsEnabled();
    };
    EXPECT_FALSE(cancelEnabled());
    progress.SetPhase(5);
    EXPECT_TRUE(cancelEnabled());
    EXPECT_EQ(model.FocusedWidget(), kProgressCancelWidgetID);
    progress.SetStatusText(PMString("first poll"));
    EXPECT_FALSE(progress.WasCancelled());
    Advance(200);
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_TRUE(progress.IsOpen());
    progress.SetPhase(8);
    EXPECT_FALSE(cancelEnabled());
    EXPECT_TRUE(progress.WasCancelled()) << "the flag stays set";
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
}

// A click on the disabled button is refused; closing the dialog counts as cancel, and the
// dialog is then no longer open.
TEST_F(ImportProgress, ClosingTheDialogCancels) {
    ScriptedUser user;
    user.Dialog(kImportProgressDialogID, 1).Click(kProgressCancelWidgetID);
    user.Dialog(kImportProgressDialogID, 1).Cancel();
    {
        CDataImportProgress progress;
        progress.Wait(0, false);
        EXPECT_FALSE(progress.WasCancelled());
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_NE(user.FirstProblem()->message.find("is disabled"), std::string::npos);
    }
    CDataImportProgress progress;
    progress.Wait(0, false);
    EXPECT_TRUE(progress.WasCancelled());
    EXPECT_FALSE(progress.IsOpen());
}

// Without its dialog the progress is not open, and every call does nothing.
TEST_F(ImportProgress, ADialogThatCannotBeBuiltIsNotOpen) {
    host::testing::InstallResource(kViewResourceType, kImportProgressDialogID, {'x'});
    CDataImportProgress broken;
    EXPECT_FALSE(broken.IsOpen());
    broken.SetPhase(0);
    broken.SetRecordRange(1, 2);
    broken.SetCurrentRecord(2, 2);
    EXPECT_FALSE(broken.IsCancelled());
    host::testing::ClearInstalledResources();
    host::testing::FailDialogOpens(1);
    CDataImportProgress closed;
    EXPECT_FALSE(closed.IsOpen());
}

// The status text breaks at the break characters, after a character from U+0100 on where the
// host allows it, and else character by character; the field holds 40 units a line.
TEST_F(ImportProgress, BreaksTheStatusTextIntoLinesThatFit) {
    const std::u16string cjk(50, u'\u4EF7');
    const std::u16string greek(45, u'\u03B1');
    struct Case {
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {u"short", {u"short"}},
        {u"Importing the records of /Users/someone/Documents/prices.csv",
         {u"Importing the records of /Users/someone/", u"Documents/prices.csv"}},
        {u"one two three four five six seven eighty nine",
         {u"one two three four five six seven ", u"eighty nine"}},
        {cjk, {cjk.substr(0, 40), cjk.substr(40)}},
        {greek, {greek.substr(0, 40), greek.substr(40)}},
        {std::u16string(90, u'x'),
         {std::u16string(40, u'x'), std::u16string(40, u'x'), std::u16string(10, u'x')}},
        {u"\u03B1\u03B1\u03B1 " + std::u16string(45, u'y'),
         {u"\u03B1\u03B1\u03B1 ", std::u16string(40, u'y'), u"yyyyy"}},
        {std::u16string(39, u'z') + u"\U0001F600z", {std::u16string(39, u'z'), u"\U0001F600z"}},
    };
    CDataImportProgress progress;
    ASSERT_TRUE(progress.IsOpen());
    for (const Case& c : cases) {
        PMString text(c.text.data(), static_cast<int32>(c.text.size()));
        text.SetTranslatable(kFalse);
        progress.SetStatusText(text);
        std::vector<std::string> expected;
        for (const std::u16string& line : c.lines)
            expected.push_back(PMString(line.data(), static_cast<int32>(line.size())).GetUTF8String());
        EXPECT_EQ(host::testing::StaticTextLines(OpenDialog(progress), kImportStatusWidgetID), expected)
            << PMString(c.text.data(), static_cast<int32>(c.text.size())).GetUTF8String();
    }
}

// An import through the core's selection suite reports its phases, the records and the
// percentage to the dialog.
TEST_F(ImportProgress, FollowsAnImportThroughTheCore) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    const UID prototype = builder.AddStory(u"\u00ABfields name\u00BB\u00ABput name\u00BB;");
    const UID target = builder.AddStory(u"");
    host::NewTextFrame(db, builder.GetLayer(0), {36, 36, 300, 100}, prototype);
    host::NewTextFrame(db, builder.GetLayer(0), {36, 136, 300, 700}, target);
    InterfacePtr<ISelectionManager> manager(
        UtilsBoss::QueryUtils<ISelectionUtils>()->QueryActiveSelectionManager());
    InterfacePtr<ICorvelSuite> suite(manager.get(), IID_ICORVELSUITE);
    host::testing::SelectTextInActiveView(UIDRef(db, prototype), 0, 0);
    ASSERT_EQ(suite->SetPrototype(kTrue), kSuccess);
    host::testing::SelectTextInActiveView(UIDRef(db, target), 0, 0);

    // Each phase with the status it left.
    class LoggedProgress : public ActionImportProgress {
    public:
        using ActionImportProgress::ActionImportProgress;
        void SetPhase(int32 phase) override {
            ActionImportProgress::SetPhase(phase);
            phases.push_back(phase);
        }
        std::vector<int32> phases;
    };
    host::testing::SetClipboardText("name\nKettle\nRake\nHoe\n");
    const auto data = ReadClipboardTextToStream();
    ImportOptions options;
    SetImportOptionsDefaults(&options);
    options.delimited.SetSkipsHeader(true);
    LoggedProgress progress(kCorvelUIImportClipboardActionID);
    ASSERT_EQ(suite->Import(data->Stream(), &options, 0, nullptr, &progress), kSuccess);
    EXPECT_EQ(progress.phases, (std::vector<int32>{0, 1, 5, 7, 8}));
    EXPECT_EQ(Text(progress, kImportStatusWidgetID), "Composing the story.");
    EXPECT_EQ(Text(progress, kImportPercentWidgetID), "100%");
    EXPECT_EQ(Bar(progress), 100);
    EXPECT_FALSE(Widget<IControlView>(progress, kProgressCancelWidgetID)->IsEnabled());
}

}  // namespace
