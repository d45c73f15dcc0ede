#pragma once
// The transfer of the news feed on a worker thread. A fetch is shared by its thread and the
// idle task that polls it, and whichever lets go last frees it. A fetch can be stopped: libcurl
// asks its flag while it works, and a task that gives up on a running fetch sets it and hands
// the thread to the plug-in, which joins every such thread before it unloads.

#include <atomic>
#include <memory>
#include <string>

#include "host/ids.h"

namespace boost {
class thread;
}

// What the fetch thread fills: libcurl's result (55 until the transfer ran), the HTTP status
// (404 until read), libcurl's proxy error, Retry-After in seconds for a status of 300 or more
// (at most kNewsMaxRetryAfter), and the body.
struct zqnews_curl_packet_t {
    int32 curlResult = 55;
    int64 responseCode = 404;
    int64 proxyError = 0;
    int64 retryAfter = 0;
    std::string body;
};

// The largest Retry-After taken, so that its milliseconds fit the task's 32-bit delay.
constexpr int64 kNewsMaxRetryAfter = 2'147'483;
// The largest body kept; past it the transfer fails.
constexpr std::size_t kNewsMaxBodyBytes = 4 * 1024 * 1024;
constexpr long kNewsMaxRedirects = 5;

struct NewsFetch {
    zqnews_curl_packet_t packet;
    std::atomic<bool> stop{false};
    // Set by the thread as its last act.
    std::atomic<bool> finished{false};
    // Why libcurl could not be opened, when it could not: the fetch then asked nothing.
    std::string libraryProblem;
    // Taken from the settings on the main thread when the fetch is made.
    std::string url;
    long connectTimeoutMs = 60'000;
};

// A new fetch of the feed at the configured address.
std::shared_ptr<NewsFetch> MakeNewsFetch();
// Starts the thread on the fetch; null when it cannot start.
std::unique_ptr<boost::thread> StartNewsFetchThread(const std::shared_ptr<NewsFetch>& fetch);
// The thread's work: one transfer into the packet. Nothing leaves it.
void FetchNews(NewsFetch& fetch) noexcept;
// Waits up to `ms` for the thread to end; true when it has ended.
bool JoinNewsFetchFor(boost::thread& thread, int64 ms);
// Lets go of a thread that may still run: sets its stop flag and keeps it to be joined.
void AbandonNewsFetch(std::unique_ptr<boost::thread> thread, const std::shared_ptr<NewsFetch>& fetch);
// Stops and joins every abandoned fetch (the plug-in unloads).
void StopAbandonedNewsFetches();
// Abandoned fetches whose thread was not joined yet.
int32 AbandonedNewsFetchCount();

// The feed's address: what was set, else the host program's launch setting "news-url", else
// the built-in one. Any http or https address may be named; setting an empty one unsets it.
void SetNewsFeedURL(std::string url);
std::string NewsFeedURL();
// libcurl's connect time-out for later fetches; 0 restores 60 s.
void SetNewsConnectTimeoutForTesting(long ms);
// Called with the milliseconds of every timed join the task asks for (null: none).
void SetNewsJoinRecorderForTesting(void (*recorder)(int64 ms));
