// The header update's progress dialog, directly and under the update-headers menu action over
// the real core.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/corvel_suite.h"
#include "host/actions.h"
#include "host/clock.h"
#include "host/layout.h"
#include "host/testing/command_journal.h"
#include "host/testing/dialogs.h"
#include "host/testing/document_builder.h"
#include "host/testing/event_pump.h"
#include "host/testing/selection.h"
#include "loaded_plug_ins.h"
#include "menu_imports/headers_progress.h"
#include "menu_imports/import_progress.h"
#include "ui/corvel_ui_ids.h"

namespace {

using host::testing::ScriptedUser;

class HeadersProgress : public ::testing::Test {
protected:
    LoadedPlugIns plugIns;

    template <class I>
    static InterfacePtr<I> Widget(const K2Dialog& dialog, WidgetID id) {
        InterfacePtr<IPanelControlData> panel(dialog.QueryPanel());
        return InterfacePtr<I>(panel->FindWidget(id, 9999), UseDefaultIID());
    }
    // The length of each wait of the event pump so far.
    static std::vector<int32> Waits() {
        std::vector<int32> waits;
        for (const host::testing::PumpRecord& record : host::testing::PumpRecords())
            waits.push_back(record.milliseconds);
        return waits;
    }
};

// The bar shows the record's percentage of the range, the step text the record + 1; the bar is
// touched only when the percentage changes, the dialog redrawn each time.
TEST_F(HeadersProgress, ShowsStepsAndPercentages) {
    UpdateHeadersDialog dialog;
    ASSERT_TRUE(dialog.OpenModeless());
    CUpdateHeadersProgress progress(dialog);
    struct Case {
        int32 first, last, current;
        int32 percent;
        const char* step;
    };
    const Case cases[] = {
        {0, 9, 4, 50, "5"},  {0, 9, 0, 10, "1"},  {0, 9, 9, 100, "10"},
        {3, 1, 2, 100, "3"}, {0, 0, 0, 100, "1"},
    };
    for (const Case& c : cases) {
        progress.SetRange(c.first, c.last);
        progress.SetCurrent(c.current);
        EXPECT_EQ(Widget<IProgressBarControlData>(dialog, kHeadersProgressBarWidgetID)->GetValue(),
                  c.percent);
        EXPECT_EQ(Widget<ITextControlData>(dialog, kHeadersStepWidgetID)->GetString().GetUTF8String(),
                  c.step);
    }
    const int32 barRedraws = Widget<IControlView>(dialog, kHeadersProgressBarWidgetID)->GetRedrawCount();
    const int32 updates = host::testing::DialogWindowUpdates(dialog.GetDialog());
    progress.SetCurrent(0);
    EXPECT_EQ(Widget<IControlView>(dialog, kHeadersProgressBarWidgetID)->GetRedrawCount(), barRedraws);
    EXPECT_EQ(host::testing::DialogWindowUpdates(dialog.GetDialog()), updates + 1);
    EXPECT_TRUE(host::testing::PumpRecords().empty()) << "SetCurrent processes no events";
}

// Records starting and the update done each keep the dialog half a second, which a click does not
// shorten; cancel is enabled and selected when records start.
TEST_F(HeadersProgress, WaitsHalfASecondWhenRecordsStartAndWhenDone) {
    UpdateHeadersDialog dialog;
    ASSERT_TRUE(dialog.OpenModeless());
    EXPECT_TRUE(host::DialogModel(dialog.GetDialog()).IsModeless());
    ActionHeadersProgress progress(dialog);
    EXPECT_FALSE(Widget<IControlView>(dialog, kProgressCancelWidgetID)->IsEnabled());
    progress.SetPhase(0);
    EXPECT_TRUE(Waits().empty());
    host::testing::ScheduleEvent(100000000, NSEventTypeLeftMouseDown);
    const int64 start = host::GetClock().MonotonicNanoseconds();
    progress.SetPhase(1);
    EXPECT_EQ(host::GetClock().MonotonicNanoseconds() - start, 500000000);
    EXPECT_TRUE(Widget<IControlView>(dialog, kProgressCancelWidgetID)->IsEnabled());
    EXPECT_EQ(host::DialogModel(dialog.GetDialog()).FocusedWidget(), kProgressCancelWidgetID);
    progress.SetPhase(2);
    EXPECT_EQ(Waits(), (std::vector<int32>{500, 500}));
    EXPECT_FALSE(host::testing::PumpRecords()[0].stoppedByMouseDown);
}

// A click on cancel is seen at the next poll, and the dialog stays until its owner closes it.
TEST_F(HeadersProgress, ACancelIsSeenAtTheNextPoll) {
    ScriptedUser user;
    user.Dialog(kUpdateHeadersDialogID, 2).Click(kProgressCancelWidgetID);
    UpdateHeadersDialog dialog;
    ASSERT_TRUE(dialog.OpenModeless());
    ActionHeadersProgress progress(dialog);
    progress.SetPhase(1);
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_TRUE(dialog.GetDialog()->IsOpen());
    EXPECT_TRUE(progress.IsCancelled()) << "the flag stays set";
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
}

// The menu action over the core: enabled by the suite's CanUpdate, it runs the update under the
// dialog, closes it after, and stops at the poll where the user cancels; without its dialog it
// runs without progress.
class UpdateHeadersAction : public HeadersProgress {
protected:
    UpdateHeadersAction() {
        const UID story = builder.AddStory(u"body");
        host::NewTextFrame(builder.GetDataBase(), builder.GetLayer(0), {36, 36, 300, 100}, story);
        host::testing::SelectTextInActiveView(UIDRef(builder.GetDataBase(), story), 0, 0);
    }
    static int32 UpdatesBegun() {
        int32 count = 0;
        for (const host::testing::JournalEntry& entry : host::testing::CommandJournal().Entries())
            count +=
                entry.kind == host::testing::JournalEntry::kSequenceBegin && entry.nameKey == "A671cUpdate";
        return count;
    }
    static bool Enabled() {
        for (const host::MenuAction& action : host::HostMenu::Update())
            if (action.id == kCorvelUIUpdateHeadersActionID)
                return action.Enabled();
        return false;
    }

    host::testing::DocumentBuilder builder;
};

TEST_F(UpdateHeadersAction, RunsTheUpdateUnderItsDialog) {
    EXPECT_TRUE(Enabled());
    ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIUpdateHeadersActionID));
    EXPECT_GT(UpdatesBegun(), 0);
    EXPECT_EQ(host::DialogCreations().back().resourceID, kUpdateHeadersDialogID);
    EXPECT_TRUE(host::OpenDialogs().empty());
    // Records start, one poll before the one spread, done.
    EXPECT_EQ(Waits(), (std::vector<int32>{500, 0, 500}));
}

TEST_F(UpdateHeadersAction, StopsAtThePollWhereTheUserCancels) {
    ScriptedUser user;
    user.Dialog(kUpdateHeadersDialogID, 2).Click(kProgressCancelWidgetID);
    ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIUpdateHeadersActionID));
    EXPECT_EQ(Waits(), (std::vector<int32>{500, 0})) << "no wait for a finished update";
    EXPECT_TRUE(host::OpenDialogs().empty());
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
}

TEST_F(UpdateHeadersAction, RunsWithoutProgressWhenItsDialogDoesNotOpen) {
    host::testing::FailDialogOpens(1);
    ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIUpdateHeadersActionID));
    EXPECT_GT(UpdatesBegun(), 0);
    EXPECT_TRUE(Waits().empty());
}

TEST_F(UpdateHeadersAction, IsDisabledWithoutAStoryToUpdate) {
    host::testing::SelectItemsInActiveView(builder.GetDataBase(), {});
    EXPECT_FALSE(Enabled());
}

}  // namespace
