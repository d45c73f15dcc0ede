// corvel-host's news check as the README shows it, against the sample feed served on loopback.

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

TEST(NewsRun, KeepsTheSampleFeedsNewerReleasesAndAsksOnceAWeek) {
    host::testing::LoopbackHTTPServer server;
    host::testing::HTTPAnswer feed;
    feed.body = ReadWhole(SAMPLES "/news/feed.xml");
    server.Answer("/feed.xml", feed);
    HomeFolder home;
    ProgramRun run = RunProgram({"--news-url", server.URL("/feed.xml"), "--idle", "10"}, home.Root());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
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

    // Within the week the check is not due: no request.
    run = RunProgram({"--news-url", server.URL("/feed.xml"), "--idle", "10"}, home.Root());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(server.RequestCount("/feed.xml"), 1);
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
