#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/corvel_ids.h"
#include "foundation/curl_library.h"
#include "foundation/download_support.h"
#include "host/clock.h"
#include "host/idle_scheduler.h"
#include "host/session.h"
#include "host/startup_services.h"
#include "host/subject.h"
#include "host/testing/alerts.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/clock.h"
#include "host/testing/http_server.h"
#include "host/testing/plugin_list.h"
#include "news_home.h"
#include "ui/corvel_ui_plugin.h"
#include "ui/json_store.h"
#include "ui/news_fetch.h"
#include "ui/web_portal.h"

namespace {

using host::testing::HTTPAnswer;

constexpr int64 kTicksPerSecond = 10'000'000;

IDTime At(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second) {
    IDTime time;
    EXPECT_TRUE(time.SetTime(year, month, day, hour, minute, second));
    return time;
}

int64 Now() { return host::GetClock().CurrentTicks(); }

const std::string kFeed = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>News</title>
<item><title>Release: Corvel 3.9 for InDesign 2024</title><pubDate>Wed, 01 Oct 2025 08:00:00 +0000</pubDate>
<description><![CDATA[<strong>Faster</strong> imports. Update today.]]></description></item>
<item><title>Release: Corvel 3.8.1</title><description>Fixes</description></item>
<item><title>Release: Corvel 3.7 for InDesign 2024</title><description>This one</description></item>
<item><title>Release: Corvel 4.0 for InDesign 2023</title><description>Older host</description></item>
</channel></rss>)";
const std::string kFeedList =
    R"({"3.9":{"title":"Corvel 3.9 for InDesign 2024","pubDate":"01 Oct 2025","summary":"**Faster** imports."},)"
    R"("3.8.1":{"title":"Corvel 3.8.1","pubDate":"","summary":"Fixes"}})";
// A store from an earlier check: an old lastTime and one release.
const std::string kOldStore =
    R"({"18":{"x":1},"19":{"lastTime":1000,"lastVersion":"3.7","versionList":{"3.8":{"title":"Corvel 3.8","pubDate":"","summary":""}}}})";

HTTPAnswer Answer(int status, std::string body = {}) {
    HTTPAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

HTTPAnswer RetryAfter(int status, std::string seconds) {
    HTTPAnswer answer = Answer(status);
    answer.headers.emplace_back("Retry-After", std::move(seconds));
    return answer;
}

// The feed's head and its first bytes, then the connection closes.
HTTPAnswer CutShort(std::size_t bytes) {
    HTTPAnswer answer = Answer(200, kFeed);
    answer.closeAfterBodyBytes = bytes;
    return answer;
}

HTTPAnswer Delayed(int ms) {
    HTTPAnswer answer = Answer(200, kFeed);
    answer.delay = std::chrono::milliseconds(ms);
    return answer;
}

// The request is read and never answered.
HTTPAnswer Stalled() {
    HTTPAnswer answer;
    answer.stall = true;
    return answer;
}

// The head and 16 bytes of the body, then nothing for ten minutes.
HTTPAnswer StalledInTheBody() {
    HTTPAnswer answer = Answer(200, kFeed);
    answer.pieceSize = 16;
    answer.pause = std::chrono::minutes(10);
    return answer;
}

std::vector<int64> gJoins;

// The UI plug-in loaded beside a core of its version, a home of the test's own and a feed
// server on loopback that the notifier asks.
class NewsNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        gJoins.clear();
        host::testing::OverridePlugInVersion(kCorvelPluginID, CORVEL_VERSION);
        ASSERT_TRUE(GetPlugIn()->Load(GetExecutionContextSession()));
        SetNewsFeedURL(fServer.URL("/feed"));
        SetNewsJoinRecorderForTesting([](int64 ms) { gJoins.push_back(ms); });
        fPortal = InterfacePtr<IZqWebPortal>(QueryWebPortal());
        ASSERT_TRUE(fPortal);
    }
    void TearDown() override {
        fPortal = InterfacePtr<IZqWebPortal>();
        GetPlugIn()->Unload();
        EXPECT_EQ(AbandonedNewsFetchCount(), 0);
        SetNewsFeedURL({});
        SetNewsConnectTimeoutForTesting(0);
        SetNewsJoinRecorderForTesting(nullptr);
    }

    NewsTaskState State() const { return GetNewsTaskStateForTesting(fPortal.get()); }

    // Waits in real time for a running fetch of the task to end.
    void WaitForFetch() const {
        for (int i = 0; i < 6000; ++i) {
            const NewsTaskState state = State();
            if (!state.thread || state.fetchFinished)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the fetch did not end";
    }
    // Idle turns, the virtual clock moved to each next due time, until no task is left or
    // `turns` ran. With `settle` the clock waits for a running fetch to end before it moves,
    // so that the check does not run out of time on a slow machine.
    void RunIdle(bool settle = true, int turns = 200) const {
        for (int turn = 0; turn < turns && host::IdleScheduler::InstalledCount() > 0; ++turn) {
            if (settle)
                WaitForFetch();
            if (const int64 next = host::IdleScheduler::NextDueTicks(); next > Now())
                host::testing::AdvanceVirtualTime(next - Now());
            host::IdleScheduler::RunTurn();
        }
    }
    // The answers of the notifier's task, in order.
    static std::vector<int32> Answers() {
        std::vector<int32> answers;
        for (const host::IdleRun& run : host::IdleScheduler::Runs()) {
            if (run.name == "Corvel News")
                answers.push_back(run.answer);
        }
        return answers;
    }
    std::string StoredList() const {
        ZqNewsStore store;
        store.Open();
        std::string list;
        EXPECT_TRUE(store.GetVersionList().Serialize(list));
        store.Close();
        return list;
    }
    uint64 StoredLastTime() const {
        ZqNewsStore store;
        store.Open();
        const uint64 lastTime = store.GetLastTime();
        store.Close();
        return lastTime;
    }
    bool ObserverAttached() const {
        InterfacePtr<ISubject> subject(fPortal.get(), UseDefaultIID());
        InterfacePtr<IObserver> observer(fPortal.get(), UseDefaultIID());
        return subject->IsAttached(observer.get(), IID_IZQWEBPORTAL, PMIID{IObserver::kDefaultIID});
    }
    // As the start-up check does it: the observer attached, then the check started.
    void StartCheck() const {
        InterfacePtr<IObserver> observer(fPortal.get(), UseDefaultIID());
        observer->AutoAttach();
        fPortal->CheckNow();
    }
    static int NewsBroadcasts() {
        int count = 0;
        for (const host::testing::Broadcast& broadcast : host::testing::BroadcastLog())
            count += broadcast.change == kZqWebPortalNewsMessage ? 1 : 0;
        return count;
    }

    NewsHome fHome;
    host::testing::LoopbackHTTPServer fServer;
    InterfacePtr<IZqWebPortal> fPortal;
};

// The installed libcurl initialises itself safely from any thread; each plug-in keeps its own
// guard around it.
TEST(NewsFetch, TheInstalledLibcurlInitialisesThreadSafely) {
    EXPECT_TRUE(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_THREADSAFE);
}

TEST_F(NewsNotifierTest, DecidesWhenTheNextCheckIsDue) {
    const int64 sunday = At(2026, 1, 4, 22, 30, 0).GetTime();
    const int64 monday = At(2026, 1, 5, 3, 0, 0).GetTime();
    const int64 nextMonday = At(2026, 1, 5, 6, 1, 0).GetTime();
    const int64 mondayAfter = At(2026, 1, 12, 6, 1, 0).GetTime();
    const auto store = [](int64 lastTime, const char* version) {
        return R"({"19":{"lastTime":)" + std::to_string(lastTime) + R"(,"lastVersion":")" + version + "\"}}";
    };
    struct Case {
        const char* name;
        std::optional<std::string> file;
        int64 now;
        bool due;
    };
    const Case cases[] = {
        {"no store", std::nullopt, sunday, true},
        {"unreadable store", "{", sunday, true},
        {"no lastTime", R"({"19":{"lastVersion":"3.7"}})", sunday, true},
        {"another lastVersion", store(sunday, "3.6"), sunday + 1, true},
        {"Sunday, a second before", store(sunday, "3.7"), nextMonday - kTicksPerSecond, false},
        {"Sunday, at 06:01:00", store(sunday, "3.7"), nextMonday, true},
        {"Monday, the same day later", store(monday, "3.7"), nextMonday, false},
        {"Monday, a second before a week on", store(monday, "3.7"), mondayAfter - kTicksPerSecond, false},
        {"Monday, a week on", store(monday, "3.7"), mondayAfter, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(fHome.NewsPath());
        if (c.file)
            fHome.WriteNews(*c.file);
        EXPECT_EQ(IsNewsCheckDue(static_cast<uint64>(c.now)), c.due);
    }
    // The day numbers behind the cases: Sunday is 6 mod 7, Monday 0.
    constexpr int64 kDay = 86'400 * kTicksPerSecond;
    EXPECT_EQ(sunday / kDay % 7, 6);
    EXPECT_EQ(monday / kDay % 7, 0);
}

// The start-up service checks only when one is due, with the observer that raises the alert.
TEST_F(NewsNotifierTest, StartsACheckAtStartUpOnlyWhenDue) {
    fServer.Answer("/feed", Answer(200, kFeed));
    fHome.WriteNews(R"({"19":{"lastTime":)" + std::to_string(Now()) + R"(,"lastVersion":"3.7"}})");
    host::RunStartupServices();
    EXPECT_EQ(host::IdleScheduler::InstalledCount(), 0);

    std::filesystem::remove(fHome.NewsPath());
    host::RunStartupServices();
    EXPECT_EQ(host::IdleScheduler::InstalledCount(), 1);
    RunIdle();
    EXPECT_EQ(fServer.RequestCount("/feed"), 1);
    ASSERT_EQ(NewsBroadcasts(), 1);
    for (const host::testing::Broadcast& broadcast : host::testing::BroadcastLog()) {
        if (broadcast.change == kZqWebPortalNewsMessage) {
            EXPECT_EQ(broadcast.subjectClass, kZqWebPortalProviderBoss);
            EXPECT_EQ(broadcast.protocol, IID_IZQWEBPORTAL);
            EXPECT_EQ(broadcast.observersTold, 1);
        }
    }
    EXPECT_EQ(StoredList(), kFeedList);
}

TEST_F(NewsNotifierTest, ASuccessfulCheckStoresBroadcastsAndEnds) {
    fServer.Answer("/feed", Answer(200, kFeed));
    fHome.WriteNews(kOldStore);
    StartCheck();
    EXPECT_TRUE(ObserverAttached());
    RunIdle();
    EXPECT_EQ(Answers(), (std::vector<int32>{-3, 3000, 5000}));
    EXPECT_EQ(StoredLastTime(), static_cast<uint64>(host::IdleScheduler::Runs().back().ticks));
    EXPECT_EQ(StoredList(), kFeedList);
    EXPECT_NE(fHome.ReadNews().find(R"("18":{"x":1})"), std::string::npos);
    EXPECT_EQ(NewsBroadcasts(), 1);
    EXPECT_FALSE(ObserverAttached());
    const NewsTaskState state = State();
    EXPECT_FALSE(state.installed);
    EXPECT_FALSE(state.thread || state.packet);
    EXPECT_EQ(state.deadline, ~uint64{0});
    EXPECT_EQ(gJoins, std::vector<int64>{100});
}

// How each answer ends the check: what is stored, and that the task and its observer let go.
TEST_F(NewsNotifierTest, EndsTheCheckByTheAnswer) {
    const std::string kOldList = R"({"3.8":{"title":"Corvel 3.8","pubDate":"","summary":""}})";
    fServer.Answer("/elsewhere", Answer(200, kFeed));
    struct Case {
        const char* name;
        HTTPAnswer answer;
        bool stored;       // lastTime and lastVersion written
        std::string list;  // the versionList afterwards
        int requests;
        bool loop = false;  // the answer redirects to the feed's own address
    };
    const Case cases[] = {
        {"feed", Answer(200, kFeed), true, kFeedList, 1},
        {"empty body", Answer(200, ""), true, kOldList, 1},
        {"not XML", Answer(200, "{\"json\":1}"), true, kOldList, 1},
        {"no qualifying release", Answer(200, "<?xml version=\"1.0\"?><rss><channel></channel></rss>"), true,
         "null", 1},
        {"404", Answer(404, kFeed), false, kOldList, 1},
        {"503 without Retry-After", Answer(503), false, kOldList, 1},
        {"body over the cap", Answer(200, std::string(kNewsMaxBodyBytes + 1, 'x')), false, kOldList, 1},
        {"body at the cap", Answer(200, std::string(kNewsMaxBodyBytes, 'x')), true, kOldList, 1},
        {"body cut short", CutShort(10), false, kOldList, 1},
        {"redirect loop", {}, false, kOldList, 6, true},
        {"redirect to http beside an http feed", host::testing::Redirect(301, fServer.URL("/elsewhere")),
         true, kFeedList, 1},
        {"redirect to another scheme", host::testing::Redirect(302, "file:///etc/hostname"), false, kOldList,
         1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = "/case" + std::to_string(++n);
        fServer.Answer(target, c.loop ? host::testing::Redirect(302, fServer.URL(target)) : c.answer);
        SetNewsFeedURL(fServer.URL(target));
        fHome.WriteNews(kOldStore);
        host::testing::ClearBroadcastLog();
        StartCheck();
        RunIdle();
        EXPECT_EQ(StoredLastTime() != 1000, c.stored);
        EXPECT_EQ(StoredList(), c.list);
        EXPECT_EQ(fServer.RequestCount(target), c.requests);
        EXPECT_EQ(NewsBroadcasts(), c.stored ? 1 : 0);
        EXPECT_FALSE(ObserverAttached());
        EXPECT_FALSE(State().installed);
    }
}

// Retry-After: the next call after that many seconds, a deadline 60 s past it, and at most five
// retries; a value beyond what a 32-bit delay holds is clamped.
TEST_F(NewsNotifierTest, RetriesAfterRetryAfterFiveTimesAtMost) {
    fServer.Answer("/feed", RetryAfter(503, "120"));
    fPortal->CheckNow();
    RunIdle(true, 3);  // packet, thread, answer
    const int64 handled = host::IdleScheduler::Runs().back().ticks;
    EXPECT_EQ(Answers(), (std::vector<int32>{-3, 3000, 120'000}));
    NewsTaskState state = State();
    EXPECT_TRUE(state.installed);
    EXPECT_FALSE(state.thread || state.packet);
    EXPECT_EQ(state.retryCount, 1);
    EXPECT_EQ(state.deadline, static_cast<uint64>(handled + 180 * kTicksPerSecond));
    EXPECT_EQ(host::IdleScheduler::NextDueTicks(), handled + 120 * kTicksPerSecond);
    RunIdle();
    EXPECT_EQ(fServer.RequestCount("/feed"), 6);
    const std::vector<int32> once = {-3, 3000, 120'000};
    std::vector<int32> expected;
    for (int i = 0; i < 5; ++i)
        expected.insert(expected.end(), once.begin(), once.end());
    expected.insert(expected.end(), {-3, 3000, 5000});
    EXPECT_EQ(Answers(), expected);
    EXPECT_FALSE(State().installed);
    EXPECT_EQ(StoredLastTime(), ~uint64{0});

    fServer.Answer("/feed", RetryAfter(429, "99999999999"));
    fPortal->CheckNow();
    RunIdle(true, 3);
    EXPECT_EQ(Answers().back(), 2'147'483'000);
    EXPECT_EQ(host::IdleScheduler::NextDueTicks(), Now() + 2'147'483 * kTicksPerSecond);
}

// A server that accepts and never answers, or stalls in the body: each poll joins for 100 ms,
// the check gives up at its deadline and the stop flag ends the transfer.
TEST_F(NewsNotifierTest, GivesUpOnAStalledFetchAtTheDeadline) {
    fServer.Answer("/stall", Stalled());
    fServer.Answer("/slow", StalledInTheBody());
    for (const char* target : {"/stall", "/slow"}) {
        SCOPED_TRACE(target);
        gJoins.clear();
        SetNewsFeedURL(fServer.URL(target));
        fHome.WriteNews(kOldStore);
        StartCheck();
        RunIdle(false);
        // Polls at 3 s, then every 5 s; the one at 63 s is past the 60 s deadline.
        EXPECT_EQ(gJoins, std::vector<int64>(13, 100));
        EXPECT_FALSE(State().installed);
        EXPECT_FALSE(ObserverAttached());
        EXPECT_EQ(StoredLastTime(), 1000u);
        for (int i = 0; i < 3000 && AbandonedNewsFetchCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(AbandonedNewsFetchCount(), 0);
    }
}

// A port that never accepts: libcurl's connect time-out ends the check before the deadline.
TEST_F(NewsNotifierTest, EndsWhenTheConnectTimesOut) {
    host::testing::UnansweredPort port;
    SetNewsConnectTimeoutForTesting(200);
    SetNewsFeedURL(port.URL("/feed"));
    const int64 start = Now();
    StartCheck();
    RunIdle();
    EXPECT_FALSE(State().installed);
    EXPECT_LT(Now() - start, 60 * kTicksPerSecond);
    EXPECT_FALSE(fHome.NewsExists());
}

// The built-in address names no machine: the check fails without asking anyone.
TEST_F(NewsNotifierTest, AskNoMachineUnderInvalid) {
    SetNewsFeedURL({});
    EXPECT_EQ(NewsFeedURL(), "https://corvel.invalid/category/news/Corvel/feed/");
    StartCheck();
    RunIdle();
    EXPECT_FALSE(State().installed);
    EXPECT_FALSE(fHome.NewsExists());
    SetNewsFeedURL("http://feeds.Corvel.INVALID./x");
    StartCheck();
    RunIdle();
    EXPECT_FALSE(fHome.NewsExists());
}

// Without libcurl the check asks nothing and says why, once however many checks follow; once
// libcurl can be opened, the next check goes on.
TEST_F(NewsNotifierTest, SaysOnceThatItCannotCheckWithoutLibcurl) {
    UnloadCURL();
    ReplaceCURLLibraryName("libcorvel-missing-curl.so");
    host::testing::ClearRecordedAlerts();
    StartCheck();
    RunIdle();
    fPortal->CheckNow();
    RunIdle();
    ReplaceCURLLibraryName(nullptr);
    const std::vector<host::testing::RecordedAlert> alerts = host::testing::RecordedAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].kind, host::testing::AlertKind::kWarning);
    EXPECT_EQ(
        alerts[0].text,
        "Corvel cannot check for news of new versions. Could not load libcurl (libcorvel-missing-curl.so: "
        "cannot open shared object file: No such file or directory).");
    EXPECT_EQ(fServer.RequestCount("/feed"), 0);
    EXPECT_FALSE(State().installed);
    fServer.Answer("/feed", Answer(200, kFeed));
    fPortal->CheckNow();
    RunIdle();
    EXPECT_EQ(fServer.RequestCount("/feed"), 1);
    EXPECT_EQ(StoredList(), kFeedList);
    EXPECT_EQ(host::testing::RecordedAlerts().size(), 1u);
}

// A second CheckNow while a fetch runs resets the count and the deadline; the fetch goes on.
TEST_F(NewsNotifierTest, CheckNowDuringACheckLetsTheFetchGoOn) {
    fServer.Answer("/feed", Delayed(300));
    fPortal->CheckNow();
    RunIdle(false, 2);
    ASSERT_TRUE(State().thread);
    host::testing::AdvanceVirtualTime(30 * kTicksPerSecond);
    fPortal->CheckNow();
    const NewsTaskState state = State();
    EXPECT_TRUE(state.thread);
    EXPECT_EQ(state.retryCount, 0);
    EXPECT_EQ(state.deadline, static_cast<uint64>(Now() + 60 * kTicksPerSecond));
    RunIdle();
    EXPECT_EQ(fServer.RequestCount("/feed"), 1);
    EXPECT_EQ(StoredList(), kFeedList);
}

// Unloading while a fetch runs stops and joins it: no thread outlives the plug-in.
TEST_F(NewsNotifierTest, UnloadStopsAndJoinsARunningFetch) {
    fServer.Answer("/feed", Stalled());
    StartCheck();
    RunIdle(false, 2);
    ASSERT_TRUE(State().thread);
    // The server holds the request: only the stop flag ends the transfer.
    for (int i = 0; i < 3000 && fServer.RequestCount("/feed") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(fServer.RequestCount("/feed"), 1);
    fPortal = InterfacePtr<IZqWebPortal>();
    GetPlugIn()->Unload();
    EXPECT_EQ(AbandonedNewsFetchCount(), 0);
    EXPECT_EQ(host::IdleScheduler::InstalledCount(), 0);
}

TEST_F(NewsNotifierTest, AnswersWhatTheStoreHolds) {
    std::vector<NewsEntry> list = {{"x", "y", "z"}};
    EXPECT_FALSE(fPortal->HasNews());
    EXPECT_TRUE(fPortal->GetLatestVersion().IsEmpty());
    EXPECT_TRUE(fPortal->GetNewsList(&list).IsEmpty());
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(fHome.NewsExists());

    fHome.WriteNews(
        R"({"19":{"versionList":{"3.9":{"pubDate":"1 Oct 2025","summary":""},"3.8":{"summary":"Fixes \u00e9"}}}})");
    EXPECT_TRUE(fPortal->HasNews());
    EXPECT_TRUE(ZqNewsStore::HasUnseenNews());
    EXPECT_EQ(fPortal->GetLatestVersion().GetUTF8String(), "3.9");
    EXPECT_FALSE(ZqNewsStore::HasUnseenNews());
    EXPECT_NE(fHome.ReadNews().find(R"("lastShownVersion":"3.9")"), std::string::npos);
    const PMString summary = fPortal->GetNewsList(&list);
    EXPECT_EQ(summary.GetUTF8String(), "1579wPNoSum");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].version, "3.9");
    EXPECT_EQ(list[0].pubDate, "1 Oct 2025");
    EXPECT_EQ(list[1].version, "3.8");
    EXPECT_EQ(list[1].pubDate, "");
    EXPECT_EQ(list[1].summary, "Fixes \xC3\xA9");
    EXPECT_EQ(fPortal->GetNewsList(nullptr).GetUTF8String(), "1579wPNoSum");

    fHome.WriteNews(R"({"19":{"versionList":{}}})");
    EXPECT_FALSE(fPortal->HasNews());
    fHome.WriteNews(R"({"19":{"versionList":{"3.9":{}}})");  // unreadable
    EXPECT_FALSE(fPortal->HasNews());
}

}  // namespace
