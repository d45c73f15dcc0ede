#pragma once
// Downloading pictures and text files named by http and https URLs into a document's download
// cache (ZqDocument::ResolveURI), and the downloads folder whose layout mirrors the URLs: the
// host name, then path folders to a chosen depth, then the file's own name made safe.

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/files.h"
#include "host/uri.h"

class ZqCURLProgressBar;
class ZqFile;

// Statuses of a resolution besides 0 and 2 (cancelled by the user); host error codes.
constexpr ErrorCode kDownloadHandleError = 35850;    // no libcurl handle could be made
constexpr ErrorCode kDownloadFileError = 35852;      // a file of the download could not be made
constexpr ErrorCode kDownloadTransferError = 35870;  // libcurl failed; its text is the message
constexpr ErrorCode kDownloadStatusError = 35871;    // the server's answer; its status line

// In the flags of a resolution: download into the cache only, without the copy into the
// downloads folder. The other bits are the folder depth.
constexpr uint32 kDownloadCacheOnly = 0x40000000;

// The file in the downloads folder for a URI: 0; 2 without a folder; 21 when the URI's path ends
// with '/'; 22 when no valid path could be formed. Depth 0 puts the file directly into the
// folder, 1 into a folder named after the URI's host, n >= 2 into the host folder and at most
// n - 1 folders named after the path's segments (never the last, which names the file). A name
// that had to be changed, or that carries a query, gets a hash of the last segment and the
// query before its extension ("photo.1Z4K.jpg").
int32 MakeDownloadTargetPath(IDFile& target, const URI& uri, bool ignoreQuery, const ZqFile* folder,
                             int32 depth);

// Makes a name safe as a file name: leading white space, trailing dots and white space go;
// control characters and '"', '*', '/', ':', '<', '>', '?', '\' and '|' become '#'; reserved
// device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9) lose their third letter to '#'; a name
// longer than 255 UTF-8 bytes, or than 247 after a change (room for a hash), is cut to 247
// bytes at a character boundary. `changed` (when given) tells whether anything changed.
void SanitizeFileName(adobe::afl::AString& name, uint8* changed);

// What the header and write callbacks of one transfer share: the temporary file, the C file
// once opened, whether a 2xx status line was seen, and the body bytes received against their
// limit (whether the limit stopped the transfer).
struct DownloadTransfer {
    IDFile file;
    FILE* open = nullptr;
    bool saw2xx = false;
    int64 received = 0;
    int64 maxBytes = INT64_MAX;
    bool tooLarge = false;
};

// libcurl's header callback: a 2xx status line opens the temporary file for writing.
std::size_t DownloadHeaderCallback(char* bytes, std::size_t size, std::size_t count, void* transfer);
// libcurl's write callback: the body of a 2xx answer goes into the file; other bodies are
// swallowed; without an open file, or past the transfer's byte limit, it refuses (libcurl then
// fails with its write error).
std::size_t DownloadWriteCallback(char* bytes, std::size_t size, std::size_t count, void* transfer);
// libcurl's transfer-progress callback: feeds the progress bar and aborts when it was cancelled.
int DownloadProgressCallback(void* bar, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);

// The limits every download is held to. A body past `maxBytes` fails with "The download is
// larger than 512 MB", and a transfer still running after `totalSeconds`, its redirects
// included, with libcurl's "Timeout was reached"; connecting may take `connectSeconds`, and a
// transfer slower than one byte a second for `lowSpeedSeconds` fails too. Each is a transfer
// error (kDownloadTransferError) whose temporary file is deleted. Tests make them smaller.
struct DownloadLimits {
    int64 maxBytes = int64{512} << 20;
    long totalSeconds = 300;
    long connectSeconds = 30;
    long lowSpeedSeconds = 60;
};
void SetDownloadLimits(const DownloadLimits& limits);
const DownloadLimits& GetDownloadLimits();

// The message of a download stopped at `maxBytes`: "The download is larger than 512 MB".
std::string DownloadTooLargeMessage(int64 maxBytes);
