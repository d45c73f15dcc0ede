#pragma once
// One download with libcurl: the document's handle and the transfer with its redirects.

#include <curl/curl.h>

#include <optional>
#include <string>

#include "docmodel/document.h"
#include "host/files.h"

// A file in the downloads folder left by an earlier download, and its modification time.
struct LocalCopy {
    IDFile file;
    int64 time = -1;
};
// The copy when the file exists and its time can be read.
std::optional<LocalCopy> ReadLocalCopy(const IDFile& file);

// The document's libcurl handle, made and set up on first use. A failed global initialisation
// answers its code and no handle; a failed curl_easy_init no handle and CURLE_OK.
CURLcode DownloadHandleOf(ZqDocument& document, CURL*& handle);

struct TransferOutcome {
    CURLcode error = CURLE_OK;
    long status = 0;       // of the last answer
    long httpVersion = 0;  // as CURLINFO_HTTP_VERSION reports it; 0 when unknown
    bool conditionUnmet = false;
    int64 fileTime = -1;  // ticks; -1 when the server sent none
    std::string finalURL;
    bool via302 = false;
    // The copy the last request was conditional on.
    std::optional<LocalCopy> localCopy;
    // An entry of the cache that a redirect reached; the transfer stopped there.
    DownloadEntry* found = nullptr;
};

// Fetches the URL into the temporary file, following up to five redirects itself. A request
// is made conditional (If-Modified-Since) on the local copy of its URL when there is one; a
// redirect target already in the cache, or whose copy is an entry's file, ends the transfer.
// A body past `maxBytes` ends it with CURLE_FILESIZE_EXCEEDED; the download's deadline holds
// for the whole chain.
TransferOutcome PerformDownload(CURL* handle, const std::string& url, const IDFile& temporaryFile,
                                int64 maxBytes, const ZqFile* folder, int32 depth,
                                std::optional<LocalCopy> localCopy, ZqDocument& document);
