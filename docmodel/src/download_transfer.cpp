/*
 * Fetches one URL into a temporary file through the document's libcurl handle. DownloadHandleOf
 * creates the handle on first use and installs the callbacks; PerformDownload then lends it a
 * DownloadTransfer and a progress bar for the length of one call. Redirects are followed by hand,
 * one request each, so that every target can be checked against the cache and the downloads folder
 * before it is fetched. The header callback opens the file at a 2xx status line, and the write
 * callback stores only what follows. The outcome carries either a cache entry found on the way or
 * the error, status and times from which the caller makes a new one.
 */
#include "download_transfer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "docmodel/downloads.h"
#include "foundation/ascii.h"
#include "foundation/curl_library.h"
#include "foundation/curl_progress_bar.h"
#include "foundation/download_support.h"
#include "foundation/file_time.h"
#include "foundation/file_uri.h"

namespace {

// Five redirects are followed; a sixth ends the transfer with an error.
constexpr int kMaxRedirects = 5;

DownloadLimits gLimits;

// Other 3xx answers, 303 among them, are not followed and stand as the final status.
bool IsRedirect(long status) { return status == 301 || status == 302 || status == 307 || status == 308; }

// Only http and https are fetched, also at the end of a redirect.
bool IsFetchedScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme)
        c = ToAsciiLower(c);
    return scheme == "http" || scheme == "https";
}

// The handle is reused, so both branches set both options; otherwise the condition of an earlier
// request would apply to this one.
void SetTimeCondition(CURL* handle, const std::optional<LocalCopy>& copy) {
    const ZqCURLLibrary& curl = LoadedCURL();
    if (copy && copy->time != kZqNoTime) {
        curl.easy_setopt(handle, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE));
        curl.easy_setopt(handle, CURLOPT_TIMEVALUE_LARGE,
                         static_cast<curl_off_t>(FileTimeToUnixTime(copy->time)));
    } else {
        curl.easy_setopt(handle, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_NONE));
        curl.easy_setopt(handle, CURLOPT_TIMEVALUE_LARGE, static_cast<curl_off_t>(0));
    }
}

// Runs once per handle; these options stay in force for all its transfers.
void SetUpHandle(CURL* handle) {
    const ZqCURLLibrary& curl = LoadedCURL();
    SetCURLUserAgent(handle, nullptr, nullptr);
    // A 404 thus comes back as CURLE_OK with its status, which the caller records.
    curl.easy_setopt(handle, CURLOPT_FAILONERROR, 0L);
    curl.easy_setopt(handle, CURLOPT_HEADERFUNCTION, &DownloadHeaderCallback);
    curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, &DownloadWriteCallback);
    curl.easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &DownloadProgressCallback);
    // PerformDownload follows redirects itself, so libcurl must hand them back.
    curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(handle, CURLOPT_FILETIME, 1L);
    curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A server that does not answer, or stops sending, must not hold an import for ever.
    curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, gLimits.connectSeconds);
    // Less than 1 byte per second for the whole low-speed time ends the transfer.
    curl.easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, gLimits.lowSpeedSeconds);
}

// The status line of an answer: "HTTP/" and a status whose first digit is '2'.
bool Is2xxStatusLine(std::string_view line) {
    // "HTTP/1.1 200" has 12 characters, and so has "HTTP/2 200" with its line end.
    if (line.size() < 12 || !line.starts_with("HTTP/"))
        return false;
    const std::size_t space = line.find(' ', 5);
    return space != std::string_view::npos && space + 1 < line.size() && line[space + 1] == '2';
}

}  // namespace

std::optional<LocalCopy> ReadLocalCopy(const IDFile& file) {
    IDTime time;
    if (!file.Exists() || !file.GetAttribute(adobe::afl::kAFileModificationTime, time))
        return std::nullopt;
    return LocalCopy{file, time.GetTime()};
}

// The connect and low-speed times are copied into a handle when it is made, so new values reach
// only later handles. The total time is read at the start of each download.
void SetDownloadLimits(const DownloadLimits& limits) { gLimits = limits; }

const DownloadLimits& GetDownloadLimits() { return gLimits; }

std::string DownloadTooLargeMessage(int64 maxBytes) {
    constexpr int64 kMB = int64{1} << 20;
    // Only whole megabytes are shortened, so the message never rounds the limit: 10485760 gives
    // "10 MB", 1500000 gives "1500000 bytes".
    const std::string size = maxBytes >= kMB && maxBytes % kMB == 0 ? std::to_string(maxBytes / kMB) + " MB"
                                                                    : std::to_string(maxBytes) + " bytes";
    return "The download is larger than " + size;
}

std::size_t DownloadHeaderCallback(char* bytes, std::size_t size, std::size_t count, void* data) {
    const std::size_t length = size * count;
    auto* transfer = static_cast<DownloadTransfer*>(data);
    if (transfer && bytes && Is2xxStatusLine(std::string_view(bytes, length))) {
        // A failed open is not reported here; the write callback finds no file and stops the
        // transfer.
        if (!transfer->open)
            transfer->open = FileUtils::OpenFile(transfer->file, "wb");
        transfer->saw2xx = true;
    }
    // libcurl takes any other return value as an error and aborts.
    return length;
}

std::size_t DownloadWriteCallback(char* bytes, std::size_t size, std::size_t count, void* data) {
    auto* transfer = static_cast<DownloadTransfer*>(data);
    if (!transfer)
        return 0;
    // Every body counts, those swallowed too: none may keep a transfer busy without end.
    const auto length = static_cast<int64>(size * count);
    // Written as a subtraction so that the sum cannot overflow. With a limit of 100 and 90
    // received, 10 more bytes pass and 11 do not.
    if (length > transfer->maxBytes - transfer->received) {
        // Returning 0 makes libcurl report a plain write error; this flag lets PerformDownload
        // tell the limit from a full disk.
        transfer->tooLarge = true;
        return 0;
    }
    transfer->received += length;
    if (!transfer->saw2xx)
        return size * count;  // the body of a redirect or an error answer
    if (!transfer->open)
        return 0;
    // fwrite counts items, libcurl expects bytes. A short write therefore ends the transfer.
    return std::fwrite(bytes, size, count, transfer->open) * size;
}

int DownloadProgressCallback(void* data, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* bar = static_cast<ZqCURLProgressBar*>(data);
    if (!bar)
        return 0;
    CURLProgressCallback(bar, now, total);
    // A nonzero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which the caller treats
    // as a cancel.
    return bar->WasCancelled() ? -1 : 0;
}

// Two failures look different: a failed library start returns its error, while a failed easy_init
// returns CURLE_OK with a null handle. Callers must check both.
CURLcode DownloadHandleOf(ZqDocument& document, CURL*& handle) {
    handle = document.DownloadHandle();
    if (handle)
        return CURLE_OK;
    if (const CURLcode error = InitCURLOnce(); error != CURLE_OK)
        return error;
    handle = LoadedCURL().easy_init();
    if (handle) {
        SetUpHandle(handle);
        document.DownloadHandle() = handle;
    }
    return CURLE_OK;
}

TransferOutcome PerformDownload(CURL* handle, const std::string& url, const IDFile& temporaryFile,
                                int64 maxBytes, const ZqFile* folder, int32 depth,
                                std::optional<LocalCopy> localCopy, ZqDocument& document) {
    const ZqCURLLibrary& curl = LoadedCURL();
    TransferOutcome outcome;
    // One transfer serves all redirects, so the byte limit covers their bodies together.
    DownloadTransfer transfer{temporaryFile};
    transfer.maxBytes = maxBytes;
    // An answer that states a larger length fails before its body comes.
    curl.easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(gLimits.totalSeconds);
    {
        ZqCURLProgressBar bar(PMString("Downloading", kTranslateDuringCall), url,
                              PMString("Fetching ^1...", kTranslateDuringCall), IsStatusTextProgress());
        SetTimeCondition(handle, localCopy);
        curl.easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
        curl.easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
        curl.easy_setopt(handle, CURLOPT_XFERINFODATA, &bar);
        std::string current = url;
        int redirectsLeft = kMaxRedirects;
        for (;;) {
            // The redirects share one deadline.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // This test is also needed because libcurl reads a timeout of 0 as no timeout at all.
            if (left.count() <= 0) {
                outcome.error = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
            curl.easy_setopt(handle, CURLOPT_URL, current.c_str());
            outcome.error = curl.easy_perform(handle);
            // Tested before the general error, since an overrun in the write callback arrives as a
            // write error.
            if (transfer.tooLarge || outcome.error == CURLE_FILESIZE_EXCEEDED) {
                outcome.error = CURLE_FILESIZE_EXCEEDED;
                break;
            }
            if (outcome.error != CURLE_OK)
                break;
            curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.status);
            if (!IsRedirect(outcome.status))
                break;
            // Stays set for the rest of the chain, even if later redirects have another status.
            if (outcome.status == 302)
                outcome.via302 = true;
            const char* target = nullptr;
            // A redirect without a Location has no target, so its status stands as the final
            // answer.
            if (curl.easy_getinfo(handle, CURLINFO_REDIRECT_URL, &target) != CURLE_OK || !target)
                break;
            if (redirectsLeft == 0) {
                outcome.error = CURLE_TOO_MANY_REDIRECTS;
                break;
            }
            --redirectsLeft;
            current = target;
            if (!IsFetchedScheme(current)) {
                outcome.error = CURLE_UNSUPPORTED_PROTOCOL;
                break;
            }
            // A hit ends the loop before any request is sent to the target; the caller uses that
            // entry.
            if ((outcome.found = document.FindDownloadByURL(current, true)))
                break;
            // The redirect target's own local copy, if any, is what the next request is
            // conditional on; without one the request is unconditional.
            URI targetURI;
            targetURI.SetURI(current);
            IDFile copyFile;
            // The old copy belongs to the previous URL; its date must not make the request for
            // this one conditional.
            localCopy.reset();
            // The query is ignored here just as it is when a redirected download is stored, so
            // both arrive at the same name.
            if (MakeDownloadTargetPath(copyFile, targetURI, true, folder, depth) == 0 && copyFile.Exists()) {
                URI copyURI;
                SetURIFromIDFile(copyURI, copyFile);
                if ((outcome.found = document.FindDownloadByLocalURI(copyURI)))
                    break;
                localCopy = ReadLocalCopy(copyFile);
            }
            SetTimeCondition(handle, localCopy);
        }
        outcome.finalURL = current;
        // An empty body of a 2xx answer never opened the file: it is made now, so that a stored
        // download always names a file that exists.
        if (outcome.error == CURLE_OK && transfer.saw2xx && !transfer.open &&
            !(transfer.open = FileUtils::OpenFile(temporaryFile, "wb")))
            outcome.error = CURLE_WRITE_ERROR;
        // Buffered bytes may reach the disk only at the close, so its failure counts as a write
        // error, but an earlier error is kept.
        if (transfer.open && std::fclose(transfer.open) != 0 && outcome.error == CURLE_OK)
            outcome.error = CURLE_WRITE_ERROR;
        transfer.open = nullptr;
        // The handle outlives both the transfer and the bar, so its pointers to them are cleared
        // before the block ends.
        curl.easy_setopt(handle, CURLOPT_XFERINFODATA, static_cast<void*>(nullptr));
        curl.easy_setopt(handle, CURLOPT_HEADERDATA, static_cast<void*>(nullptr));
        curl.easy_setopt(handle, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
    }
    if (outcome.found || outcome.error != CURLE_OK)
        return outcome;
    long unmet = 0;
    // With an unmet condition libcurl delivers no body even for a 200, so the caller must take the
    // local copy instead.
    curl.easy_getinfo(handle, CURLINFO_CONDITION_UNMET, &unmet);
    outcome.conditionUnmet = unmet != 0;
    curl_off_t fileTime = -1;
    // libcurl gives -1 when the server names no time; fileTime then keeps its initial value.
    if (curl.easy_getinfo(handle, CURLINFO_FILETIME_T, &fileTime) == CURLE_OK && fileTime >= 0)
        outcome.fileTime = UnixTimeToFileTime(fileTime);
    curl.easy_getinfo(handle, CURLINFO_HTTP_VERSION, &outcome.httpVersion);
    // This is the copy the last request was conditional on, which after a redirect is the target's
    // own.
    outcome.localCopy = localCopy;
    return outcome;
}
