// The menu import's run over a fake suite: what the user is told for each outcome the core
// reports, and how long the progress dialog stays.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/corvel_suite.h"
#include "host/application.h"
#include "host/error_utils.h"
#include "host/preflight.h"
#include "host/selection.h"
#include "host/session.h"
#include "host/testing/alerts.h"
#include "host/testing/clock.h"
#include "host/testing/dialogs.h"
#include "host/testing/document_builder.h"
#include "host/testing/event_pump.h"
#include "host/utils_boss.h"
#include "loaded_plug_ins.h"
#include "menu_imports/import_agent.h"
#include "menu_imports/import_progress.h"
#include "menu_imports/menu_import.h"
#include "menu_imports/open_file_dialogs.h"
#include "ui/corvel_ui_ids.h"

namespace {

using host::testing::AlertKind;
using host::testing::RecordedAlert;

// What the core does in one import: it talks to the agent and the progress, then answers.
using CoreRun = std::function<int32(IDataImportAgent&, IDataImportProgress&, int32 flags)>;

// A selection suite whose import runs the test's CoreRun; its other operations answer nothing.
class FakeSuite final : public ICorvelSuite {
public:
    explicit FakeSuite(CoreRun run) : fRun(std::move(run)) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    bool16 CanImport() const override { return kTrue; }
    int32 Import(IPMStream*, const ImportOptions* options, int32 flags, IDataImportAgent* agent,
                 IDataImportProgress* progress) override {
        ++imports;
        seenOptions = *options;
        return fRun(*agent, *progress, flags);
    }
    bool16 CanUpdate() const override { return kFalse; }
    int32 Update(IHeadersUpdateProgress*) override { return 1; }
    bool16 CanFindPrototype() const override { return kFalse; }
    int32 FindPrototype(UIDRef*) override { return -1; }
    bool16 IsPrototype() const override { return kFalse; }
    bool16 CanMakePrototype() const override { return kFalse; }
    ErrorCode SetPrototype(bool16) override { return 1; }
    bool16 GetStoryName(WideString*) const override { return kFalse; }
    bool16 CanNameStory() const override { return kFalse; }
    ErrorCode SetStoryName(const WideString&) override { return 1; }
    bool16 FindSubStory(const WideString&, ModelRange*) const override { return kFalse; }
    bool16 GetSubStoryName(WideString*, ModelRange*) const override { return kFalse; }
    bool16 CanNameSubStory() const override { return kFalse; }
    ErrorCode SetSubStoryName(const WideString&) override { return 1; }
    bool16 GetMarkRef(MarkRefData*, ModelRange*) const override { return kFalse; }
    bool16 CanSetMarkRef() const override { return kFalse; }
    ErrorCode SetMarkRef(const MarkRefData&) override { return 1; }
    bool16 HasMarkRefs() const override { return kFalse; }
    ErrorCode ClearMark() override { return 1; }

    int32 imports = 0;
    ImportOptions seenOptions{};

private:
    CoreRun fRun;
};

CoreRun Answers(int32 status) {
    return [status](IDataImportAgent&, IDataImportProgress&, int32) { return status; };
}

class MenuImportRun : public ::testing::Test {
protected:
    MenuImportRun() {
        SetImportOptionsDefaults(&options);
        host::ActivateDocumentView(builder.GetDataBase());
        context = InterfacePtr<IActiveContext>(GetExecutionContextSession()->QueryActiveContext());
    }

    void Run(FakeSuite& suite, ActionID action = kCorvelUIImportActionID, bool dump = false) {
        RunImportWithSuite(&suite, options, context.get(), nullptr, action, dump);
    }
    static std::vector<std::string> AlertKeys(AlertKind kind) {
        std::vector<std::string> keys;
        for (const RecordedAlert& alert : host::testing::RecordedAlerts())
            if (alert.kind == kind)
                keys.push_back(alert.key.empty() ? alert.text : alert.key);
        return keys;
    }
    // The last wait, the one that keeps the final status shown.
    static int32 ClosingWait() {
        const auto records = host::testing::PumpRecords();
        return records.empty() ? -1 : records.back().milliseconds;
    }
    bool PreflightOn() const {
        return UtilsBoss::QueryUtils<IPreflightUtils>()->IsPreflightOn(builder.GetDataBase()) != kFalse;
    }
    bool PanelShown() const {
        InterfacePtr<IPanelMgr> panels(GetExecutionContextApplication(), UseDefaultIID());
        return panels->IsPanelWithWidgetIDShown(kPreflightPanelWidgetID) != kFalse;
    }

    LoadedPlugIns plugIns;
    host::testing::DocumentBuilder builder;
    InterfacePtr<IActiveContext> context{nullptr};
    ImportOptions options{};
    host::testing::ScriptedUser user;
};

// The core's status decides the alert and how long the final status stays: a success 3 s, a
// cancel 1 s, a failure none; only a code whose message the core did not show yet gets an alert,
// with the host's text for it.
TEST_F(MenuImportRun, StatusDecidesTheAlertAndTheClosingWait) {
    struct Case {
        int32 status;
        std::vector<std::string> errors;
        int32 wait;
    };
    const std::vector<Case> cases = {
        {0, {}, 3000},
        {2, {}, 1000},
        {static_cast<int32>(0xA6700), {}, 0},
        {1, {ErrorUtils::PMGetErrorString(1).GetUTF8String()}, 0},
    };
    for (const Case& c : cases) {
        host::testing::ClearRecordedAlerts();
        FakeSuite suite(Answers(c.status));
        Run(suite);
        EXPECT_EQ(suite.imports, 1) << c.status;
        EXPECT_EQ(AlertKeys(AlertKind::kError), c.errors) << c.status;
        EXPECT_EQ(ClosingWait(), c.wait) << c.status;
    }
}

// Without a dialog nothing is imported, and with the summary off nothing waits.
TEST_F(MenuImportRun, NoDialogNoImportAndNoSummaryNoWait) {
    FakeSuite suite(Answers(0));
    host::testing::FailDialogOpens(1);
    Run(suite);
    EXPECT_EQ(suite.imports, 0);
    options.skipImportSummary = 1;
    Run(suite);
    EXPECT_EQ(suite.imports, 1);
    EXPECT_EQ(ClosingWait(), 0);
}

TEST_F(MenuImportRun, DecodingErrorsAreNamed) {
    FakeSuite suite([](IDataImportAgent& agent, IDataImportProgress&, int32) {
        agent.ReportDecodingErrors(3);
        return 0;
    });
    Run(suite);
    EXPECT_EQ(AlertKeys(AlertKind::kError), std::vector<std::string>{"1579MUE"});
}

// What the core noticed of the data comes as warnings, in its order; its notice of undecodable
// characters, which names their first record, stands for the plain count.
TEST_F(MenuImportRun, NoticesOfTheDataAreWarnings) {
    FakeSuite suite([](IDataImportAgent& agent, IDataImportProgress&, int32) {
        agent.ReportDecodingErrors(3);
        agent.ReportDataNotice(kNoticeFieldCount, 2, 4, PMString("2 of 9 records differ"));
        agent.ReportDataNotice(kNoticeUndecodable, 3, 5, PMString("3 characters, the first in record 5"));
        return 0;
    });
    Run(suite);
    EXPECT_EQ(AlertKeys(AlertKind::kWarning),
              (std::vector<std::string>{"2 of 9 records differ", "3 characters, the first in record 5"}));
    EXPECT_TRUE(AlertKeys(AlertKind::kError).empty());
}

// Overset frames or cells ask whether to turn preflight on ("Yes" turns it on and shows its
// panel); once both are so, a warning says preflight shows them; the skip flag reports nothing.
TEST_F(MenuImportRun, OversetTextAsksForPreflight) {
    const CoreRun overset = [](IDataImportAgent& agent, IDataImportProgress&, int32) {
        agent.ReportItemCounts(true, 3, 0);
        return 0;
    };
    FakeSuite suite(overset);
    user.Alert("", 2);
    Run(suite);
    ASSERT_EQ(host::testing::RecordedAlerts().size(), 1u);
    EXPECT_EQ(host::testing::RecordedAlerts()[0].kind, AlertKind::kModal);
    EXPECT_FALSE(PreflightOn());
    EXPECT_FALSE(PanelShown());

    host::testing::ClearRecordedAlerts();
    user.Alert("", 1);
    Run(suite);
    EXPECT_TRUE(PreflightOn());
    EXPECT_TRUE(PanelShown());

    host::testing::ClearRecordedAlerts();
    Run(suite);
    ASSERT_EQ(host::testing::RecordedAlerts().size(), 1u);
    EXPECT_EQ(host::testing::RecordedAlerts()[0].kind, AlertKind::kWarning);

    host::testing::ClearRecordedAlerts();
    options.skipOversetReport = 1;
    Run(suite);
    EXPECT_TRUE(host::testing::RecordedAlerts().empty());

    // The story alone overset: a warning, no question.
    options.skipOversetReport = 0;
    FakeSuite storyOnly([](IDataImportAgent& agent, IDataImportProgress&, int32) {
        agent.ReportItemCounts(true, 0, 0);
        return 0;
    });
    Run(storyOnly);
    ASSERT_EQ(host::testing::RecordedAlerts().size(), 1u);
    EXPECT_EQ(host::testing::RecordedAlerts()[0].key, "1579M25O");
}

// The dump flag goes to the core as import flag bit 0; the options are the caller's.
TEST_F(MenuImportRun, DumpFlagAndOptionsReachTheCore) {
    int32 flags = -1;
    FakeSuite suite([&flags](IDataImportAgent&, IDataImportProgress&, int32 f) {
        flags = f;
        return 0;
    });
    options.firstRecord = 7;
    Run(suite, kCorvelUIImportActionID, true);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(suite.seenOptions.firstRecord, 7);
    Run(suite, kCorvelUIImportActionID, false);
    EXPECT_EQ(flags, 0);
}

// The final text: the outcome's item of the progress texts, then the timing line for two
// records or more unless the summary is off, with the execs only when Command was held.
TEST_F(MenuImportRun, EndingTextAndWait) {
    ActionImportAgent agent(nullptr, kCorvelUITextFileDialogBoss);
    agent.ReportStatistics(1000, 600'000'000'000, 12);
    struct Case {
        int32 status;
        bool cancelPressed;
        int32 firstItem;
        int32 wait;
    };
    const std::vector<Case> cases = {
        {0, false, kFinishingString, 3000},
        {0, true, kCancellingString, 1000},
        {2, false, kCancellingString, 1000},
        {static_cast<int32>(0xA6700), false, kFailingString, 0},
    };
    for (const Case& c : cases) {
        const ImportEnding ending = EndOfImport(c.status, c.cancelPressed, agent, options, false, false);
        EXPECT_EQ(ending.firstItem, c.firstItem) << c.status;
        EXPECT_EQ(ending.waitMilliseconds, c.wait) << c.status;
        EXPECT_NE(ending.text.GetUTF8String().find(" 100 records per minute."), std::string::npos)
            << ending.text.GetUTF8String();
    }
    EXPECT_NE(EndOfImport(0, false, agent, options, true, true)
                  .text.GetUTF8String()
                  .find("rows per minute. (12 execs)"),
              std::string::npos);
    agent.ReportStatistics(1, 1, 1);
    EXPECT_EQ(EndOfImport(0, false, agent, options, true, false).text.GetUTF8String().find("per minute"),
              std::string::npos);
    agent.ReportStatistics(5, 1, 1);
    options.skipImportSummary = 1;
    const ImportEnding quiet = EndOfImport(0, false, agent, options, true, false);
    EXPECT_EQ(quiet.text.GetUTF8String().find("per minute"), std::string::npos);
    EXPECT_EQ(quiet.waitMilliseconds, 0);
}

}  // namespace
