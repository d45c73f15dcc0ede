/*
 * Keeps JSON files in a per-user folder, and the news store on top of them. Open finds the path
 * and loads the file into a tree, the accessors work on that tree in the section for this host's
 * major version, and Close writes the whole tree back through a temporary file. Edits stay in
 * memory until Close. Code that edits through EditHostSection or EditVersionList has to call
 * MarkChanged itself, or Close may skip the write. ReadFile and WriteFile report 0 or an errno
 * value.
 */
#include "ui/json_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "foundation/host_strings.h"
#include "host/file_manager.h"
#include "news/corvel_release.h"

namespace {

// The maker's per-user store folder under the roaming folder.
constexpr char kStoreFolder[] = "Zq Software";
// Four times the largest news feed that is read: a store written from a feed never comes near it.
constexpr uint64 kDefaultSizeLimit = 16 * 1024 * 1024;
// One limit for all stores in the process. ReadFile compares it with the file's size before it
// allocates anything.
uint64 gSizeLimit = kDefaultSizeLimit;

bool AppendUTF8Name(IDFile& file, std::string_view name) {
    PMString text;
    SetPMStringFromUTF8(text, name.data(), static_cast<int32>(name.size()));
    return file.AppendName(adobe::afl::AString(text.View()));
}

// The errno of a failed call, or EIO when the call set none (an injected failure).
int LastError() { return errno != 0 ? errno : EIO; }

// 0 for a regular file (a symbolic link is followed), EISDIR for a folder, ENODEV for anything
// else: opening a FIFO would wait for a writer, and a device need not end.
int CheckRegularFile(const IDFile& file) {
    std::string path;
    const std::u16string_view units = file.GetPath().GetText().View();
    AppendUTF16AsUTF8(path, units.data(), static_cast<int32>(units.size()));
    FSRef ref{};
    Boolean isFolder = false;
    // Any failure to resolve the path, whatever its cause, is reported as a missing file. The same
    // holds for the catalog call below.
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isFolder) != noErr)
        return ENOENT;
    if (isFolder)
        return EISDIR;
    FSCatalogInfo info{};
    if (FSGetCatalogInfo(&ref, kFSCatInfoPermissions, &info, nullptr, nullptr, nullptr) != noErr)
        return ENOENT;
    return S_ISREG(info.permissions.mode) ? 0 : ENODEV;
}

}  // namespace

// A value that is neither array nor object gives the shared null value at index 0, and End gives
// the same, so a loop over it runs zero times.
ZqJsonIterator ZqJsonIterator::Begin(const ZqJsonValue& value) {
    if (value.GetArray() || value.GetMembers())
        return ZqJsonIterator(&value, 0);
    return ZqJsonIterator(&ZqJsonValue::Null(), 0);
}

ZqJsonIterator ZqJsonIterator::End(const ZqJsonValue& value) {
    if (value.GetArray() || value.GetMembers())
        return ZqJsonIterator(&value, value.Size());
    return Begin(value);
}

bool ZqJsonIterator::Equals(const ZqJsonIterator& other) const {
    // Containers are compared by address, so iterators over two equal copies of a list are not
    // equal.
    return fContainer == other.fContainer && fIndex == other.fIndex;
}

const ZqJsonValue& ZqJsonIterator::Value() const {
    if (const ZqJsonValue::Array* array = fContainer->GetArray(); array && fIndex < array->size())
        return (*array)[fIndex];
    if (const ZqJsonValue::Members* members = fContainer->GetMembers(); members && fIndex < members->size())
        return (*members)[fIndex].value;
    // Reached at the end position or when the container has shrunk: the caller gets the null value
    // and not an access out of bounds.
    return ZqJsonValue::Null();
}

void ZqJsonIterator::Next() {
    // Stops at the end, so extra calls don't carry the index past End.
    if (fIndex < fContainer->Size())
        ++fIndex;
}

// Arrays give the index as a number and objects give the member's name. At the end position the
// key keeps its default value.
ZqJsonValue ZqJsonIterator::Key() const {
    ZqJsonValue key;
    if (const ZqJsonValue::Array* array = fContainer->GetArray(); array && fIndex < array->size()) {
        key.SetInt64(static_cast<int64>(fIndex));
    } else if (const ZqJsonValue::Members* members = fContainer->GetMembers();
               members && fIndex < members->size()) {
        const std::string_view text = (*members)[fIndex].key.AsString();
        key.SetStringView(text.data(), text.size());
    }
    return key;
}

void ZqJsonStore::SetSizeLimitForTesting(uint64 limit) {
    // Zero brings back the default limit.
    gSizeLimit = limit != 0 ? limit : kDefaultSizeLimit;
}

// The result is cleared first and set only when every part has been appended. A failed call
// therefore leaves it unset, which Load and Close both test for. The product folder may be null,
// and the file then lies directly in the store folder.
bool ZqJsonStore::BuildPath(IDFile& file, const char* fileName, const char* productFolder) {
    file = IDFile();
    IDFile path;
    if (!fileName || !FileUtils::GetUserRoamingFolder(path) || !AppendUTF8Name(path, kStoreFolder))
        return false;
    if (productFolder && !AppendUTF8Name(path, productFolder))
        return false;
    if (!AppendUTF8Name(path, fileName))
        return false;
    file = path;
    return true;
}

// BuildPath's result needs no test here, because Load fails on an unset path. Opening again drops
// edits that were not closed.
void ZqJsonStore::Open(const char* fileName, const char* productFolder) {
    BuildPath(fFile, fileName, productFolder);
    fRoot = ZqJsonValue();
    fLoaded = 1;
    fChanged = 0;
    fLoaded = Load() ? 1 : 0;
}

bool ZqJsonStore::Load() {
    if (!fFile.IsSet())
        return false;
    // A missing file is a good load with an empty tree, as is an empty file below; this is how a
    // first run starts. Only an unset path, a failed read or bad JSON counts as not loaded.
    if (!fFile.Exists())
        return true;
    std::string bytes;
    if (ReadFile(bytes, fFile, "r") != 0)
        return false;
    if (bytes.empty())
        return true;
    return fRoot.Parse(bytes.data(), bytes.size());
}

// Look at the result before using `out`: some failures clear it, while others, such as a missing
// or too large file, leave what it held before.
int ZqJsonStore::ReadFile(std::string& out, const IDFile& file, const char* mode) {
    if (!file.IsSet())
        return EINVAL;
    if (!file.Exists())
        return ENOENT;
    if (const int kind = CheckRegularFile(file); kind != 0) {
        out.clear();
        return kind;
    }
    errno = 0;
    std::FILE* stream = FileUtils::OpenFile(file, mode);
    if (!stream)
        return LastError();
    // The size is taken from the open stream and not from the path, so it belongs to the file that
    // is about to be read.
    struct stat info {};
    if (::fstat(::fileno(stream), &info) != 0) {
        const int error = LastError();
        std::fclose(stream);
        return error;
    }
    const uint64 size = static_cast<uint64>(info.st_size);
    if (size > gSizeLimit) {
        std::fclose(stream);
        return EFBIG;
    }
    try {
        // Running out of memory is turned into an error code here, so that the stream gets closed.
        out.resize(size);
    } catch (const std::bad_alloc&) {
        std::fclose(stream);
        return ENOMEM;
    }
    errno = 0;
    const std::size_t read = std::fread(out.data(), 1, out.size(), stream);
    // A short read without a stream error is accepted. If the file had 100 bytes at the fstat and
    // only 80 arrive, the text is cut to 80 below.
    if (read < out.size() && std::ferror(stream)) {
        const int error = LastError();
        std::fclose(stream);
        out.clear();
        return error;
    }
    out.resize(read);
    std::fclose(stream);
    return 0;
}

int ZqJsonStore::WriteFile(const std::string& text, const IDFile& file, const char* mode) {
    errno = 0;
    std::FILE* stream = FileUtils::OpenFile(file, mode);
    if (!stream)
        return LastError();
    errno = 0;
    // The flush belongs to the test because fwrite may only fill a buffer, and a full disk can
    // show first when that is written out.
    const bool written =
        std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
    const int error = written ? 0 : LastError();
    // The stream is closed in any case, but an error from closing is reported only if the writing
    // went well, so the first error wins.
    if (std::fclose(stream) != 0 && written)
        return LastError();
    return error;
}

void ZqJsonStore::Close() {
    if (!fFile.IsSet())
        return;
    // With no change there is normally nothing to write. The exception is a tree with content
    // whose file has gone; that is written again.
    if (!fChanged && (fRoot.IsEmpty() || fFile.Exists()))
        return;
    // The file's folder holds the new text under the file's name and ".new" until it is whole.
    const std::u16string_view path = fFile.GetPath().GetText().View();
    const IDFile temporary(adobe::afl::APath(adobe::afl::AString(std::u16string(path) + u".new")));
    // Rename takes a name and not a path. For "/a/b.json" the temporary file is "/a/b.json.new"
    // and the leaf is "b.json".
    const std::u16string_view leaf = path.substr(path.rfind(u'/') + 1);
    std::string text;
    // The steps run in this order and stop at the first failure. The old file is not touched
    // before the rename, and fChanged stays set on failure, so a later Close tries again.
    if (!temporary.MakeFile(true) || !fRoot.Serialize(text) || WriteFile(text, temporary, "w") != 0 ||
        !temporary.Rename(adobe::afl::AString(leaf))) {
        temporary.Delete();
        return;
    }
    fChanged = 0;
}

const ZqJsonValue& ZqJsonStore::GetHostSection() const { return fRoot.GetMember(kCorvelHostSection); }

ZqJsonValue& ZqJsonStore::EditHostSection() {
    // A root of another type is made an object first, so that it can hold the section. Sections of
    // other host versions stay in the tree and are written back with it.
    if (fRoot.Type() != ZqJsonType::kObject)
        fRoot.SetType(ZqJsonType::kObject);
    return fRoot.Member(kCorvelHostSection);
}

void ZqNewsStore::Open() { ZqJsonStore::Open(kFileName, kCorvelProductWord); }

uint64 ZqNewsStore::GetLastTime() const {
    const ZqJsonValue& value = GetHostSection().GetMember(kLastTime);
    // No stored time gives the largest value, which keeps it apart from a stored time of 0.
    return value.Type() == ZqJsonType::kNull ? ~uint64{0} : value.AsUInt64();
}

void ZqNewsStore::SetLastTime(uint64 ticks) {
    EditHostSection().Member(kLastTime).SetUInt64(ticks);
    MarkChanged();
}

std::string_view ZqNewsStore::GetString(std::string_view key) const {
    const ZqJsonValue& value = GetHostSection().GetMember(key);
    // A value of another type reads as empty. The result is a view, so it must not be kept across
    // a change to the store.
    return value.Type() == ZqJsonType::kString ? value.AsString() : std::string_view();
}

void ZqNewsStore::SetString(std::string_view key, std::string_view value) {
    EditHostSection().Member(key).SetString(value.data(), static_cast<int64>(value.size()));
    MarkChanged();
}

std::string_view ZqNewsStore::GetLastVersion() const { return GetString(kLastVersion); }
void ZqNewsStore::SetLastVersion(std::string_view version) { SetString(kLastVersion, version); }
std::string_view ZqNewsStore::GetLastShownVersion() const { return GetString(kLastShownVersion); }
void ZqNewsStore::SetLastShownVersion(std::string_view version) { SetString(kLastShownVersion, version); }

const ZqJsonValue& ZqNewsStore::GetVersionList() const { return GetHostSection().GetMember(kVersionList); }

// Doesn't mark the store as changed; the caller has to.
ZqJsonValue& ZqNewsStore::EditVersionList() { return EditHostSection().Member(kVersionList); }

// Takes the first member without comparing versions. It is the latest only as long as the list is
// filled with the newest release first, and ReadNewsFeed keeps the order of the feed.
std::string ZqNewsStore::GetLatestVersionKey() const {
    const ZqJsonValue::Members* members = GetVersionList().GetMembers();
    if (!members || members->empty())
        return {};
    return std::string(members->front().key.AsString());
}

// Reads the file through a store of its own, so edits that another store object has not yet closed
// are not seen. With "3.8" first in the list, a last shown version of "3.7" or none gives true,
// and "3.8" gives false.
bool ZqNewsStore::HasUnseenNews() {
    ZqNewsStore store;
    store.Open();
    bool unseen = false;
    if (store.IsLoaded() && store.FileExists()) {
        const std::string_view shown = store.GetLastShownVersion();
        unseen = !store.GetVersionList().IsEmpty() && (shown.empty() || shown != store.GetLatestVersionKey());
    }
    store.Close();
    return unseen;
}
