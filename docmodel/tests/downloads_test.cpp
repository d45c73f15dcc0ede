/*
 * Runs downloads from a loopback server through the document and checks what ends up in its cache,
 * the downloads folder and the temporary folder. A test registers answers by path, calls the
 * fixture's Resolve, and compares status, message and entry with the files on disk and the
 * server's request counts. Those counts tell a cache hit from a new transfer. A new document
 * starts with an empty cache while the downloads folder keeps its files, which is how a local copy
 * is tested apart from a cached entry. Limits, simulated file failures and libcurl replacements
 * act outside the document, so several tests set them back before going on.
 */
#include <string>
#include <vector>

#include "download_fixture.h"
#include "foundation/curl_library.h"
#include "foundation/download_support.h"
#include "foundation/file_time.h"
#include "host/testing/faults.h"
#include "host/testing/progress.h"
#include "host/testing/translations.h"

namespace {

using host::testing::HTTPAnswer;
using host::testing::Redirect;

// 2026-01-01 00:00:00 UTC.
constexpr std::time_t kPublished = 1767225600;

// The fixed default time makes modification times predictable; std::nullopt stands for an answer
// without a Last-Modified header.
HTTPAnswer Picture(std::string body, std::optional<std::time_t> lastModified = kPublished) {
    HTTPAnswer answer;
    answer.body = std::move(body);
    answer.lastModified = lastModified;
    return answer;
}

int64 ModificationTime(const std::string& path) {
    // An attribute that cannot be read gives -1, so a missing file shows up as a failed comparison
    // and not as a time.
    IDTime time;
    return FileAt(path).GetAttribute(adobe::afl::kAFileModificationTime, time) ? time.GetTime() : -1;
}

void SetModificationTime(const std::string& path, std::time_t time) {
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(
        FileAt(path).SetAttribute(adobe::afl::kAFileModificationTime, IDTime(UnixTimeToFileTime(time))));
}

using Downloads = DownloadFixture;

TEST_F(Downloads, FetchesOnceAndStoresTheFileInTheFolder) {
    server.Answer("/pics/a/b/c.png", Picture("PNG bytes"));
    const Resolved first = Resolve(server.URL("/pics/a/b/c.png"));
    ASSERT_EQ(first.status, 0) << first.message;
    EXPECT_EQ(first.message, "");  // the caller's text is replaced
    ASSERT_NE(first.entry, nullptr);
    EXPECT_EQ(PathOf(first.entry->localURI), Stored("pics/a/b/c.png"));
    EXPECT_EQ(ReadWhole(Stored("pics/a/b/c.png")), "PNG bytes");
    EXPECT_EQ(first.entry->modificationTime, UnixTimeToFileTime(kPublished));
    // The file on disk takes the server's time too, because a later document builds its
    // If-Modified-Since from it.
    EXPECT_EQ(ModificationTime(Stored("pics/a/b/c.png")), UnixTimeToFileTime(kPublished));
    EXPECT_EQ(first.entry->responseStatus, 200);
    EXPECT_FALSE(first.entry->temporary);
    EXPECT_EQ(first.entry->requestedURL, first.entry->finalURL);
    // The body goes through a temporary file first, and that file must be gone once the copy is in
    // the folder.
    EXPECT_FALSE(TemporaryFilesLeft());

    const Resolved again = Resolve(server.URL("/pics/a/b/c.png"));
    EXPECT_EQ(again.status, 0);
    // The same address shows that the cached entry itself is handed out, and the request count
    // below stays at 1.
    EXPECT_EQ(again.entry, first.entry);
    EXPECT_EQ(server.RequestCount("/pics/a/b/c.png"), 1);
    EXPECT_EQ(document->DownloadCache().size(), 1u);
    EXPECT_EQ(server.Requests()[0].headers.at("user-agent"), "InDesign/19.0");
    // Nothing was stored for this URL beforehand, so the request carries no condition.
    EXPECT_EQ(server.Requests()[0].headers.count("if-modified-since"), 0u);
}

TEST_F(Downloads, WithoutALastModifiedTheDownloadTakesTheCurrentTime) {
    server.Answer("/now.png", Picture("x", std::nullopt));
    const Resolved resolved = Resolve(server.URL("/now.png"));
    ASSERT_EQ(resolved.status, 0);
    EXPECT_EQ(resolved.entry->modificationTime, GetCurrentFileTime());
}

// DownloadURI stops once the body is in the temporary folder, even though a downloads folder is
// passed. Storing it is left to ResolveURI, which updates the same entry in place, removes the
// temporary file and sends no second request.
TEST_F(Downloads, CacheOnlyKeepsTheTemporaryFileUntilAFolderIsGiven) {
    server.Answer("/c.png", Picture("bytes"));
    EXPECT_TRUE(document->DownloadURI(URIOf(server.URL("/c.png")), &downloads, kAllLevels));
    // The reference is kept across later calls, which relies on the cache never moving its
    // entries.
    DownloadEntry& entry = document->DownloadCache().at(0);
    EXPECT_TRUE(entry.temporary);
    const std::string temporaryPath = PathOf(entry.localURI);
    EXPECT_TRUE(temporaryPath.starts_with(temporaryFolder + "/zqdf-")) << temporaryPath;
    EXPECT_EQ(ReadWhole(temporaryPath), "bytes");
    EXPECT_FALSE(std::filesystem::exists(Stored("c.png")));

    // Without a folder the entry stays temporary; with one it is copied, without a request.
    EXPECT_EQ(Resolve(server.URL("/c.png"), kAllLevels, nullptr).status, 0);
    const Resolved copied = Resolve(server.URL("/c.png"));
    EXPECT_EQ(copied.status, 0);
    EXPECT_EQ(copied.entry, &entry);
    EXPECT_FALSE(entry.temporary);
    EXPECT_EQ(PathOf(entry.localURI), Stored("c.png"));
    EXPECT_FALSE(std::filesystem::exists(temporaryPath));
    EXPECT_EQ(server.RequestCount("/c.png"), 1);
}

TEST_F(Downloads, TheDocumentDeletesTemporaryDownloadsWhenItGoes) {
    server.Answer("/c.png", Picture("bytes"));
    ASSERT_TRUE(document->DownloadURI(URIOf(server.URL("/c.png")), &downloads, kAllLevels));
    EXPECT_TRUE(TemporaryFilesLeft());
    // Gives up the only reference, so the document is destroyed here and takes its temporary files
    // with it.
    document = {};
    EXPECT_FALSE(TemporaryFilesLeft());
}

// A file already at the path where the download would be stored is taken as a copy of the
// resource, and its modification time is sent as the condition. A 304 makes an entry that points
// at that file without touching it; the two different bodies show which one was kept.
TEST_F(Downloads, RevalidatesALocalCopyWithIfModifiedSince) {
    const std::string copy = temp.MakeFile("Downloads/127.0.0.1/logo.png", "old copy");
    SetModificationTime(copy, kPublished);
    server.Answer("/logo.png", Picture("new bytes", kPublished));
    const Resolved unchanged = Resolve(server.URL("/logo.png"));
    ASSERT_EQ(unchanged.status, 0) << unchanged.message;
    EXPECT_EQ(unchanged.entry->responseStatus, 304);
    EXPECT_EQ(PathOf(unchanged.entry->localURI), copy);
    EXPECT_EQ(unchanged.entry->modificationTime, UnixTimeToFileTime(kPublished));
    EXPECT_FALSE(unchanged.entry->temporary);
    EXPECT_EQ(ReadWhole(copy), "old copy");
    EXPECT_EQ(server.Requests().at(0).headers.at("if-modified-since"), host::testing::HTTPDate(kPublished));
    EXPECT_FALSE(TemporaryFilesLeft());

    // A changed resource replaces the copy in another document.
    server.Answer("/logo.png", Picture("new bytes", kPublished + 60));
    // The old document would answer from its cache. A new one has to ask the server, and the copy
    // on disk gives it a condition to ask with.
    document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
    const Resolved changed = Resolve(server.URL("/logo.png"));
    ASSERT_EQ(changed.status, 0);
    EXPECT_EQ(changed.entry->responseStatus, 200);
    EXPECT_EQ(ReadWhole(copy), "new bytes");
    // The replaced copy takes the newer time, so the next condition matches the new content.
    EXPECT_EQ(ModificationTime(copy), UnixTimeToFileTime(kPublished + 60));
}

// At depth 0 both URLs lead to the same path, Downloads/a.png. That file already belongs to the
// first entry, so the second URL gets this entry without a request, and its registered redirect is
// never seen.
TEST_F(Downloads, ALocalCopyThatIsAnEntrysFileStandsForTheURL) {
    server.Answer("/a.png", Picture("a"));
    server.Answer("/moved/a.png", Redirect(301, "/a.png"));
    ASSERT_EQ(Resolve(server.URL("/a.png"), 0).status, 0);  // stored as Downloads/a.png
    const Resolved other = Resolve(server.URL("/moved/a.png"), 0);
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.entry, &document->DownloadCache().at(0));
    EXPECT_EQ(server.RequestCount("/moved/a.png"), 0);
}

// An HTTP failure makes an entry as well. The second resolution takes status and message from it,
// so the server is asked just once for a missing file.
TEST_F(Downloads, FailuresAreCachedWithTheirStatusLine) {
    const Resolved first = Resolve(server.URL("/missing.png"));  // the server answers 404
    EXPECT_EQ(first.status, kDownloadStatusError);
    EXPECT_EQ(first.message, "HTTP/1.1 404 Not Found");
    ASSERT_NE(first.entry, nullptr);
    EXPECT_EQ(first.entry->responseStatus, 404);
    EXPECT_EQ(first.entry->result, kDownloadStatusError);
    const Resolved again = Resolve(server.URL("/missing.png"));
    EXPECT_EQ(again.status, kDownloadStatusError);
    EXPECT_EQ(again.message, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(again.entry, first.entry);
    EXPECT_EQ(server.RequestCount("/missing.png"), 1);
    EXPECT_FALSE(TemporaryFilesLeft());
}

// A 304 is a success only when there is a local copy for it to confirm. This request had none, so
// the answer counts as an error and the status line becomes the message.
TEST_F(Downloads, A304WithoutALocalCopyFails) {
    HTTPAnswer notModified;
    notModified.status = 304;
    server.Answer("/unasked.png", notModified);
    const Resolved resolved = Resolve(server.URL("/unasked.png"));
    EXPECT_EQ(resolved.status, kDownloadStatusError);
    EXPECT_EQ(resolved.message, "HTTP/1.1 304");
}

TEST_F(Downloads, RedirectsOfEachKindAreFollowed) {
    for (const int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        // A new cache for each round, so that an entry from an earlier status cannot answer. Start
        // and target also differ by status, because stored files and request counts carry over
        // from round to round.
        document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
        const std::string start = "/start" + std::to_string(status);
        const std::string target = "/target" + std::to_string(status) + ".png";
        server.Answer(start, Redirect(status, target));
        server.Answer(target, Picture("picture " + std::to_string(status)));
        const Resolved first = Resolve(server.URL(start));
        ASSERT_EQ(first.status, 0) << first.message;
        EXPECT_EQ(first.entry->requestedURL, server.URL(start));
        EXPECT_EQ(first.entry->finalURL, server.URL(target));
        // Only a 302 sets this flag; the other three kinds leave it at 0.
        EXPECT_EQ(first.entry->via302, status == 302 ? 1 : 0);
        // Stored under the final URL's name; the redirect's body went nowhere.
        EXPECT_EQ(PathOf(first.entry->localURI), Stored(target.substr(1)));
        EXPECT_EQ(ReadWhole(Stored(target.substr(1))), "picture " + std::to_string(status));

        // A permanent or a temporary non-302 redirect is found by the URL that was asked for; after
        // a 302 the server is asked again, and its target is found in the cache.
        const Resolved again = Resolve(server.URL(start));
        EXPECT_EQ(again.entry, first.entry);
        // With a 302 the start is requested again, which makes 2, but the target it names is
        // already cached and stays at 1.
        EXPECT_EQ(server.RequestCount(start), status == 302 ? 2 : 1);
        EXPECT_EQ(server.RequestCount(target), 1);
    }
}

// A download through a 302 is pinned, so the resolution that follows uses it although a 302 is
// normally asked again. That use clears the pin: /latest has 1 request after the download, still 1
// after the first resolution and 2 after the second.
TEST_F(Downloads, ADownloadThroughA302IsPinnedForOneResolution) {
    server.Answer("/latest", Redirect(302, "/v7.png"));
    server.Answer("/v7.png", Picture("v7"));
    ASSERT_TRUE(document->DownloadURI(URIOf(server.URL("/latest")), &downloads, kAllLevels));
    DownloadEntry& entry = document->DownloadCache().at(0);
    EXPECT_TRUE(entry.pinned);
    EXPECT_EQ(Resolve(server.URL("/latest")).entry, &entry);
    EXPECT_EQ(server.RequestCount("/latest"), 1);
    EXPECT_FALSE(entry.pinned);
    EXPECT_EQ(Resolve(server.URL("/latest")).entry, &entry);
    EXPECT_EQ(server.RequestCount("/latest"), 2);
}

TEST_F(Downloads, FiveRedirectsAreFollowedAndASixthFails) {
    // Registers /hop0 to /hop5 as redirects to the next number. /hop5 is then replaced by a
    // picture, which leaves exactly five redirects, from /hop0 to /hop4.
    for (int i = 0; i < 6; ++i)
        server.Answer("/hop" + std::to_string(i), Redirect(307, "/hop" + std::to_string(i + 1)));
    server.Answer("/hop5", Picture("after five"));
    const Resolved five = Resolve(server.URL("/hop0"));
    EXPECT_EQ(five.status, 0) << five.message;

    server.Answer("/hop5", Redirect(307, "/hop6"));
    server.Answer("/hop6", Picture("after six"));
    document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
    // The first chain stored a file for /hop5. It is removed so that the longer chain meets
    // neither a cached entry nor a local copy.
    std::filesystem::remove_all(temp.Path("Downloads/127.0.0.1"));
    const Resolved six = Resolve(server.URL("/hop0"));
    EXPECT_EQ(six.status, kDownloadTransferError);
    EXPECT_EQ(six.message, curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS));
    ASSERT_NE(six.entry, nullptr);
    EXPECT_EQ(six.entry->result, kDownloadTransferError);
    // The sixth redirect is received but not followed, so its target is never requested.
    EXPECT_EQ(server.RequestCount("/hop6"), 0);

    server.Answer("/loop", Redirect(301, "/loop"));
    EXPECT_EQ(Resolve(server.URL("/loop")).status, kDownloadTransferError);
    // One original request and five followed redirects.
    EXPECT_EQ(server.RequestCount("/loop"), 6);
}

// A redirect target is looked up without its query, so ?v=2 finds the entry made for ?v=1 and is
// not requested. This holds for redirect targets: a URL that is asked for directly is told apart
// by its query, as the test of hashed names shows.
TEST_F(Downloads, ARedirectTargetInTheCacheEndsTheChainUpToItsQuery) {
    server.Answer("/img.png?v=1", Picture("version 1"));
    server.Answer("/newest", Redirect(307, "/img.png?v=2"));
    const Resolved first = Resolve(server.URL("/img.png?v=1"));
    ASSERT_EQ(first.status, 0);
    const Resolved redirected = Resolve(server.URL("/newest"));
    EXPECT_EQ(redirected.status, 0);
    EXPECT_EQ(redirected.entry, first.entry);
    EXPECT_EQ(server.RequestCount("/img.png?v=2"), 0);
}

TEST_F(Downloads, ARedirectIsConditionalOnlyOnItsOwnTargetsCopy) {
    // The first URL has a copy; its redirect target has none and must not be asked conditionally.
    SetModificationTime(temp.MakeFile("Downloads/127.0.0.1/old.png", "old"), kPublished);
    server.Answer("/old.png", Redirect(301, "/new.png"));
    // The time is older than that of the copy of /old.png. If the first request's condition were
    // carried over to the target, the server could answer 304 for a file that was never stored.
    server.Answer("/new.png", Picture("new", kPublished - 60));
    const Resolved moved = Resolve(server.URL("/old.png"));
    ASSERT_EQ(moved.status, 0) << moved.message;
    EXPECT_EQ(moved.entry->responseStatus, 200);
    EXPECT_EQ(ReadWhole(PathOf(moved.entry->localURI)), "new");
    std::vector<host::testing::HTTPRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The two requests arrive in order: the first has its own copy to compare with, the target has
    // none.
    EXPECT_EQ(requests[0].headers.count("if-modified-since"), 1u);
    EXPECT_EQ(requests[1].headers.count("if-modified-since"), 0u);

    // A redirect target with a copy is asked conditionally, and its copy is kept.
    const std::string copy = temp.MakeFile("Downloads/127.0.0.1/kept.png", "kept");
    SetModificationTime(copy, kPublished);
    server.Answer("/to-kept", Redirect(308, "/kept.png"));
    server.Answer("/kept.png", Picture("never sent", kPublished));
    const Resolved kept = Resolve(server.URL("/to-kept"));
    ASSERT_EQ(kept.status, 0) << kept.message;
    EXPECT_EQ(kept.entry->responseStatus, 304);
    EXPECT_EQ(PathOf(kept.entry->localURI), copy);
    EXPECT_EQ(ReadWhole(copy), "kept");
}

// The plain URL and the one with a query would otherwise share the name img.jpg, and the second
// download would overwrite the first.
TEST_F(Downloads, AQueryKeptInTheNameGetsAHash) {
    server.Answer("/img.jpg", Picture("plain"));
    server.Answer("/img.jpg?v=2", Picture("second"));
    ASSERT_EQ(Resolve(server.URL("/img.jpg")).status, 0);
    const Resolved second = Resolve(server.URL("/img.jpg?v=2"));
    ASSERT_EQ(second.status, 0);
    // Stored("") is the host folder's path with its final slash, so removing that length leaves
    // the bare file name.
    const std::string name = PathOf(second.entry->localURI).substr(Stored("").size());
    EXPECT_TRUE(name.starts_with("img.") && name.ends_with(".jpg") && name != "img.jpg") << name;
    EXPECT_EQ(ReadWhole(Stored("img.jpg")), "plain");
    EXPECT_EQ(ReadWhole(Stored(name)), "second");
}

// No body bytes arrive, so the file cannot depend on the first piece of data being written.
TEST_F(Downloads, AnEmptyAnswerStillLeavesAFile) {
    server.Answer("/empty.txt", Picture(""));
    const Resolved resolved = Resolve(server.URL("/empty.txt"));
    ASSERT_EQ(resolved.status, 0) << resolved.message;
    EXPECT_TRUE(std::filesystem::exists(PathOf(resolved.entry->localURI)));
    EXPECT_EQ(ReadWhole(Stored("empty.txt")), "");
}

// The scheme is checked for the URL itself and again for a redirect's target. The one recorded
// request is the one for /elsewhere; neither the ftp URL nor the file URL led to another.
TEST_F(Downloads, OnlyHTTPAndHTTPSAreFetched) {
    const Resolved ftp = Resolve("ftp://127.0.0.1:" + std::to_string(server.Port()) + "/a.png");
    EXPECT_EQ(ftp.status, kDownloadTransferError);
    EXPECT_EQ(ftp.message, curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL));

    server.Answer("/elsewhere", Redirect(302, "file:///etc/passwd"));
    const Resolved redirected = Resolve(server.URL("/elsewhere"));
    EXPECT_EQ(redirected.status, kDownloadTransferError);
    EXPECT_EQ(redirected.message, curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL));
    EXPECT_EQ(server.Requests().size(), 1u);
}

// Both cases run into the fixture's limits of one second, one after a connection is made and one
// on a port that does not answer. libcurl reports them with the same code.
TEST_F(Downloads, AStalledServerTimesOut) {
    HTTPAnswer stalled;
    stalled.stall = true;
    server.Answer("/stalled.png", stalled);
    const Resolved resolved = Resolve(server.URL("/stalled.png"));
    EXPECT_EQ(resolved.status, kDownloadTransferError);
    EXPECT_EQ(resolved.message, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));

    host::testing::UnansweredPort port;
    const Resolved unanswered = Resolve(port.URL("/a.png"));
    EXPECT_EQ(unanswered.status, kDownloadTransferError);
    EXPECT_EQ(unanswered.message, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
}

TEST_F(Downloads, ABodyPastTheSizeLimitFailsAndLeavesNoFile) {
    // Replaces the limits as a whole, so the fixture's short times have to be given again next to
    // the size.
    SetDownloadLimits({.maxBytes = 64 << 10, .connectSeconds = 1, .lowSpeedSeconds = 1});
    HTTPAnswer endless = Picture(std::string(4096, 'x'));
    endless.endless = true;
    server.Answer("/endless.png", endless);
    // One byte over the limit of 65536. The next answer is exactly that long and must pass, so the
    // limit itself is still allowed.
    server.Answer("/stated.png", Picture(std::string((64 << 10) + 1, 'x')));  // its length says it
    server.Answer("/fits.png", Picture(std::string(64 << 10, 'x')));
    for (const char* path : {"/endless.png", "/stated.png"}) {
        SCOPED_TRACE(path);
        const Resolved resolved = Resolve(server.URL(path));
        EXPECT_EQ(resolved.status, kDownloadTransferError);
        EXPECT_EQ(resolved.message, "The download is larger than 65536 bytes");
        ASSERT_NE(resolved.entry, nullptr);
        EXPECT_EQ(resolved.entry->result, kDownloadTransferError);
        EXPECT_FALSE(TemporaryFilesLeft());
        // The failure is cached with its message: the second resolution gives the same text, and
        // the request count stays at 1.
        EXPECT_EQ(Resolve(server.URL(path)).message, resolved.message);
        EXPECT_EQ(server.RequestCount(path), 1);
    }
    // What the sockets held when the client stopped, not what the server could send.
    EXPECT_LT(server.BodyBytesSent(), std::size_t{32} << 20);
    EXPECT_EQ(Resolve(server.URL("/fits.png")).status, 0);
    EXPECT_EQ(DownloadTooLargeMessage(int64{512} << 20), "The download is larger than 512 MB");
}

// The last argument is a limit for this call alone. Exceeding it says nothing about callers that
// allow more, so no entry is made, and the next resolution under the common limit requests the
// file again.
TEST_F(Downloads, ACallersSmallerLimitMakesNoEntry) {
    server.Answer("/notes.txt", Picture(std::string(2000, 'n')));
    DownloadEntry* entry = nullptr;
    U16String message;
    EXPECT_EQ(
        document->ResolveURI(&entry, URIOf(server.URL("/notes.txt")), &message, &downloads, kAllLevels, 1000),
        kDownloadTransferError);
    EXPECT_EQ(std::string(message.begin(), message.end()), "The download is larger than 1000 bytes");
    EXPECT_EQ(entry, nullptr);
    EXPECT_FALSE(TemporaryFilesLeft());
    // A caller with the common limit fetches it.
    EXPECT_EQ(Resolve(server.URL("/notes.txt")).status, 0);
    EXPECT_EQ(server.RequestCount("/notes.txt"), 2);
}

// The deadline covers a whole resolution, redirects included, and not single requests. Steady data
// does not extend it.
TEST_F(Downloads, AServerThatNeverFinishesMeetsTheDeadline) {
    SetDownloadLimits({.totalSeconds = 1, .connectSeconds = 1, .lowSpeedSeconds = 1});
    // A byte every 50 ms keeps the transfer above the low-speed limit for ever.
    HTTPAnswer drip = Picture("d");
    drip.endless = true;
    drip.pause = std::chrono::milliseconds(50);
    server.Answer("/drip.png", drip);
    // A redirect and its target, each within the deadline, share one: together they pass it.
    HTTPAnswer late = Redirect(307, "/short.png");
    late.delay = std::chrono::milliseconds(600);
    server.Answer("/late", late);
    HTTPAnswer shortAnswer = Picture(std::string(10, 's'));
    // Ten single bytes 70 ms apart take about 0.7 s. With the 0.6 s before the redirect that makes
    // about 1.3 s, over the limit of 1 s, although neither part exceeds it alone.
    shortAnswer.pieceSize = 1;
    shortAnswer.pause = std::chrono::milliseconds(70);
    server.Answer("/short.png", shortAnswer);
    for (const char* path : {"/drip.png", "/late"}) {
        SCOPED_TRACE(path);
        const Resolved resolved = Resolve(server.URL(path));
        EXPECT_EQ(resolved.status, kDownloadTransferError);
        EXPECT_EQ(resolved.message, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
        EXPECT_FALSE(TemporaryFilesLeft());
    }
}

TEST_F(Downloads, ASlowButSteadyAnswerArrivesWithProgress) {
    HTTPAnswer slow = Picture(std::string(40, 's'));
    // 40 bytes in pieces of 10 make four pieces. The gaps of 300 ms stay well within the low-speed
    // limit of one second, so the transfer is slow but does not time out.
    slow.pieceSize = 10;
    slow.pause = std::chrono::milliseconds(300);
    server.Answer("/slow.png", slow);
    const Resolved resolved = Resolve(server.URL("/slow.png"));
    ASSERT_EQ(resolved.status, 0) << resolved.message;
    EXPECT_EQ(ReadWhole(Stored("slow.png")), std::string(40, 's'));
    const auto& bars = host::testing::ProgressBars();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].title, "Downloading");
    EXPECT_EQ(bars[0].taskTexts.at(0), server.URL("/slow.png"));
    EXPECT_TRUE(bars[0].closed);
}

// Cancelling differs from failing: a failed transfer is cached, but a cancelled one leaves neither
// an entry nor a temporary file, so the user can simply try again.
TEST_F(Downloads, CancellingTheProgressMakesNoEntry) {
    HTTPAnswer slow = Picture(std::string(40, 's'));
    slow.pieceSize = 10;
    slow.pause = std::chrono::milliseconds(200);
    server.Answer("/slow.png", slow);
    // Cancels at a chosen progress query, while the body is still arriving. The -1 further down
    // switches this off again.
    host::testing::CancelProgressAtQuery(2);
    const Resolved cancelled = Resolve(server.URL("/slow.png"));
    EXPECT_EQ(cancelled.status, kCancel);
    EXPECT_EQ(cancelled.entry, nullptr);
    EXPECT_TRUE(document->DownloadCache().empty());
    EXPECT_FALSE(TemporaryFilesLeft());

    // Nothing was cached: the next resolution downloads.
    host::testing::CancelProgressAtQuery(-1);
    const Resolved again = Resolve(server.URL("/slow.png"));
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(ReadWhole(PathOf(again.entry->localURI)), std::string(40, 's'));
}

TEST_F(Downloads, TheStatusAreaShowsTheTranslatedTaskText) {
    // The translation is found by the text that still holds ^1, and the URL is put in afterwards.
    // Filling in the URL first would leave no match.
    host::testing::InstallTranslation(u"Fetching ^1...", u"Hole ^1 ...");
    host::testing::SetActiveStatusTasks(1);
    server.Answer("/a.png", Picture("a"));
    ASSERT_EQ(Resolve(server.URL("/a.png")).status, 0);
    ASSERT_FALSE(host::testing::StatusTextLog().empty());
    EXPECT_EQ(host::testing::StatusTextLog().front(), "Hole " + server.URL("/a.png") + " ...");
}

// Failures to make the temporary file are local and may pass, so they are not cached as an answer
// for the URL. The two attempts made one request between them.
TEST_F(Downloads, FilesThatCannotBeMadeFailWithoutAnEntry) {
    server.Answer("/a.png", Picture("a"));
    host::testing::FailFileOperation(host::testing::FileOperation::kOpenFile, -54);
    const Resolved unopened = Resolve(server.URL("/a.png"));
    EXPECT_EQ(unopened.status, kDownloadFileError);
    EXPECT_EQ(unopened.message, "Couldn't create download file");
    EXPECT_EQ(unopened.entry, nullptr);
    // 0 ends the simulated failure, so that the missing temporary folder is the only cause left
    // for the second case.
    host::testing::FailFileOperation(host::testing::FileOperation::kOpenFile, 0);

    host::SetFolder(kUserDomain, kTemporaryFolderType, temp.Path("no temporary folder"));
    const Resolved untemporary = Resolve(server.URL("/a.png"));
    EXPECT_EQ(untemporary.status, kDownloadFileError);
    EXPECT_EQ(untemporary.message, "");
    EXPECT_EQ(untemporary.entry, nullptr);
    EXPECT_TRUE(document->DownloadCache().empty());
    EXPECT_EQ(server.RequestCount("/a.png"), 1);
}

// When only the copy fails, the downloaded body is worth keeping. The entry stays temporary and
// records the error, and the next resolution repeats the copy without a request and sets the
// result back to 0.
TEST_F(Downloads, AFailedCopyKeepsTheDownloadForTheNextResolution) {
    server.Answer("/a.png", Picture("a"));
    host::testing::FailFileOperation(host::testing::FileOperation::kCopyFile, -36);
    const Resolved refused = Resolve(server.URL("/a.png"));
    EXPECT_EQ(refused.status, kDownloadFileError);
    EXPECT_EQ(refused.message, "Couldn't store downloaded item");
    ASSERT_NE(refused.entry, nullptr);
    EXPECT_TRUE(refused.entry->temporary);
    EXPECT_EQ(refused.entry->result, kDownloadFileError);

    host::testing::FailFileOperation(host::testing::FileOperation::kCopyFile, 0);
    const Resolved copied = Resolve(server.URL("/a.png"));
    EXPECT_EQ(copied.status, 0) << copied.message;
    EXPECT_EQ(copied.entry->result, 0);
    EXPECT_EQ(ReadWhole(Stored("a.png")), "a");
    EXPECT_EQ(server.RequestCount("/a.png"), 1);
}

TEST_F(Downloads, CopyStepFailures) {
    server.Answer("/gone.png", Picture("gone"));
    ASSERT_TRUE(document->DownloadURI(URIOf(server.URL("/gone.png")), &downloads, kAllLevels));
    // Removes the temporary file behind the document's back, between the download and the copy.
    ASSERT_TRUE(std::filesystem::remove(PathOf(document->DownloadCache().at(0).localURI)));
    const Resolved missing = Resolve(server.URL("/gone.png"));
    EXPECT_EQ(missing.status, kDownloadFileError);
    EXPECT_EQ(missing.message, "Downloaded item missing");

    // A downloads folder below a file cannot be made.
    server.Answer("/a.png", Picture("a"));
    ZqFile blocked;
    temp.MakeFile("file");
    // The downloads folder is set to a path that is a regular file, so no host folder can be
    // created below it.
    ASSERT_EQ(blocked.SetFromAFile(FileAt(temp.Path("file"))), noErr);
    const Resolved unmade = Resolve(server.URL("/a.png"), kAllLevels, &blocked);
    EXPECT_EQ(unmade.status, kDownloadFileError);
    EXPECT_EQ(unmade.message, "Couldn't access the downloads folder");
    EXPECT_EQ(unmade.entry->result, kDownloadFileError);

    // A path ending with '/' is downloaded but cannot be stored, now and later.
    server.Answer("/folder/", Picture("index"));
    const Resolved slash = Resolve(server.URL("/folder/"));
    EXPECT_EQ(slash.status, kDownloadFileError);
    EXPECT_EQ(slash.message, "Couldn't form valid download path");
    ASSERT_NE(slash.entry, nullptr);
    // The transfer itself succeeded and the entry says so; only the status returned to the caller
    // reports that no file name could be formed. The body stays in its temporary file, and asking
    // again gives the same message without a new request.
    EXPECT_EQ(slash.entry->result, 0);
    EXPECT_TRUE(slash.entry->temporary);
    EXPECT_EQ(Resolve(server.URL("/folder/")).message, "Couldn't form valid download path");
    EXPECT_EQ(server.RequestCount("/folder/"), 1);
}

TEST_F(Downloads, TheStoredPathMayTake1024Units) {
    // A folder whose path leaves room for a name of exactly 1024 - 1 - (path length) units.
    std::string folderPath = temp.Root();
    // Each level adds a slash and at most 200 letters, which keeps single names within common file
    // system limits. The loop ends at 900 or 901 characters.
    while (folderPath.size() < 900)
        folderPath += "/" + std::string(std::min<std::size_t>(200, 900 - folderPath.size()), 'f');
    std::filesystem::create_directories(folderPath);
    ZqFile deep;
    ASSERT_EQ(deep.SetFromAFile(FileAt(folderPath)), noErr);
    for (const std::size_t length : {std::size_t{1024}, std::size_t{1025}}) {
        // The 5 stands for the slash and ".png". With a folder path of 901 characters and a length
        // of 1024 that gives 118 letters: 901 + 1 + 118 + 4 = 1024. Depth 0 adds no host folder,
        // so the sum is the full path.
        const std::string name = std::string(length - folderPath.size() - 5, 'n') + ".png";
        server.Answer("/" + name, Picture("p"));
        const Resolved resolved = Resolve(server.URL("/" + name), 0, &deep);
        if (length == 1024) {
            EXPECT_EQ(resolved.status, 0) << resolved.message;
        } else {
            EXPECT_EQ(resolved.status, kDownloadFileError);
            EXPECT_EQ(resolved.message, "Download path too long");
        }
    }
}

// libcurl is opened by the first download; when it cannot be, the download fails saying why,
// and a later one goes on once it can.
TEST_F(Downloads, ALibcurlThatCannotBeOpenedFailsTheDownloadSayingSo) {
    // A library that is already loaded would go on being used, so it is unloaded before the name
    // is replaced.
    UnloadCURL();
    ReplaceCURLLibraryName("libcorvel-missing-curl.so");
    const Resolved resolved = Resolve(server.URL("/a.png"));
    // A null pointer brings the usual name back, which the later download in this test depends on.
    ReplaceCURLLibraryName(nullptr);
    EXPECT_EQ(resolved.status, kDownloadTransferError);
    EXPECT_EQ(resolved.message,
              "Could not load libcurl (libcorvel-missing-curl.so: cannot open shared object "
              "file: No such file or directory)");
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_EQ(document->DownloadHandle(), nullptr);
    server.Answer("/b.png", Picture("PNG bytes"));
    const Resolved later = Resolve(server.URL("/b.png"));
    EXPECT_EQ(later.status, 0) << later.message;
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(Downloads, AFailedGlobalInitialisationIsCachedAsATransferError) {
    UnloadCURL();
    // Global initialisation fails here although the library itself loads. The second function
    // replaces the cleanup with one that does nothing.
    ReplaceCURLGlobalFunctions([](long) { return CURLE_FAILED_INIT; }, [] {});
    const Resolved resolved = Resolve(server.URL("/a.png"));
    ReplaceCURLGlobalFunctions(nullptr, nullptr);
    EXPECT_EQ(resolved.status, kDownloadTransferError);
    EXPECT_EQ(resolved.message, curl_easy_strerror(CURLE_FAILED_INIT));
    ASSERT_NE(resolved.entry, nullptr);
    EXPECT_EQ(server.Requests().size(), 0u);
    // The usual functions are back by now, so this failure comes from the cached entry and not
    // from a new attempt.
    EXPECT_EQ(Resolve(server.URL("/a.png")).status, kDownloadTransferError);
    EXPECT_EQ(document->DownloadHandle(), nullptr);
}

// Callers keep plain pointers to entries, so adding more must not move the existing ones, as a
// growing std::vector would. The 40 missing URLs add an entry each, because failures are cached
// too.
TEST_F(Downloads, EntriesStayWhereTheyAreWhileMoreAreAdded) {
    server.Answer("/first.png", Picture("1"));
    DownloadEntry* first = Resolve(server.URL("/first.png")).entry;
    for (int i = 0; i < 40; ++i)
        Resolve(server.URL("/missing" + std::to_string(i)));
    EXPECT_EQ(first, &document->DownloadCache().front());
    EXPECT_EQ(first->finalURL, server.URL("/first.png"));
}

}  // namespace
