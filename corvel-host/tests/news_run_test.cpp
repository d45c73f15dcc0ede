// corvel-host's news check as the guide shows it (docs/news.md), against the sample feed served on loopback.

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "host/testing/http_server.h"
#include "host/testing/temp_folder.h"
#include "program_run.h"

namespace {

// HOME for the runs of one test, put back afterwards.
class HomeFolder {
public:
    HomeFolder() {
        if (const char* home = std::getenv("HOME"))
            fPrevious = home;
        ::setenv("HOME", fFolder.Root().c_str(), 1);
    }
    ~HomeFolder() {
        if (fPrevious)
            ::setenv("HOME", fPrevious->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    std::filesystem::path News() const { return fFolder.Path(".local/share/Zq Software/Corvel/news.json"); }
    std::filesystem::path Root() const { return fFolder.Root(); }

private:
    host::testing::TempFolder fFolder;
    std::optional<std::string> fPrevious;
};

constexpr char kInstallPage[] = "open: https://corvel.invalid/products/Corvel/#install\n";

// The sample feed on loopback.
class SampleFeed {
public:
    SampleFeed() {
        host::testing::HTTPAnswer feed;
        feed.body = ReadWhole(SAMPLES "/news/feed.xml");
        fServer.Answer("/feed.xml", feed);
    }
    std::string URL() const { return fServer.URL("/feed.xml"); }
    int Requests() const { return fServer.RequestCount("/feed.xml"); }

private:
    host::testing::LoopbackHTTPServer fServer;
};

// The first run stores the news and shows the version alert, which news.answers answers with
// the download.
TEST(NewsRun, KeepsTheSampleFeedsNewerReleasesAndAsksOnceAWeek) {
    SampleFeed server;
    HomeFolder home;
    const std::vector<std::string> firstRun = {
        "--news-url", server.URL(), "--answers", SAMPLES "/news/news.answers", "--idle", "10"};
    ProgramRun run = RunProgram(firstRun, home.Root());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, kInstallPage);
    EXPECT_NE(run.errors.find("corvel-host: warning: Corvel 3.9 is available: "), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(" There is 1 more new version.\n"), std::string::npos) << run.errors;
    const auto news = nlohmann::ordered_json::parse(ReadWhole(home.News()));
    const auto& section = news["19"];
    EXPECT_EQ(section["lastVersion"], "3.7");
    EXPECT_TRUE(section["lastTime"].is_number_unsigned());
    std::vector<std::string> versions;
    for (const auto& [version, release] : section["versionList"].items())
        versions.push_back(version);
    EXPECT_EQ(versions, (std::vector<std::string>{"3.9", "3.8.1"}));
    EXPECT_EQ(section["versionList"]["3.8.1"]["summary"],
              "Fixes running headers on master pages & an *overset* prototype.");

    // Within the week the check is not due: no request, and no alert.
    run = RunProgram({"--news-url", server.URL(), "--idle", "10"}, home.Root());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(run.output, "");
}

// The guide's second run: the download page, the support mail and the About box, whose own
// check finds the news; with the feed server gone its status keeps checking.
TEST(NewsRun, OpensTheWebPortalsPagesAndTheAboutBox) {
    HomeFolder home;
    std::string feedURL;
    {
        SampleFeed server;
        feedURL = server.URL();
        ASSERT_EQ(
            RunProgram({"--news-url", feedURL, "--answers", SAMPLES "/news/news.answers", "--idle", "10"},
                       home.Root())
                .exitCode,
            0);
        const ProgramRun run =
            RunProgram({"--news-url", feedURL, "--answers", SAMPLES "/news/about.answers", "action",
                        "web-install", "action", "web-support", "action", "about"},
                       home.Root());
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(server.Requests(), 2);
        const std::string support =
            "open: "
            "mailto:support@corvel.invalid?subject=Corvel%20Support%20&body=Mac%20OS%20X%2010.15.7%2C%"
            "20InDesign%2019.0%201%2C%20Corvel%2019.3.7%20%28Sep%2030%202026%29%0A%0A%0A%3CPlease%20describe%"
            "20your%20support%20issue%20here%20and%20attach%20any%20related%20documents%20%28zipped%2C%"
            "20please%29%20to%20this%20email.%20Thanks%21%3E%0A\n";
        EXPECT_EQ(run.output, std::string(kInstallPage) + "action: web-install\n" + support +
                                  "action: web-support\n"
                                  "dialog 19706 \"About Corvel\"\n"
                                  "  0x1579F1 static-text \"Corvel 19.3.7 (Sep 30 2026)\"\n"
                                  "  0x1579F4 static-text \"InDesign 19.0 1 macOS (Intel)\"\n"
                                  "  0x1579F9 static-text \"Corvel 3.9 is available.\"\n"
                                  "  0x1579F9 tip \"**Faster** workbook imports and `ZQDI` from scripts.\"\n"
                                  "  0x1579FA link \"Download the New Version\"\n"
                                  "action: about\n");
        // The host program never suppresses its user interface, so the news page stays on offer.
        const ProgramRun news = RunProgram({"--news-url", feedURL, "action", "web-news"}, home.Root());
        EXPECT_EQ(news.exitCode, 0) << news.errors;
        EXPECT_NE(news.output.find("#news\naction: web-news\n"), std::string::npos) << news.output;
    }
    const ProgramRun run = RunProgram(
        {"--news-url", feedURL, "--answers", SAMPLES "/news/about.answers", "action", "about"}, home.Root());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("  0x1579F9 static-text \"Checking for a newer version"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  0x1579F2 link \"Corvel on the Web\"\n"), std::string::npos) << run.output;
}

// Without --news-url the feed's address names no machine, and without --idle the check never
// runs: either way nothing is stored.
TEST(NewsRun, AsksNoOneWithoutAnAddressOrIdleTime) {
    host::testing::LoopbackHTTPServer server;
    HomeFolder home;
    ProgramRun run = RunProgram({"--idle", "5"}, home.Root());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    run = RunProgram({"--news-url", server.URL("/feed.xml")}, home.Root());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(home.News()));
    EXPECT_EQ(server.RequestCount("/feed.xml"), 0);
}

}  // namespace
