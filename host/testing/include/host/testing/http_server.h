#pragma once
// An HTTP server on 127.0.0.1 for tests that download: it answers each request for a path as
// the test said, with redirects, conditional answers, slow or stalled answers, and keeps every
// request it read. Nothing leaves the machine.

#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace host::testing {

struct HTTPAnswer {
    int status = 200;
    // Header lines besides Content-Length and Connection, which the server adds.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The resource's time: sent as Last-Modified, and a request whose If-Modified-Since is not
    // older is answered 304 without a body.
    std::optional<std::time_t> lastModified;
    // Waited before the answer.
    std::chrono::milliseconds delay{0};
    // With a piece size, the body goes out in pieces of that many bytes, `pause` after each.
    std::size_t pieceSize = 0;
    std::chrono::milliseconds pause{0};
    // The request is read and never answered, until the client goes away or the server stops.
    bool stall = false;
    // Only this many bytes of the body are sent, under a Content-Length naming the whole body,
    // and the connection closes: an answer cut short.
    std::optional<std::size_t> closeAfterBodyBytes;
    // After the head (with no Content-Length), the body repeats without end, in pieces and
    // pauses as above, until the client goes away or the server stops.
    bool endless = false;
};

// A redirect of the given status to `location`.
HTTPAnswer Redirect(int status, std::string location);

struct HTTPRequest {
    std::string method;
    std::string target;  // path and query as requested
    // Header fields, names in lower case.
    std::map<std::string, std::string> headers;
};

class LoopbackHTTPServer {
public:
    // Listens on an unused port of 127.0.0.1 and serves from a thread of its own, one
    // connection at a time, each closed after its answer. Paths without an answer get 404.
    LoopbackHTTPServer();
    ~LoopbackHTTPServer();
    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    // The answer to requests for `target` (path and query, exactly as requested).
    void Answer(const std::string& target, HTTPAnswer answer);
    // "http://127.0.0.1:<port>" followed by the target.
    std::string URL(std::string_view target) const;
    int Port() const { return fPort; }

    // The requests read so far, oldest first; and how many asked for `target`.
    std::vector<HTTPRequest> Requests() const;
    int RequestCount(std::string_view target) const;
    // The body bytes sent so far, over all answers.
    std::size_t BodyBytesSent() const;

private:
    void Serve();
    void ServeConnection(int connection);
    bool WaitForStop(int connection, std::chrono::milliseconds timeout) const;

    int fListener = -1;
    int fStopPipe[2] = {-1, -1};
    int fPort = 0;
    mutable std::mutex fMutex;
    std::map<std::string, HTTPAnswer> fAnswers;
    std::vector<HTTPRequest> fRequests;
    std::size_t fBodyBytesSent = 0;
    std::thread fThread;
};

// A port on 127.0.0.1 that takes no more connections: its queue is full and it never accepts,
// so a client's connect waits until the client gives up.
class UnansweredPort {
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;

    std::string URL(std::string_view target) const;

private:
    int fListener = -1;
    std::vector<int> fQueued;
    int fPort = 0;
};

// A time as an HTTP date: "Mon, 05 Jan 2026 09:00:00 GMT".
std::string HTTPDate(std::time_t time);

}  // namespace host::testing
