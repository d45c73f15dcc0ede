#pragma once
// ZqDocument: the library's handle on one open host document. Every reference to a host object
// holds a counted ZqDocument and reaches the object through its database and a UID. It also
// carries what outlives single calls during a run: the download handle and cache, the font
// cache and the page destinations waiting for their page.

#include <deque>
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

class FontSpec;
class IGeometry;
class IWorkspace;
class K2PageItemListIterator;
class PMString;
class ZqFile;
class ZqStory;
struct HyperlinkSpec;

// A code of the language table shared with the XPress Tags reader.
using LanguageCode = int32;

// A stroke style as the host identifies it: its UID and its stroke type; unresolved while the
// UID is 0.
struct StrokeStyleIdentity {
    UID uid = kInvalidUID;
    uint32 strokeType = 0;
    friend bool operator==(const StrokeStyleIdentity&, const StrokeStyleIdentity&) = default;
};

// The page and spread that the previous ApplyMaster worked on; the caller keeps it across
// calls so that applying the same master record after record touches a spread only once.
struct LastMasterTarget {
    UID page = kInvalidUID;
    UID spread = kInvalidUID;
};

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

    // The document's file: the one its file record names, else the one its database was read
    // from or saved to; false when there is neither.
    bool GetDocumentFile(ZqFile& file) const;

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

    // Pages, spreads and master pages. A page index numbers the document's pages first, then
    // the pages of the master spreads, master spread by master spread; -1 is no page.
    int32 GetPageCount() const;
    int32 GetMasterSpreadCount() const;
    // The master spread, from the last down, whose prefix or else full name equals the name
    // ignoring case; -1 when none.
    int32 FindMasterSpread(const UTF16TextChar* name, int32 count) const;
    // The full name; empty for an index out of range.
    U16String GetMasterSpreadName(int32 index) const;
    // The index of the master spread applied to a page given by its spread and its place in
    // the spread; -1 when there is none.
    int32 GetAppliedMasterIndex(int32 spreadIndex, int32 pageInSpread) const;
    // Applies a master spread to a page (or its whole spread). 0 done or nothing to do, -2 a
    // page or master out of range, -3 the host refused.
    int32 ApplyMaster(int32 pageIndex, int32 masterIndex, bool pageOnly, bool skipRepeats,
                      LastMasterTarget* lastTarget);
    // The page's geometry (referenced), or null.
    IGeometry* GetPage(int32 pageIndex) const;
    // The frames on a page (items and their descendants with graphic-frame data), then, when
    // asked for, the master items it shows and does not override, through chained masters. The
    // caller deletes the iterator.
    K2PageItemListIterator* CreatePageItemIterator(int32 pageIndex, bool includeMasterItems) const;

    // Hyperlink destinations and hyperlinks (document_hyperlinks.cpp). Nothing is reported;
    // failures answer 0 (or false).
    // A destination for the hyperlink spec: a page destination (with a story, one for a page the document
    // does not reach yet goes to the page of the story's insertion point and waits in the
    // pending list), a text anchor placed at the story's insertion point (a name of the hyperlink spec's
    // own), else a URL destination.
    UID CreateDestination(const HyperlinkSpec& spec, ZqStory* story);
    UID FindDestinationByName(const PMString& name) const;
    // The destination the hyperlink spec names when it names one that exists, else a new one.
    UID FindOrCreateDestination(const HyperlinkSpec& spec, ZqStory* story);
    // A hyperlink from the source to the destination, with the hyperlink spec's look; the host's
    // status, 0 when made.
    int32 CreateHyperlink(const UIDRef& source, UID destination, const HyperlinkSpec& spec, int32 extra);
    // Whether the source (or hyperlink) belongs to a hyperlink; with a spec, reads it in.
    bool ReadHyperlink(UID source, HyperlinkSpec* spec) const;

    // Tagged text (tagged_text_story.cpp): a new story, in no frame, of the tagged text the
    // host's tagged-text import makes of the units (a leading encoding header is replaced by
    // the one the import reads), with the session's import setting at `importSetting` during
    // the import. Text without a header, or with a UTF-16 one, goes as UTF-16 unless
    // `force8Bit`; as 8-bit Mac Roman, a character Mac Roman lacks outside the tags becomes its
    // character-code tag. The caller releases the story. Status: 0 (even when the import made
    // no story), 29444 no stream or no import, 29442 malformed tagged text, another host error
    // as it came.
    ZqStory* NewStoryFromTaggedText(const UTF16TextChar* units, int32 count, bool force8Bit,
                                    int16 importSetting, int32* status);

    // The document's workspace (referenced), or null.
    IWorkspace* QueryWorkspace() const;

    // Named resources. Lookups by name report nothing and answer 0, false or empty.
    // Languages: the name is translated; with copy, a language the document lacks is copied
    // from the application's.
    bool FindLanguageByName(UID* language, const PMString& name, bool copy) const;
    bool FindLanguageByASCIIName(UID* language, const char* name) const;
    bool FindLanguageByCode(UID* language, LanguageCode code) const;
    // Copies at most capacity - 1 units of the translated name and a terminating zero; a
    // capacity of 0 writes nothing.
    UTF16TextChar* GetLanguageName(UTF16TextChar* buffer, int32 capacity, UID language) const;
    bool GetLanguageCode(LanguageCode* code, UID language) const;
    UID FindSwatchByName(const UTF16TextChar* name, int32 count) const;
    StrokeStyleIdentity FindStrokeStyleByName(const UTF16TextChar* name, int32 count) const;

    // Styles of the paragraph and character lists: counted and indexed depth first through
    // their groups; found by name (which must be unambiguous) or by a group path (U+E00B).
    int32 GetParagraphStyleCount() const;
    int32 GetCharacterStyleCount() const;
    UID GetParagraphStyleAt(int32 index) const;
    UID GetCharacterStyleAt(int32 index) const;
    UID GetDefaultParagraphStyle() const;
    UID GetDefaultCharacterStyle() const;
    UID FindParagraphStyle(const UTF16TextChar* name, int32 count) const;
    UID FindCharacterStyle(const UTF16TextChar* name, int32 count) const;
    bool IsParagraphStyleNameUnambiguous(const UTF16TextChar* name, int32 count) const;
    bool IsCharacterStyleNameUnambiguous(const UTF16TextChar* name, int32 count) const;
    U16String GetStyleName(UID style) const;

    // Fonts (fonts.cpp). The family of that name in the document's font list (joining it with
    // add); 0 when none.
    UID FindFontFamily(const PMString& family, const PMString& style, bool add) const;
    // The face of the FontSpec's family that carries the wanted style flags (bit 1 bold, bit 2
    // italic) and otherwise matches the FontSpec's face; an empty style when the family has none.
    // Answers are cached for the document's life.
    FontSpec ResolveStyledFont(const FontSpec& spec, int32 styleFlags);
    // The face name for the FontSpec with the style flags: the family's own face when it has one
    // (true), else one composed from words (false).
    bool ComposeFontStyleName(U16String& out, const FontSpec& spec, int32 styleFlags);
    // The family's own spelling of a style name; the name itself when the family has no such
    // face (an empty name stands for "Regular").
    PMString ResolveFaceName(const PMString& styleName, UID family) const;
    // Appends the name of the family's regular face; false when it has none.
    bool GetRegularFaceName(U16String& out, const FontSpec& spec) const;

    // Stops (hide) and restarts the redrawing of the front layout window and the main window
    // while an import pours records; nothing when the front window shows another document.
    // Showing again selects the window's current selection again.
    void HideLayoutContent(bool hide);
    // Refreshes the front layout view when asked, then draws the main window's pending
    // changes at once; nothing when the front view shows another document.
    void RestoreLayoutWindow(bool refresh);

    // The download handle (null until the first download) and the cache: the entries in the
    // order they were added, never removed; an entry stays where it is while more are added.
    CURL*& DownloadHandle() { return fCurl; }
    std::deque<DownloadEntry>& DownloadCache() { return fDownloadCache; }

    // Downloads (downloads.h). Resolves a URI to a local file through the cache, downloading
    // http and https URLs once per document, and copies a download into the downloads folder
    // when one is given and the flags do not say cache only (the other bits of the flags are
    // the folder depth). Hands back the entry (null when the resolution made none) and
    // replaces the message (when given) by the entry's: empty on success. Answers 0, 2 when the
    // user cancelled, or a download error. A caller that can use no more than `maxBytes` of
    // the resource (0: the download limit) sets a smaller limit for this transfer; a download
    // that passes it fails with kDownloadTransferError and makes no entry, so that a caller
    // with the common limit fetches it again.
    int32 ResolveURI(DownloadEntry** entry, const URI& uri, U16String* message, const ZqFile* folder,
                     uint32 flags, int64 maxBytes = 0);
    // Resolves into the cache only; pins an entry reached through a 302 so that its URL finds it
    // again. Whether the URI resolved.
    bool DownloadURI(const URI& uri, const ZqFile* folder, uint32 flags);
    // The first entry asked for by that URL text (an entry reached through a 302 only while
    // pinned) or that reached it; query-insensitive, also the first whose final URL agrees with
    // the text up to and including its first '?'. Null when none.
    DownloadEntry* FindDownloadByURL(std::string_view url, bool queryInsensitive);
    DownloadEntry* FindDownloadByLocalURI(const URI& uri);

    struct U16Hash {
        std::size_t operator()(const U16String& key) const {
            return std::hash<std::u16string_view>{}(std::u16string_view(key.data(), key.size()));
        }
    };
    using FontCache = std::unordered_map<U16String, int32, U16Hash>;
    FontCache& GetFontCache() { return fFontCache; }

private:
    void DeleteTemporaryDownloads();
    void ReadAnchorDocument(UID source, HyperlinkSpec* spec) const;

    CURL* fCurl = nullptr;
    std::deque<DownloadEntry> fDownloadCache;
    IDataBase* fDataBase;
    boost::container::small_vector<PendingPageDestination, 4> fPendingDestinations;
    FontCache fFontCache;
};
