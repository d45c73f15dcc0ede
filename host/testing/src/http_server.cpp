/*
 * Runs a small HTTP server on the loopback address in a thread of its own and, separately, holds a
 * port whose connections are never accepted. Tests store answers by target; the thread reads a
 * request head, records it, copies the matching answer and sends it as its settings ask. One mutex
 * guards the answers, the recorded requests and the byte count, which the tests' threads and the
 * server thread share. A pipe carries the stop signal, and the server's waits on poll watch it, so
 * the destructor can end the thread during a delay, a pause or a stall.
 */
#include "host/testing/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace host::testing {

namespace {

// Listens on an unused port of 127.0.0.1; answers the port.
int Listen(int socketFD, int backlog) {
    // The port stays 0, which lets bind choose a free one; getsockname then writes the chosen port
    // back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The checks run left to right and stop at the first failure, so callers can pass the result
    // of socket() unchecked: a negative descriptor ends in the same exception.
    if (socketFD < 0 || ::bind(socketFD, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socketFD, backlog) != 0 ||
        ::getsockname(socketFD, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no server on 127.0.0.1");
    return ntohs(address.sin_port);
}

const char* ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

std::optional<std::time_t> ParseHTTPDate(const std::string& text) {
    std::tm parts{};
    const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    if (!end)
        return std::nullopt;
    // timegm reads the fields as UTC, which matches the GMT in the text; mktime would shift the
    // result by the local time zone.
    return ::timegm(&parts);
}

bool SendAll(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a client that has gone away into an error result; without it SIGPIPE
        // would end the whole test process. send may take fewer bytes than offered, hence the
        // loop.
        const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads a request's head; false when the client went away first.
bool ReadRequest(int connection, HTTPRequest& request) {
    std::string head;
    char buffer[4096];
    // The head may arrive in several reads, so the search for the blank line covers everything
    // gathered so far. Bytes that came after the blank line are dropped with it, so a request body
    // is not kept.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::read(connection, buffer, sizeof(buffer));
        if (got <= 0)
            return false;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    head.erase(head.find("\r\n\r\n"));
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t space = requestLine.find(' ');
    request.method = requestLine.substr(0, space);
    // The target lies between the first and the last space. For "GET /a HTTP/1.1" these are at 3
    // and 6, so 2 characters from position 4 give "/a".
    request.target = requestLine.substr(space + 1, requestLine.rfind(' ') - space - 1);
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // Names are stored in lower case because ServeConnection looks for "if-modified-since" in
        // that form. A repeated header keeps its last value.
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        request.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    return true;
}

}  // namespace

HTTPAnswer Redirect(int status, std::string location) {
    HTTPAnswer answer;
    answer.status = status;
    answer.headers.emplace_back("Location", std::move(location));
    answer.body = "redirected";
    return answer;
}

std::string HTTPDate(std::time_t time) {
    std::tm parts{};
    ::gmtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof(text), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

LoopbackHTTPServer::LoopbackHTTPServer() {
    fListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    fPort = Listen(fListener, 16);
    if (::pipe2(fStopPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    // The thread starts last, because Serve uses the listener and the pipe from its first step.
    fThread = std::thread([this] { Serve(); });
}

LoopbackHTTPServer::~LoopbackHTTPServer() {
    // The byte is never read out again, so the pipe stays readable and each later poll sees the
    // stop as well. The descriptors are closed only after the join, while no thread can still be
    // using them.
    [[maybe_unused]] const ssize_t written = ::write(fStopPipe[1], "x", 1);
    fThread.join();
    ::close(fListener);
    ::close(fStopPipe[0]);
    ::close(fStopPipe[1]);
}

// A second call for the same target replaces the first answer. A request already being served
// keeps the copy it took.
void LoopbackHTTPServer::Answer(const std::string& target, HTTPAnswer answer) {
    std::lock_guard lock(fMutex);
    fAnswers[target] = std::move(answer);
}

// The target follows the port directly, so it needs its own leading slash.
std::string LoopbackHTTPServer::URL(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(fPort) + std::string(target);
}

std::vector<HTTPRequest> LoopbackHTTPServer::Requests() const {
    std::lock_guard lock(fMutex);
    return fRequests;
}

std::size_t LoopbackHTTPServer::BodyBytesSent() const {
    std::lock_guard lock(fMutex);
    return fBodyBytesSent;
}

// Targets are compared whole, so "/a" and "/a?x=1" count separately.
int LoopbackHTTPServer::RequestCount(std::string_view target) const {
    std::lock_guard lock(fMutex);
    return static_cast<int>(std::count_if(fRequests.begin(), fRequests.end(),
                                          [target](const HTTPRequest& r) { return r.target == target; }));
}

// Waits until the server stops (true), the connection has something to read or goes away, or
// the time is up (both false).
bool LoopbackHTTPServer::WaitForStop(int connection, std::chrono::milliseconds timeout) const {
    // A negative connection shortens the array to the pipe alone, which makes this an
    // interruptible sleep. A timeout of -1 waits without limit, and 0 only looks.
    pollfd watched[2] = {{fStopPipe[0], POLLIN, 0}, {connection, POLLIN, 0}};
    const int count = connection < 0 ? 1 : 2;
    if (::poll(watched, count, static_cast<int>(timeout.count())) <= 0)
        return false;
    return (watched[0].revents & POLLIN) != 0;
}

void LoopbackHTTPServer::Serve() {
    for (;;) {
        pollfd watched[2] = {{fStopPipe[0], POLLIN, 0}, {fListener, POLLIN, 0}};
        // The stop is tested before the listener, so a client still waiting in the queue is not
        // served once the server is ending.
        if (::poll(watched, 2, -1) < 0 || (watched[0].revents & POLLIN))
            return;
        const int connection = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Connections are served one after another on this thread: a stalled or delayed answer
        // holds up the clients behind it.
        ServeConnection(connection);
        ::close(connection);
    }
}

void LoopbackHTTPServer::ServeConnection(int connection) {
    HTTPRequest request;
    if (!ReadRequest(connection, request))
        return;
    // The 404 stands unless the target has an answer. The answer is copied under the lock so that
    // the slow sending below runs without it and tests can go on calling the other methods.
    HTTPAnswer answer;
    answer.status = 404;
    answer.body = "not found";
    {
        std::lock_guard lock(fMutex);
        fRequests.push_back(request);
        if (const auto found = fAnswers.find(request.target); found != fAnswers.end())
            answer = found->second;
    }
    if (answer.stall) {
        // Until the client closes (read answers 0) or the server stops.
        char byte = 0;
        while (!WaitForStop(connection, std::chrono::milliseconds(-1))) {
            // Reading takes the client's extra bytes away; left in place, they would make the next
            // poll return at once and the loop spin.
            if (::read(connection, &byte, 1) <= 0)
                return;
        }
        return;
    }
    if (answer.delay.count() > 0 && WaitForStop(-1, answer.delay))
        return;
    int status = answer.status;
    if (answer.lastModified) {
        answer.headers.emplace_back("Last-Modified", HTTPDate(*answer.lastModified));
        const auto since = request.headers.find("if-modified-since");
        if (since != request.headers.end()) {
            const std::optional<std::time_t> time = ParseHTTPDate(since->second);
            // A client's copy counts as current when its date is equal to or later than
            // lastModified. A date that does not parse leaves the normal answer in place.
            if (time && *time >= *answer.lastModified) {
                status = 304;
                answer.body.clear();
            }
        }
    }
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    // An endless body has no length to announce, so its end is marked only by the connection
    // closing.
    if (status != 304 && !answer.endless)
        head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!SendAll(connection, head))
        return;
    std::string_view body = answer.body;
    // The head has already announced the full length, so the client sees a body cut short: with 10
    // bytes and a limit of 4, it is promised 10 and gets 4.
    if (answer.closeAfterBodyBytes)
        body = body.substr(0, *answer.closeAfterBodyBytes);
    // A piece size of 0 means the whole body at once. With 10 bytes and a size of 4, the pieces
    // are 4, 4 and 2.
    const std::size_t piece = answer.pieceSize ? answer.pieceSize : std::max<std::size_t>(body.size(), 1);
    while (!body.empty()) {
        const std::string_view next = body.substr(0, piece);
        if (!SendAll(connection, next))
            return;
        {
            // A piece is counted only once it has been sent in full; the bytes of the head are not
            // counted.
            std::lock_guard lock(fMutex);
            fBodyBytesSent += next.size();
        }
        body.remove_prefix(next.size());
        // The body starts over when it runs out. Checking for a stop here lets an endless answer
        // without a pause still end with the server.
        if (answer.endless && body.empty()) {
            if (WaitForStop(-1, std::chrono::milliseconds(0)))
                return;
            body = answer.body;
        }
        // The pause falls between pieces, not after the last one.
        if (!body.empty() && answer.pause.count() > 0 && WaitForStop(-1, answer.pause))
            return;
    }
    ::shutdown(connection, SHUT_WR);
}

UnansweredPort::UnansweredPort() {
    fListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    fPort = Listen(fListener, 0);
    // Connections that fill the queue; the listener never accepts them.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(fPort));
    // The sockets are non-blocking, so connect returns at once even when the queue has no room and
    // the connection cannot complete. They stay open in fQueued until the destructor, which keeps
    // their places taken.
    for (int i = 0; i < 2; ++i) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fQueued.push_back(client);
    }
    ::usleep(50'000);
}

UnansweredPort::~UnansweredPort() {
    for (const int client : fQueued)
        ::close(client);
    ::close(fListener);
}

std::string UnansweredPort::URL(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(fPort) + std::string(target);
}

}  // namespace host::testing
