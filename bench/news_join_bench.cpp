// How long an idle turn blocks the main thread while the news fetch stalls: a server on
// loopback accepts the request and never answers, and the notifier's idle task polls the fetch
// thread with its timed join. Prints the wall time of each polling turn (median and largest,
// in ms) and of the turns that only start the check.
//
//   news_join_bench [polls]   (11 when not given: every poll before the 60 s deadline)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/corvel_ids.h"
#include "foundation/host_objects.h"
#include "host/idle_scheduler.h"
#include "host/session.h"
#include "host/testing/clock.h"
#include "host/testing/http_server.h"
#include "host/testing/plugin_list.h"
#include "host/testing/reset.h"
#include "ui/corvel_ui_plugin.h"
#include "ui/news_fetch.h"
#include "ui/web_portal.h"

namespace {

double TurnMilliseconds() {
    if (const int64 next = host::IdleScheduler::NextDueTicks(); next > host::GetClock().CurrentTicks())
        host::testing::AdvanceVirtualTime(next - host::GetClock().CurrentTicks());
    const auto start = std::chrono::steady_clock::now();
    host::IdleScheduler::RunTurn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int polls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    host::testing::ResetStandIn();
    host::testing::OverridePlugInVersion(kCorvelPluginID, "bench");
    host::testing::OverridePlugInVersion(kCorvelUIPluginID, "bench");
    if (!GetPlugIn()->Load(GetExecutionContextSession())) {
        std::fprintf(stderr, "news_join_bench: the UI plug-in did not load\n");
        return 1;
    }
    host::testing::LoopbackHTTPServer server;
    host::testing::HTTPAnswer stalled;
    stalled.stall = true;
    server.Answer("/feed", stalled);
    SetNewsFeedURL(server.URL("/feed"));
    {
        InterfacePtr<IZqWebPortal> portal(static_cast<IZqWebPortal*>(
            QueryServiceInterface(kZqWebPortalService, kZqWebPortalProviderBoss, IID_IZQWEBPORTAL)));
        portal->CheckNow();
    }
    std::vector<double> start = {TurnMilliseconds(), TurnMilliseconds()};  // packet, then thread
    std::vector<double> turns;
    for (int n = 0; n < polls && host::IdleScheduler::InstalledCount() > 0; ++n)
        turns.push_back(TurnMilliseconds());
    GetPlugIn()->Unload();
    if (turns.empty()) {
        std::fprintf(stderr, "news_join_bench: the check ended before it was polled\n");
        return 1;
    }
    std::sort(turns.begin(), turns.end());
    std::printf(
        "news join: %zu polling turns of a stalled fetch: median %.1f ms, largest %.1f ms "
        "(timed join asked: 100 ms); starting turns %.1f ms and %.1f ms\n",
        turns.size(), turns[turns.size() / 2], turns.back(), start[0], start[1]);
    return 0;
}
