#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/download_support.h"
#include "host/testing/progress.h"

namespace {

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
        UnloadCURL();
        ReplaceCURLGlobalFunctions(&CountingInit, &CountingCleanup);
        gInitCalls = 0;
        gCleanupCalls = 0;
        gFailInit = false;
    }
    void TearDown() override {
        ReplaceCURLGlobalFunctions(nullptr, nullptr);
        UnloadCURL();
    }
};

// A one-request HTTP server on 127.0.0.1: it keeps the request's header lines and answers
// with the given response.
class OneRequestServer {
public:
    explicit OneRequestServer(std::string response) : fResponse(std::move(response)) {
        fListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(fListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(fListener, 1) != 0 ||
            getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no local server";
            return;
        }
        fPort = ntohs(address.sin_port);
        fThread = std::thread([this] { Serve(); });
    }
    ~OneRequestServer() {
        if (fThread.joinable())
            fThread.join();
        close(fListener);
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(fPort) + "/picture.png"; }
    // Valid once the client has its answer.
    const std::string& Request() const { return fRequest; }

private:
    void Serve() {
        const int connection = accept(fListener, nullptr, nullptr);
        if (connection < 0)
            return;
        char buffer[4096];
        while (fRequest.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = read(connection, buffer, sizeof(buffer));
            if (got <= 0)
                break;
            fRequest.append(buffer, static_cast<std::size_t>(got));
        }
        [[maybe_unused]] const ssize_t sent = write(connection, fResponse.data(), fResponse.size());
        close(connection);
    }

    std::string fResponse;
    int fListener = -1;
    int fPort = 0;
    std::thread fThread;
    std::string fRequest;
};

}  // namespace

TEST_F(CURLGlobals, InitialisesOnceAcrossThreads) {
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
    UnloadCURL();
    EXPECT_EQ(gCleanupCalls, 1);
}

TEST_F(CURLGlobals, TriesAFailedInitialisationAgain) {
    gFailInit = true;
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
    host::testing::SetApplicationPresent(false);
    EXPECT_EQ(GetCURLUserAgent(), "InDesign");
}

TEST(SetCURLUserAgent, SendsTheAgentWithTheCallersName) {
    struct Case {
        const char* name;
        const char* version;
        std::string header;
    };
    const Case cases[] = {
        {nullptr, nullptr, "User-Agent: InDesign/19.0\r\n"},
        {"Corvel", nullptr, "User-Agent: InDesign/19.0 (Corvel)\r\n"},
        {"Corvel", "3.7", "User-Agent: InDesign/19.0 (Corvel/3.7)\r\n"},
    };
    UnloadCURL();  // the user agent of the default application
    ASSERT_EQ(InitCURLOnce(), CURLE_OK);
    for (const Case& c : cases) {
        OneRequestServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        CURL* handle = curl_easy_init();
        ASSERT_NE(handle, nullptr);
        curl_easy_setopt(handle, CURLOPT_URL, server.URL().c_str());
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
        ASSERT_EQ(SetCURLUserAgent(handle, c.name, c.version), CURLE_OK);
        ASSERT_EQ(curl_easy_perform(handle), CURLE_OK);
        long status = 0;
        long version = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(handle, CURLINFO_HTTP_VERSION, &version);
        curl_easy_cleanup(handle);
        std::string line;
        FormatHTTPStatusLine(&line, status, version);
        EXPECT_EQ(line, "HTTP/1.1 404 Not Found");
        EXPECT_NE(server.Request().find(c.header), std::string::npos) << server.Request();
    }
    UnloadCURL();
}

TEST(FormatHTTPStatusLine, NamesVersionStatusAndReason) {
    struct Case {
        long status;
        long version;
        std::string line;
    };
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
    CURLErrorText(text, CURLE_OK, 5);
    EXPECT_EQ(text, "");
    CURLErrorText(text, CURLE_COULDNT_CONNECT, 5);
    EXPECT_EQ(text, curl_easy_strerror(CURLE_COULDNT_CONNECT));
    CURLErrorText(text, CURLE_PROXY, 5);
    EXPECT_EQ(text, std::string(curl_easy_strerror(CURLE_PROXY)) + " [proxy error 5]");
}

TEST(IsStatusTextProgress, FollowsTheActiveStatusTasks) {
    EXPECT_FALSE(IsStatusTextProgress());
    host::testing::SetActiveStatusTasks(1);
    EXPECT_TRUE(IsStatusTextProgress());
    host::testing::SetApplicationPresent(false);
    EXPECT_FALSE(IsStatusTextProgress());
}
