/*
 * Downloads the news feed on a background thread and looks after threads whose caller has stopped
 * waiting. A caller makes a NewsFetch, starts its thread, then polls with JoinNewsFetchFor and
 * reads the packet once the join succeeds. The caller and the thread share ownership of the
 * NewsFetch, so either may let go first. A caller that gives up passes the pair to
 * AbandonNewsFetch, which sets the stop flag and keeps the thread in a list until it can be
 * joined. That list and the settings have no lock, so they belong to one thread.
 */
#include "ui/news_fetch.h"

#include <algorithm>
#include <boost/thread/thread.hpp>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/ascii.h"
#include "foundation/curl_library.h"
#include "foundation/download_support.h"
#include "host/launch_settings.h"
#include "news/corvel_release.h"

namespace {

constexpr long kDefaultConnectTimeoutMs = 60'000;

// Main-thread settings.
std::string gFeedURL;
long gConnectTimeoutMs = kDefaultConnectTimeoutMs;
void (*gJoinRecorder)(int64) = nullptr;

// The running thread holds its own share of the fetch; the share here lets
// StopAbandonedNewsFetches reach the stop flag.
struct Abandoned {
    std::unique_ptr<boost::thread> thread;
    std::shared_ptr<NewsFetch> fetch;
};
std::vector<Abandoned>& AbandonedFetches() {
    static std::vector<Abandoned> fetches;
    return fetches;
}

// Joins the abandoned threads that have ended.
void ReapAbandoned() {
    auto& fetches = AbandonedFetches();
    // A wait of zero only asks whether the thread has ended, so running threads stay listed and
    // the caller is not held up.
    std::erase_if(fetches, [](Abandoned& abandoned) {
        return !abandoned.thread->joinable() ||
               abandoned.thread->try_join_for(boost::chrono::milliseconds(0));
    });
}

// Whether the address names a host under ".invalid", which is never asked.
bool NamesInvalidHost(const ZqCURLLibrary& curl, const std::string& url) {
    CURLU* parts = curl.url();
    if (!parts)
        return false;
    char* host = nullptr;
    bool invalid = false;
    if (curl.url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl.url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
        std::string name(host);
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return ToAsciiLower(c); });
        // A full name may end in a dot: "News.INVALID." becomes "news.invalid" and matches, while
        // "notinvalid" does not, for lack of the dot before the word.
        while (!name.empty() && name.back() == '.')
            name.pop_back();
        invalid = name == "invalid" || name.ends_with(".invalid");
    }
    curl.free(host);
    curl.url_cleanup(parts);
    return invalid;
}

// Appends what arrived, up to the cap; answering less than was given fails the transfer.
size_t NewsWriteCallback(char* bytes, size_t size, size_t count, void* user) noexcept {
    auto* body = static_cast<std::string*>(user);
    const size_t length = size * count;
    // The subtraction cannot wrap while the body starts within the cap, since each append is
    // checked first. With 10 bytes of room left, a block of 11 is refused whole.
    if (length > kNewsMaxBodyBytes - body->size())
        return 0;
    // An exception must not leave this function: its caller is C code, and noexcept would end the
    // process.
    try {
        body->append(bytes, length);
    } catch (...) {
        return 0;
    }
    return length;
}

// libcurl asks while it works, waiting included: a set stop flag aborts the transfer.
int NewsTransferInfoCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

// Copies the settings on the calling thread, so the worker never reads the globals and later
// changes affect only later fetches.
std::shared_ptr<NewsFetch> MakeNewsFetch() {
    auto fetch = std::make_shared<NewsFetch>();
    fetch->url = NewsFeedURL();
    fetch->connectTimeoutMs = gConnectTimeoutMs;
    return fetch;
}

// Returns null when no thread could be started; the fetch is untouched then, and the caller may
// try again with it.
std::unique_ptr<boost::thread> StartNewsFetchThread(const std::shared_ptr<NewsFetch>& fetch) {
    ReapAbandoned();
    try {
        return std::make_unique<boost::thread>([fetch] { FetchNews(*fetch); });
    } catch (...) {
        return nullptr;
    }
}

void FetchNews(NewsFetch& fetch) noexcept {
    // The destructor marks the fetch finished on every return path below.
    struct Finish {
        NewsFetch& fetch;
        ~Finish() { fetch.finished = true; }
    } finish{fetch};
    zqnews_curl_packet_t& packet = fetch.packet;
    if (!LoadCURL(&fetch.libraryProblem))
        return;
    if (InitCURLOnce() != CURLE_OK)
        return;
    const ZqCURLLibrary& library = LoadedCURL();
    if (NamesInvalidHost(library, fetch.url)) {
        // Gives the code of a failed name lookup without touching the network.
        packet.curlResult = CURLE_COULDNT_RESOLVE_HOST;
        return;
    }
    CURL* curl = library.easy_init();
    if (!curl)
        return;
    // Redirects stay on https, or on http and https when the feed itself is http.
    const bool plainFeed = fetch.url.size() >= 7 && library.strnequal(fetch.url.c_str(), "http://", 7);
    library.easy_setopt(curl, CURLOPT_URL, fetch.url.c_str());
    // Limits the connection phase only. A transfer that hangs later is ended through the stop
    // flag.
    library.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, fetch.connectTimeoutMs);
    library.easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    // An answer such as 503 still ends in CURLE_OK, so the status and the retry time can be read
    // below.
    library.easy_setopt(curl, CURLOPT_FAILONERROR, 0L);
    // Keeps libcurl from using signals for timeouts, which is unsafe off the main thread.
    library.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    library.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    library.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    library.easy_setopt(curl, CURLOPT_MAXREDIRS, kNewsMaxRedirects);
    library.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, plainFeed ? "http,https" : "https");
    // Without this, libcurl would not call the info callback and the stop flag would go unseen.
    library.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    library.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &NewsTransferInfoCallback);
    library.easy_setopt(curl, CURLOPT_XFERINFODATA, &fetch.stop);
    library.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &NewsWriteCallback);
    library.easy_setopt(curl, CURLOPT_WRITEDATA, &packet.body);
    const CURLcode result = library.easy_perform(curl);
    packet.curlResult = result;
    if (result == CURLE_PROXY) {
        long proxyError = 0;
        library.easy_getinfo(curl, CURLINFO_PROXY_ERROR, &proxyError);
        packet.proxyError = proxyError;
    } else if (result == CURLE_OK) {
        long status = 0;
        library.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        packet.responseCode = status;
        if (status >= 300) {
            curl_off_t retryAfter = 0;
            library.easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter);
            // Zero means that no wait was asked for; a negative value becomes zero and a huge one
            // the maximum.
            packet.retryAfter = std::clamp<int64>(retryAfter, 0, kNewsMaxRetryAfter);
        }
    }
    library.easy_cleanup(curl);
}

bool JoinNewsFetchFor(boost::thread& thread, int64 ms) {
    if (gJoinRecorder)
        gJoinRecorder(ms);
    return thread.try_join_for(boost::chrono::milliseconds(ms));
}

void AbandonNewsFetch(std::unique_ptr<boost::thread> thread, const std::shared_ptr<NewsFetch>& fetch) {
    if (fetch)
        fetch->stop = true;
    // Destroying a joinable boost::thread would detach it or end the process, depending on how
    // Boost is configured, so it moves to the list.
    if (thread && thread->joinable())
        AbandonedFetches().push_back({std::move(thread), fetch});
}

void StopAbandonedNewsFetches() {
    auto& fetches = AbandonedFetches();
    // All flags are set before the first join so that the threads wind down together: three that
    // each need a second take about one second, not three.
    for (Abandoned& abandoned : fetches)
        abandoned.fetch->stop = true;
    for (Abandoned& abandoned : fetches) {
        if (abandoned.thread->joinable())
            abandoned.thread->join();
    }
    fetches.clear();
}

int32 AbandonedNewsFetchCount() {
    ReapAbandoned();
    return static_cast<int32>(AbandonedFetches().size());
}

void SetNewsFeedURL(std::string url) { gFeedURL = std::move(url); }

std::string NewsFeedURL() {
    if (!gFeedURL.empty())
        return gFeedURL;
    return host::LaunchSetting("news-url").value_or(kCorvelNewsFeedURL);
}

void SetNewsConnectTimeoutForTesting(long ms) { gConnectTimeoutMs = ms > 0 ? ms : kDefaultConnectTimeoutMs; }

void SetNewsJoinRecorderForTesting(void (*recorder)(int64 ms)) { gJoinRecorder = recorder; }
