// The version alert and the web-portal menu over news.json in a home of the test's own, and the
// pages and mail they open, as the URL log keeps them.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../news_tests/news_home.h"
#include "foundation/corvel_ids.h"
#include "host/actions.h"
#include "host/cmd_utils.h"
#include "host/scripted_user.h"
#include "host/session.h"
#include "host/testing/alerts.h"
#include "host/testing/dialogs.h"
#include "host/testing/plugin_list.h"
#include "host/testing/progress.h"
#include "host/testing/url_log.h"
#include "ui/corvel_ui_ids.h"
#include "ui/corvel_ui_plugin.h"
#include "ui/json_store.h"

namespace {

constexpr char kInstallPage[] = "https://corvel.invalid/products/Corvel/#install";

// A store whose version list holds the first `count` of four releases, newest first.
std::string StoreWith(int count, const std::string& firstSummary = "Faster imports.",
                      const std::string& shown = {}) {
    const char* const versions[] = {"4.1", "4.0", "3.9", "3.8"};
    std::string list;
    for (int n = 0; n < count; ++n)
        list += std::string(n ? "," : "") + "\"" + versions[n] + "\":{\"title\":\"Corvel " + versions[n] +
                "\",\"pubDate\":\"\",\"summary\":\"" + (n ? "Older" : firstSummary) + "\"}";
    return R"({"19":{"lastTime":1000,"lastVersion":"3.7",)" +
           (shown.empty() ? std::string() : "\"lastShownVersion\":\"" + shown + "\",") + "\"versionList\":{" +
           list + "}}}";
}

class WebPortalActions : public ::testing::Test {
protected:
    void SetUp() override {
        host::testing::OverridePlugInVersion(kCorvelPluginID, CORVEL_VERSION);
        ASSERT_TRUE(GetPlugIn()->Load(GetExecutionContextSession()));
    }
    void TearDown() override { host::SetScriptedUser(nullptr); }

    // Runs the command the notifier's observer schedules after a start-up check.
    static void RunVersionAlert() {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZqWebPortalVersionAlertCmdBoss));
        ASSERT_TRUE(command);
        CmdUtils::ProcessCommand(command.get());
    }
    static std::vector<host::testing::RecordedAlert> VersionAlerts() {
        std::vector<host::testing::RecordedAlert> alerts = host::testing::RecordedAlerts();
        std::erase_if(alerts, [](const auto& alert) { return alert.key != "1579wPAlrt"; });
        return alerts;
    }
    std::string LastShown() const {
        ZqNewsStore store;
        store.Open();
        const std::string shown(store.GetLastShownVersion());
        store.Close();
        return shown;
    }
    static host::MenuAction Action(const char* name) {
        const std::optional<host::MenuAction> action = host::HostMenu::Find(name);
        EXPECT_TRUE(action) << name;
        return action.value_or(host::MenuAction{});
    }

    NewsHome home;
};

// The newest version and its summary, then a note on how many more versions there are.
TEST_F(WebPortalActions, TheVersionAlertNamesTheNewestReleaseAndCountsTheOthers) {
    const struct {
        int releases;
        std::string summary;
        std::string text;
    } cases[] = {
        {1, "Faster imports.", "Corvel 4.1 is available: Faster imports.  "},
        {2, "Faster imports.", "Corvel 4.1 is available: Faster imports. There is 1 more new version."},
        {4, "Faster imports.", "Corvel 4.1 is available: Faster imports. There are 3 more new versions."},
        {2, "",
         "Corvel 4.1 is available: This release comes without a summary. There is 1 more new version."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        host::testing::ClearRecordedAlerts();
        host::testing::ClearOpenedURLs();
        home.WriteNews(StoreWith(c.releases, c.summary));
        RunVersionAlert();
        const std::vector<host::testing::RecordedAlert> alerts = VersionAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].text, c.text);
        EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Download", "Ignore"}));
        EXPECT_EQ(alerts[0].alertID, kZqWebPortalVersionAlertID);
        EXPECT_EQ(LastShown(), "4.1");
        // No answer from a user takes the default, the download.
        EXPECT_EQ(host::testing::OpenedURLs(), std::vector<std::string>{kInstallPage});
    }
}

// Download opens the install page, Ignore nothing; either way the version counts as shown and
// the next start-up's alert has nothing to show.
TEST_F(WebPortalActions, TheVersionAlertOpensTheDownloadOnlyForItsFirstButton) {
    for (const int16 button : {1, 2}) {
        SCOPED_TRACE(button);
        host::testing::ClearRecordedAlerts();
        host::testing::ClearOpenedURLs();
        home.WriteNews(StoreWith(2));
        host::testing::ScriptedUser user;
        user.Alert("1579wPAlrt", button);
        RunVersionAlert();
        RunVersionAlert();
        EXPECT_FALSE(user.FirstProblem());
        EXPECT_EQ(VersionAlerts().size(), 1u);
        EXPECT_EQ(host::testing::OpenedURLs(),
                  button == 1 ? std::vector<std::string>{kInstallPage} : std::vector<std::string>{});
        EXPECT_FALSE(ZqNewsStore::HasUnseenNews());
    }
}

// Nothing is shown when the user turned the alert off, when the newest version was shown (also
// by the menu's install entry), or without news.
TEST_F(WebPortalActions, TheVersionAlertStaysAwayWhenThereIsNothingToShow) {
    home.WriteNews(StoreWith(2));
    host::testing::SetDontShowAgain(kZqWebPortalVersionAlertID, true);
    RunVersionAlert();
    EXPECT_EQ(LastShown(), "");
    host::testing::SetDontShowAgain(kZqWebPortalVersionAlertID, false);

    home.WriteNews(StoreWith(2, "Faster imports.", "4.1"));
    RunVersionAlert();

    home.WriteNews(StoreWith(2));
    host::HostMenu::Update();
    EXPECT_EQ(LastShown(), "4.1");
    RunVersionAlert();

    home.WriteNews(StoreWith(0));
    RunVersionAlert();
    EXPECT_TRUE(VersionAlerts().empty());
    EXPECT_TRUE(host::testing::OpenedURLs().empty());
}

// The install entry names the newest version and is enabled only with news; exactly one of the
// news and install entries is held back while the host's user interface is suppressed.
TEST_F(WebPortalActions, TheInstallEntryFollowsTheStoredNews) {
    host::SetUISuppressed(true);
    for (const bool news : {false, true}) {
        SCOPED_TRACE(news);
        if (news)
            home.WriteNews(StoreWith(4));
        const host::MenuAction install = Action("web-install");
        EXPECT_EQ(install.state, news ? kEnabledAction : kDisabledAction);
        EXPECT_EQ(install.suppressed, !news);
        EXPECT_EQ(install.menuText.GetUTF8String(),
                  news ? "Download Corvel 4.1..." : "Download Corvel ^1...");
        EXPECT_EQ(Action("web-news").suppressed, news);
        EXPECT_TRUE(Action("web-learn").Enabled());
        EXPECT_TRUE(Action("web-support").Enabled());
    }
}

// Each page, and the support mail with its subject and body escaped.
TEST_F(WebPortalActions, TheMenuOpensThePagesAndTheSupportMail) {
    host::testing::SetSystemVersion(14, 61);
    for (const ActionID action :
         {kZqWebPortalLearnActionID, kZqWebPortalProductActionID, kZqWebPortalNewsActionID,
          kZqWebPortalInstallActionID, kZqWebPortalSupportActionID})
        ASSERT_TRUE(host::HostMenu::Invoke(action));
    host::testing::SetSystemVersion(14, 100);
    ASSERT_TRUE(host::HostMenu::Invoke(kZqWebPortalSupportActionID));
    const std::string body =
        "%2C%20InDesign%2019.0%201%2C%20Corvel%2019.3.7%20%28Sep%2030%202026%29%0A%0A%0A%3CPlease%20describe%"
        "20your%"
        "20support%20issue%20here%20and%20attach%20any%20related%20documents%20%28zipped%2C%20please%29%20to%"
        "20this%"
        "20email.%20Thanks%21%3E%0A";
    const std::string mail = "mailto:support@corvel.invalid?subject=Corvel%20Support%20&body=Mac%20OS%20X%20";
    EXPECT_EQ(host::testing::OpenedURLs(), (std::vector<std::string>{
                                               "https://corvel.invalid/products/Corvel/#learn",
                                               "https://corvel.invalid/products/Corvel",
                                               "https://corvel.invalid/products/Corvel/#news",
                                               kInstallPage,
                                               mail + "14.6.1" + body,
                                               mail + "14.10.0" + body,
                                           }));
}

}  // namespace
