// The About box on the virtual clock: it starts a check against a feed server on loopback,
// animates its status text until the notifier broadcasts, and then shows the result.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/corvel_ids.h"
#include "host/actions.h"
#include "host/clock.h"
#include "host/dialogs.h"
#include "host/idle_scheduler.h"
#include "host/scripted_user.h"
#include "host/session.h"
#include "host/subject.h"
#include "host/testing/alerts.h"
#include "host/testing/clock.h"
#include "host/testing/http_server.h"
#include "host/testing/plugin_list.h"
#include "host/testing/progress.h"
#include "host/testing/url_log.h"
#include "host/widget_views.h"
#include "news_home.h"
#include "ui/corvel_ui_ids.h"
#include "ui/corvel_ui_plugin.h"
#include "ui/json_store.h"
#include "ui/news_fetch.h"
#include "ui/web_portal.h"

namespace {

using host::testing::HTTPAnswer;

constexpr int64 kTicksPerMillisecond = 10'000;

// Two releases newer than this one, and this one.
const std::string kNewsFeed = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>News</title>
<item><title>Release: Corvel 3.9 for InDesign 2024</title><description>Faster imports.</description></item>
<item><title>Release: Corvel 3.8.1</title><description>Fixes</description></item>
<item><title>Release: Corvel 3.7 for InDesign 2024</title><description>This one</description></item>
</channel></rss>)";
const std::string kNothingNewFeed = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>News</title>
<item><title>Release: Corvel 3.7 for InDesign 2024</title><description>This one</description></item>
</channel></rss>)";

HTTPAnswer Answer(int status, std::string body = {}) {
    HTTPAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

// The person at the screen: acts in the About box while it is open, then presses OK.
class InTheDialog final : public host::IScriptedUser {
public:
    explicit InTheDialog(std::function<void(host::DialogModel&)> act) : fAct(std::move(act)) {}
    ErrorCode OnModal(host::DialogModel& dialog) override {
        fAct(dialog);
        EXPECT_EQ(dialog.Ok(), "");
        return kSuccess;
    }
    host::AlertAnswer OnAlert(const host::AlertRecord&) override { return {}; }
    void OnModeless(host::DialogModel&) override {}
    void OnPoll() override {}
    std::optional<IDFile> OnOpenFile(const host::OpenFileDialogModel&, host::IOpenFileDialogUser&) override {
        return std::nullopt;
    }
    std::optional<host::SavedFile> OnSaveFile(const host::SaveFileDialogModel&) override {
        return std::nullopt;
    }

private:
    std::function<void(host::DialogModel&)> fAct;
};

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::testing::OverridePlugInVersion(kCorvelPluginID, CORVEL_VERSION);
        ASSERT_TRUE(GetPlugIn()->Load(GetExecutionContextSession()));
        SetNewsFeedURL(fServer.URL("/feed"));
        fPortal = InterfacePtr<IZqWebPortal>(QueryWebPortal());
        ASSERT_TRUE(fPortal);
    }
    void TearDown() override {
        host::SetScriptedUser(nullptr);
        fPortal = InterfacePtr<IZqWebPortal>();
        GetPlugIn()->Unload();
        SetNewsFeedURL({});
    }

    // Opens the About box and acts in it.
    void InAboutBox(std::function<void(host::DialogModel&)> act) {
        InTheDialog user(std::move(act));
        host::SetScriptedUser(&user);
        ASSERT_TRUE(host::HostMenu::Invoke(kZqAboutActionID));
        host::SetScriptedUser(nullptr);
    }

    // Idle turns over `ms` of the virtual clock; a fetch that runs is let finish first, so that
    // the check does not run out of time on a slow machine.
    void Idle(int64 ms) const {
        const int64 end = host::GetClock().CurrentTicks() + ms * kTicksPerMillisecond;
        while (host::GetClock().CurrentTicks() < end) {
            for (int i = 0; i < 3000 && FetchRunning(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const int64 next = host::IdleScheduler::NextDueTicks();
            if (next < 0 || next > end) {
                host::testing::AdvanceVirtualTime(end - host::GetClock().CurrentTicks());
                return;
            }
            if (next > host::GetClock().CurrentTicks())
                host::testing::AdvanceVirtualTime(next - host::GetClock().CurrentTicks());
            host::IdleScheduler::RunTurn();
        }
    }
    bool FetchRunning() const {
        const NewsTaskState state = GetNewsTaskStateForTesting(fPortal.get());
        return state.thread && !state.fetchFinished;
    }

    static IControlView* Widget(const host::DialogModel& dialog, WidgetID id) {
        InterfacePtr<IPanelControlData> panel(dialog.Dialog()->QueryPanel());
        InterfacePtr<IControlView> widget(panel->FindWidget(id, 9999), UseDefaultIID());
        EXPECT_TRUE(widget) << static_cast<uint32>(id);
        return widget.get();  // the dialog keeps it
    }
    static std::string Text(const host::DialogModel& dialog, WidgetID id) {
        InterfacePtr<ITextControlData> text(Widget(dialog, id), UseDefaultIID());
        return text ? text->GetString().GetUTF8String() : "";
    }
    static std::string Tip(const host::DialogModel& dialog) {
        InterfacePtr<ITip> tip(Widget(dialog, kZqAboutStatusWidgetID), UseDefaultIID());
        return tip ? tip->GetTipText({}).GetUTF8String() : "(no tip)";
    }
    static std::string Status(const host::DialogModel& dialog) {
        return Text(dialog, kZqAboutStatusWidgetID);
    }
    // Which of the two links shows.
    static std::string Links(const host::DialogModel& dialog) {
        return std::string(Widget(dialog, kZqAboutProductPageWidgetID)->IsVisible() ? "product" : "") +
               (Widget(dialog, kZqAboutInstallWidgetID)->IsVisible() ? "install" : "");
    }
    static int AboutRuns() {
        int runs = 0;
        for (const host::IdleRun& run : host::IdleScheduler::Runs())
            runs += run.name == "Corvel About" ? 1 : 0;
        return runs;
    }

    NewsHome fHome;
    host::testing::LoopbackHTTPServer fServer;
    InterfacePtr<IZqWebPortal> fPortal;
};

// The host line, a check started, and the ellipsis that grows from none to three dots and
// starts over for as long as the check has not broadcast; a check that fails never does, and
// the animation ends with the dialog.
TEST_F(AboutBoxTest, AnimatesUntilTheDialogClosesWhenTheCheckFails) {
    fServer.Answer("/feed", Answer(404));
    host::testing::SetApplicationBuild("7");
    int runsAtClose = 0;
    InAboutBox([&](host::DialogModel& dialog) {
        EXPECT_EQ(Text(dialog, kZqAboutHostWidgetID), "InDesign 19.0 7 macOS (Intel)");
        EXPECT_TRUE(GetNewsTaskStateForTesting(fPortal.get()).installed);
        EXPECT_EQ(Status(dialog), "Checking for a newer version...");
        EXPECT_EQ(Links(dialog), "product");
        std::vector<std::string> statuses;
        Idle(250);
        for (int step = 0; step < 5; ++step) {
            statuses.push_back(Status(dialog));
            Idle(500);
        }
        EXPECT_EQ(statuses, (std::vector<std::string>{
                                "Checking for a newer version", "Checking for a newer version.",
                                "Checking for a newer version..", "Checking for a newer version...",
                                "Checking for a newer version"}));
        Idle(10'000);  // the check has failed by now
        EXPECT_FALSE(GetNewsTaskStateForTesting(fPortal.get()).installed);
        EXPECT_EQ(fServer.RequestCount("/feed"), 1);
        EXPECT_EQ(Links(dialog), "product");
        EXPECT_EQ(Tip(dialog), "");
        runsAtClose = AboutRuns();
        EXPECT_GT(runsAtClose, 20);
    });
    Idle(5000);
    EXPECT_EQ(AboutRuns(), runsAtClose);
    EXPECT_EQ(host::IdleScheduler::InstalledCount(), 0);
}

// News arriving: the newest version as status, the download link alone, the summary as tip; the
// links open their pages. The check raises no version alert.
TEST_F(AboutBoxTest, ShowsTheNewestVersionOnceTheNewsArrived) {
    fServer.Answer("/feed", Answer(200, kNewsFeed));
    InAboutBox([&](host::DialogModel& dialog) {
        EXPECT_EQ(Tip(dialog), "");
        Idle(10'000);
        EXPECT_EQ(Status(dialog), "Corvel 3.9 is available.");
        EXPECT_EQ(Links(dialog), "install");
        EXPECT_EQ(Tip(dialog), "Faster imports.");
        EXPECT_NE(dialog.Click(kZqAboutProductPageWidgetID), "");
        EXPECT_EQ(dialog.Click(kZqAboutInstallWidgetID), "");
        EXPECT_EQ(dialog.VisibleTexts(), (std::vector<std::string>{
                                             "dialog 19706 \"About Corvel\"",
                                             "  0x1579F1 static-text \"Corvel 19.3.7 (Sep 30 2026)\"",
                                             "  0x1579F4 static-text \"InDesign 19.0 1 macOS (Intel)\"",
                                             "  0x1579F9 static-text \"Corvel 3.9 is available.\"",
                                             "  0x1579F9 tip \"Faster imports.\"",
                                             "  0x1579FA link \"Download the New Version\"",
                                         }));
    });
    EXPECT_EQ(host::testing::OpenedURLs(),
              std::vector<std::string>{"https://corvel.invalid/products/Corvel/#install"});
    Idle(10'000);
    EXPECT_TRUE(host::testing::RecordedAlerts().empty());
    InterfacePtr<ISubject> subject(fPortal.get(), UseDefaultIID());
    InterfacePtr<IObserver> observer(fPortal.get(), UseDefaultIID());
    EXPECT_FALSE(subject->IsAttached(observer.get(), IID_IZQWEBPORTAL, PMIID{IObserver::kDefaultIID}));
    // The version it showed counts as seen.
    EXPECT_FALSE(ZqNewsStore::HasUnseenNews());
}

// A feed without newer releases: up to date, with the product page.
TEST_F(AboutBoxTest, SaysUpToDateWhenTheFeedHasNothingNewer) {
    fServer.Answer("/feed", Answer(200, kNothingNewFeed));
    InAboutBox([&](host::DialogModel& dialog) {
        Idle(10'000);
        EXPECT_EQ(Status(dialog), "Corvel is up to date.");
        EXPECT_EQ(Links(dialog), "product");
        EXPECT_EQ(Tip(dialog), "");
        EXPECT_EQ(dialog.Click(kZqAboutProductPageWidgetID), "");
    });
    EXPECT_EQ(host::testing::OpenedURLs(),
              std::vector<std::string>{"https://corvel.invalid/products/Corvel"});
}

// The status text's colours, and the logo drawn at the screen's scale: loaded at that factor and
// scaled back by its inverse.
TEST_F(AboutBoxTest, DrawsItsStatusInFixedColoursAndItsLogoAtTheScreensScale) {
    fServer.Answer("/feed", Answer(404));
    InAboutBox([&](host::DialogModel& dialog) {
        InterfacePtr<IStaticTextView> status(Widget(dialog, kZqAboutStatusWidgetID), UseDefaultIID());
        ASSERT_TRUE(status);
        RealRGBColor text, disabled;
        status->GetTextColors(text, disabled);
        EXPECT_EQ(text, (RealRGBColor{0.8505882352941176, 0.5294117647058824, 0.39529411764705885}));
        EXPECT_EQ(disabled, (RealRGBColor{0.5, 0.5, 0.5}));

        const uint32 plugin = static_cast<uint32>(kCorvelUIPluginID);
        const struct {
            PMReal factor;  // 0: a port of no window
            std::string calls;
        } cases[] = {
            {2, "gsave\nconcat 0.5 0 0 0.5 0 0\npicture " + std::to_string(plugin) +
                    " 19706 128 128\ngrestore\n"},
            {0, "gsave\nconcat 1 0 0 1 0 0\npicture " + std::to_string(plugin) + " 19706 64 64\ngrestore\n"},
        };
        for (const auto& c : cases) {
            InterfacePtr<IGraphicsPort> port =
                c.factor > 0 ? host::NewWindowRecordingPort(c.factor) : host::NewRecordingPort();
            host::DrawWidget(Widget(dialog, WidgetID{kCorvelUIPrefix + 0xF0}), port.get());
            InterfacePtr<host::IPortRecording> recording(port.get(), UseDefaultIID());
            EXPECT_EQ(host::DescribeCalls(recording->GetCalls()), c.calls) << c.factor;
        }
    });
}

}  // namespace
