#pragma once
// ZqJsonStore: a JSON document bound to a file under the user's roaming folder, read when the
// store is opened and written back when it is closed, only when something changed. ZqNewsStore
// is the news notifier's file, news.json, with one section per host major version. Stores live
// on the stack for one call: open, read or change, close.

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/json_value.h"
#include "host/files.h"

// Walks the elements of an array or the members of an object. For any other value Begin and
// End are one iterator on the shared null, whose value is null.
class ZqJsonIterator {
public:
    static ZqJsonIterator Begin(const ZqJsonValue& value);
    static ZqJsonIterator End(const ZqJsonValue& value);

    bool Equals(const ZqJsonIterator& other) const;
    const ZqJsonValue& Value() const;
    void Next();
    // A member's key as a string viewing the key's bytes (valid while the object is not
    // changed), an element's index as a signed integer, null otherwise.
    ZqJsonValue Key() const;

private:
    ZqJsonIterator(const ZqJsonValue* container, std::size_t index) : fContainer(container), fIndex(index) {}
    const ZqJsonValue* fContainer;
    std::size_t fIndex;
};

class ZqJsonStore {
public:
    // Builds the path and loads the file: loaded tells whether that worked (no file counts).
    void Open(const char* fileName, const char* productFolder);
    // Writes the document when it changed, or when it holds something and its file is gone;
    // the new text goes to a temporary file in the same folder that then replaces the old one,
    // so a failed write keeps the previous file.
    void Close();

    bool IsLoaded() const { return fLoaded != 0; }
    bool IsChanged() const { return fChanged != 0; }
    bool FileExists() const { return fFile.IsSet() && fFile.Exists(); }
    const IDFile& File() const { return fFile; }
    const ZqJsonValue& Root() const { return fRoot; }

    // The section of this build's host; the shared null when absent.
    const ZqJsonValue& GetHostSection() const;
    // The section, made (and the document made an object) when absent.
    ZqJsonValue& EditHostSection();
    // Every change sets both flags: a store that failed to load but was changed is written.
    void MarkChanged() { fLoaded = fChanged = 1; }

    // The roaming folder, the maker's store folder, the product folder (when given) and the
    // file name; false (file unset) when there is no roaming folder or a name is refused.
    static bool BuildPath(IDFile& file, const char* fileName, const char* productFolder);
    // 0, or an errno: EINVAL for an unset file, ENOENT when it does not exist, EISDIR for a
    // folder, ENODEV for anything else that is not a regular file (a FIFO, a device: refused
    // before it is opened), EFBIG above the size limit, ENOMEM when the buffer cannot be made,
    // else opening's or reading's (out is then emptied). A read that ends early at end of file
    // shortens out.
    static int ReadFile(std::string& out, const IDFile& file, const char* mode);
    // 0, or the errno of opening, writing or closing.
    static int WriteFile(const std::string& text, const IDFile& file, const char* mode);

    // The largest file that is read: 16 MiB. Tests lower it (0 restores it).
    static void SetSizeLimitForTesting(uint64 limit);

private:
    bool Load();

    IDFile fFile;
    ZqJsonValue fRoot;
    uint8 fLoaded = 0;
    uint8 fChanged = 0;
};

class ZqNewsStore : public ZqJsonStore {
public:
    static constexpr char kFileName[] = "news.json";
    static constexpr std::string_view kLastTime = "lastTime";
    static constexpr std::string_view kLastVersion = "lastVersion";
    static constexpr std::string_view kLastShownVersion = "lastShownVersion";
    static constexpr std::string_view kVersionList = "versionList";

    // news.json in the product folder.
    void Open();

    // All bits set when absent.
    uint64 GetLastTime() const;
    void SetLastTime(uint64 ticks);
    // Empty when absent or not a string.
    std::string_view GetLastVersion() const;
    void SetLastVersion(std::string_view version);
    std::string_view GetLastShownVersion() const;
    void SetLastShownVersion(std::string_view version);
    // The releases, newest first; the shared null when absent.
    const ZqJsonValue& GetVersionList() const;
    ZqJsonValue& EditVersionList();
    // The first release's version text; empty when there is none.
    std::string GetLatestVersionKey() const;

    // Opens the store itself: whether it lists a release that was never shown.
    static bool HasUnseenNews();

private:
    std::string_view GetString(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
};
