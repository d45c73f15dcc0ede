/*
 * Checks the helpers around libcurl: initialisation shared by threads, the user agent, and the
 * texts for HTTP status lines and errors. The CURLGlobals fixture swaps the global functions for
 * counting ones, so its tests can tell how often libcurl would have been set up and torn down. The
 * user agent test uses the real library instead and sends requests to a loopback server.
 * UnloadCURL also forgets the cached user agent, so it comes first wherever a test changes the
 * application or needs a known one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/download_support.h"
#include "host/testing/http_server.h"
#include "host/testing/progress.h"

namespace {

// Atomic because the threads of the first test may reach the counting functions from InitCURLOnce.
std::atomic<int> gInitCalls{0};
std::atomic<int> gCleanupCalls{0};
std::atomic<bool> gFailInit{false};

CURLcode CountingInit(long flags) {
    EXPECT_EQ(flags, CURL_GLOBAL_ALL);
    ++gInitCalls;
    return gFailInit ? CURLE_FAILED_INIT : CURLE_OK;
}

void CountingCleanup() { ++gCleanupCalls; }

// libcurl's global functions counted instead of called; the user agent forgotten.
class CURLGlobals : public ::testing::Test {
protected:
    void SetUp() override {
        // Unloads while the previous functions are still in place, so an earlier initialisation is
        // undone by its own cleanup and not by the counter. The counts are reset only after that.
        UnloadCURL();
        ReplaceCURLGlobalFunctions(&CountingInit, &CountingCleanup);
        gInitCalls = 0;
        gCleanupCalls = 0;
        gFailInit = false;
    }
    void TearDown() override {
        // Null pointers bring back libcurl's own functions; the unload then drops the user agent a
        // test may have built.
        ReplaceCURLGlobalFunctions(nullptr, nullptr);
        UnloadCURL();
    }
};

}  // namespace

TEST_F(CURLGlobals, InitialisesOnceAcrossThreads) {
    // Eight threads make 800 calls in all, which must lead to a single initialisation and return
    // success to each caller.
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 100; ++j) {
                if (InitCURLOnce() != CURLE_OK)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(gInitCalls, 1);
    EXPECT_EQ(failures, 0);

    UnloadCURL();
    // The second unload finds nothing initialised, so cleanup is still counted once.
    UnloadCURL();
    EXPECT_EQ(gCleanupCalls, 1);
}

TEST_F(CURLGlobals, TriesAFailedInitialisationAgain) {
    gFailInit = true;
    // A failure is returned but not remembered. Of the three calls, the first fails, the second
    // initialises and the third finds it done, which makes two calls of the counting function.
    EXPECT_EQ(InitCURLOnce(), CURLE_FAILED_INIT);
    gFailInit = false;
    EXPECT_EQ(InitCURLOnce(), CURLE_OK);
    EXPECT_EQ(InitCURLOnce(), CURLE_OK);
    EXPECT_EQ(gInitCalls, 2);
    UnloadCURL();
    EXPECT_EQ(gCleanupCalls, 1);

    UnloadCURL();  // never initialised since: nothing to clean up
    EXPECT_EQ(gCleanupCalls, 1);
}

TEST_F(CURLGlobals, BuildsTheUserAgentFromTheApplicationVersion) {
    host::testing::SetApplicationVersion("19.2.1");
    EXPECT_EQ(GetCURLUserAgent(), "InDesign/19.2.1");
    host::testing::SetApplicationVersion("20.0");
    EXPECT_EQ(GetCURLUserAgent(), "InDesign/19.2.1");  // kept until unload

    UnloadCURL();
    // The unload above is needed for this to show, since the cached text would otherwise be
    // returned. Without an application there is no version, and the slash goes too.
    host::testing::SetApplicationPresent(false);
    EXPECT_EQ(GetCURLUserAgent(), "InDesign");
}

TEST(SetCURLUserAgent, SendsTheAgentWithTheCallersName) {
    struct Case {
        const char* name;
        const char* version;
        std::string agent;
    };
    const Case cases[] = {
        {nullptr, nullptr, "InDesign/19.0"},
        {"Corvel", nullptr, "InDesign/19.0 (Corvel)"},
        {"Corvel", "3.7", "InDesign/19.0 (Corvel/3.7)"},
    };
    UnloadCURL();  // the user agent of the default application
    // The real initialisation, done before the first handle is made.
    ASSERT_EQ(InitCURLOnce(), CURLE_OK);
    for (const Case& c : cases) {
        host::testing::LoopbackHTTPServer server;  // answers 404
        CURL* handle = curl_easy_init();
        ASSERT_NE(handle, nullptr);
        curl_easy_setopt(handle, CURLOPT_URL, server.URL("/picture.png").c_str());
        // Keeps proxy settings of the environment from diverting the request away from the
        // loopback server.
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
        ASSERT_EQ(SetCURLUserAgent(handle, c.name, c.version), CURLE_OK);
        // A 404 is still a successful transfer, as the handle isn't told to fail on HTTP errors.
        ASSERT_EQ(curl_easy_perform(handle), CURLE_OK);
        // curl_easy_getinfo writes through untyped pointers, so these must be long; another width
        // would corrupt memory. They are read before the handle is cleaned up.
        long status = 0;
        long version = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(handle, CURLINFO_HTTP_VERSION, &version);
        curl_easy_cleanup(handle);
        std::string line;
        FormatHTTPStatusLine(&line, status, version);
        EXPECT_EQ(line, "HTTP/1.1 404 Not Found");
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].headers.at("user-agent"), c.agent);
    }
    UnloadCURL();
}

TEST(FormatHTTPStatusLine, NamesVersionStatusAndReason) {
    struct Case {
        long status;
        long version;
        std::string line;
    };
    // A status without a known reason ends after its number, with no trailing space. Version
    // values it doesn't name, such as 0 and 4, print as ?.? while status and reason still appear.
    const Case cases[] = {
        {404, CURL_HTTP_VERSION_1_1, "HTTP/1.1 404 Not Found"},
        {200, CURL_HTTP_VERSION_1_0, "HTTP/1.0 200 OK"},
        {418, CURL_HTTP_VERSION_2_0, "HTTP/2.0 418 I'm a teapot"},
        {299, CURL_HTTP_VERSION_3, "HTTP/3.0 299"},
        {308, 0, "HTTP/?.? 308 Permanent Redirect"},
        {503, 4, "HTTP/?.? 503 Service Unavailable"},
    };
    for (const Case& c : cases) {
        std::string line = "old";
        FormatHTTPStatusLine(&line, c.status, c.version);
        EXPECT_EQ(line, c.line);
    }
    FormatHTTPStatusLine(nullptr, 200, 2);  // nothing to write to
}

TEST(CURLErrorText, NamesTheCodeAndTheProxyError) {
    std::string text = "old";
    // Success clears the old text even though a proxy error is passed along.
    CURLErrorText(text, CURLE_OK, 5);
    EXPECT_EQ(text, "");
    // The proxy error 5 is ignored here; it is added only when the code is CURLE_PROXY.
    CURLErrorText(text, CURLE_COULDNT_CONNECT, 5);
    EXPECT_EQ(text, curl_easy_strerror(CURLE_COULDNT_CONNECT));
    CURLErrorText(text, CURLE_PROXY, 5);
    EXPECT_EQ(text, std::string(curl_easy_strerror(CURLE_PROXY)) + " [proxy error 5]");
}

TEST(IsStatusTextProgress, FollowsTheActiveStatusTasks) {
    EXPECT_FALSE(IsStatusTextProgress());
    host::testing::SetActiveStatusTasks(1);
    EXPECT_TRUE(IsStatusTextProgress());
    // One status task is still active, but without an application it no longer counts.
    host::testing::SetApplicationPresent(false);
    EXPECT_FALSE(IsStatusTextProgress());
}
