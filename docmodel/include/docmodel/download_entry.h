#pragma once
// One resolution of one URL in a document's download cache.

#include <string>

#include "host/ids.h"
#include "host/uri.h"

struct DownloadEntry {
    DownloadEntry(std::string requested, std::string final, bool redirected302)
        : requestedURL(std::move(requested)), finalURL(std::move(final)), via302(redirected302 ? 1 : 0) {}

    // The local file holding the resource; empty until a download succeeded.
    URI localURI;
    std::string requestedURL;
    // Reached after the redirects that were followed.
    std::string finalURL;
    // 100-ns ticks since 1601-01-01; -1 none.
    int64 modificationTime = -1;
    uint8 via302 = 0;
    // May be found by its requested URL although via302 is set.
    uint8 pinned = 0;
    // localURI is the download's temporary file, not yet copied into a downloads folder.
    uint8 temporary = 0;
    int32 responseStatus = 200;
    int32 result = 0;
    std::string message;
};
