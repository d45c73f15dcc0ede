#pragma once
// ZqDocument: the library's handle on one open host document. Every reference to a host object
// holds a counted ZqDocument and reaches the object through its database and a UID. It also
// carries what outlives single calls during a run: the download handle and cache, the font
// cache and the page destinations waiting for their page.

#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "docmodel/download_entry.h"
#include "docmodel/ref_counted.h"
#include "foundation/u16_string.h"
#include "host/database.h"
#include "host/geometry.h"

using CURL = void;
struct PageLocation;

// A page destination waiting for a page index the document does not reach yet (document pages
// first, then master pages).
struct PendingPageDestination {
    int32 destination = 0;
    int32 pageIndex = 0;
};

class ZqBaseDocument : public ZqRefCountedObject {};

class ZqDocument : public ZqBaseDocument {
public:
    // Count 1, no download handle, empty caches, no pending destinations.
    explicit ZqDocument(IDataBase* db);
    // Applies the pending destinations, deletes the files of temporary downloads, cleans the
    // download handle up, then frees the rest.
    ~ZqDocument() override;

    IDataBase* GetDataBase() const { return fDataBase; }

    // The top-left of a spread's bounds (5832 method 4) in its own coordinates: those of the
    // document's first spread when the spread is missing or has no geometry, (0, 0) when that
    // has none either.
    PMPoint GetSpreadOrigin(UID spread) const;

    // Page and spread indexes run through the document's pages (or spreads) first, then on
    // into the master spreads'. Negative when not found.
    int32 GetPageIndexOfPage(UID page) const;
    int32 GetSpreadIndexOfSpread(UID spread) const;
    // The spread with that index; kInvalidUID out of range.
    UID GetSpreadObject(int32 spreadIndex) const;
    // The location of the page with that index; for a negative index only the position is -1.
    void FillPageLocation(int32 pageIndex, PageLocation* location) const;

    // Points every pending destination whose page now exists at its page; those the host
    // accepts leave the queue. Whether any was re-targeted.
    bool ApplyPendingDestinations();
    void QueuePendingDestination(const PendingPageDestination& pending) {
        fPendingDestinations.push_back(pending);
    }
    int32 GetPendingDestinationCount() const { return static_cast<int32>(fPendingDestinations.size()); }

    // Stops (hide) and restarts the redrawing of the front layout window and the main window
    // while an import pours records; nothing when the front window shows another document.
    // Showing again selects the window's current selection again.
    void HideLayoutContent(bool hide);
    // Refreshes the front layout view when asked, then draws the main window's pending
    // changes at once; nothing when the front view shows another document.
    void RestoreLayoutWindow(bool refresh);

    // The download handle (null until the first download) and the cache.
    CURL*& DownloadHandle() { return fCurl; }
    std::vector<DownloadEntry>& DownloadCache() { return fDownloadCache; }

    struct U16Hash {
        std::size_t operator()(const U16String& key) const {
            return std::hash<std::u16string_view>{}(std::u16string_view(key.data(), key.size()));
        }
    };
    using FontCache = std::unordered_map<U16String, int32, U16Hash>;
    FontCache& GetFontCache() { return fFontCache; }

private:
    void DeleteTemporaryDownloads();

    CURL* fCurl = nullptr;
    std::vector<DownloadEntry> fDownloadCache;
    IDataBase* fDataBase;
    boost::container::small_vector<PendingPageDestination, 4> fPendingDestinations;
    FontCache fFontCache;
};
