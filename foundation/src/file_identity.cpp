/*
 * Identifies a file or folder by a folder reference plus a leaf name, and converts that pair to
 * and from paths, URLs and FSRefs. An empty leaf means the folder itself, which is how a volume's
 * root is stored. Path text goes from SetFromPath, directly or through SetRelative, to AppendPath,
 * which walks it one component at a time and moves the object along. Lookups go through GetFSRef,
 * and ResolveAliasFSRef follows aliases where the target matters. The item named by the leaf need
 * not exist, so a file can be named before it is created.
 */
#include "foundation/file_identity.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/encoding_conversion.h"
#include "foundation/path_text.h"
#include "foundation/ustr_compare.h"
#include "foundation/ustr_platform.h"
#include "host/folders.h"
#include "host/volumes.h"

namespace {

using Units = std::u16string_view;

// Holds one CF reference and gives it back.
template <class Ref>
class CFHolder {
public:
    // Takes over a reference the caller already owns, as Create and Copy functions return it;
    // nothing is retained here.
    explicit CFHolder(Ref ref) : fRef(ref) {}
    ~CFHolder() {
        if (fRef)
            CFRelease(fRef);
    }
    // A copy would release the same reference twice.
    CFHolder(const CFHolder&) = delete;
    CFHolder& operator=(const CFHolder&) = delete;
    Ref get() const { return fRef; }
    explicit operator bool() const { return fRef != nullptr; }

private:
    Ref fRef;
};

bool IsZero(const FSRef& ref) {
    return std::all_of(std::begin(ref.hidden), std::end(ref.hidden), [](uint8 byte) { return byte == 0; });
}

// Requests no information; the error alone tells whether the reference still leads to an item.
bool IsValid(const FSRef& ref) {
    return FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr) == noErr;
}

std::string ToUTF8(Units units) {
    const auto* source = units.data();
    const int32 count = static_cast<int32>(units.size());
    // The first call has no buffer and only measures; the second fills a string of exactly that
    // size.
    const int32 size = ConvertFromUTF16(nullptr, 0, kZqEncodingUTF8, source, count);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0)
        ConvertFromUTF16(reinterpret_cast<uint8*>(bytes.data()), size, kZqEncodingUTF8, source, count);
    return bytes;
}

// The folder holding an item; a volume's root is its own parent.
OSErr ParentFolder(const FSRef& item, FSRef& parent) {
    FSCatalogInfo info{};
    // AppendPath passes the same FSRef as item and parent, so the result is collected here and the
    // item stays readable until the choice below.
    FSRef holder{};
    if (const OSErr error = FSGetCatalogInfo(&item, kFSCatInfoNodeID, &info, nullptr, nullptr, &holder))
        return error;
    parent = info.nodeID == fsRtDirID ? item : holder;
    return noErr;
}

// The platform path of a folder, for a POSIX-style lookup of a name inside it.
bool FolderPath(const FSRef& folder, std::string& path) {
    UInt8 buffer[4096];
    if (FSRefMakePath(&folder, buffer, sizeof(buffer)) != noErr)
        return false;
    path = reinterpret_cast<const char*>(buffer);
    return true;
}

// The root of the mounted volume whose name equals `name`, ignoring case; a name that is
// only the start of a volume's name does not match.
OSErr FindVolume(Units name, FSRef& root) {
    // Volume indexes start at 1. The search ends with the error the host gives when the index runs
    // out, and the caller receives that error.
    for (int16 index = 1;; ++index) {
        HFSUniStr255 volumeName{};
        FSRef volumeRoot{};
        HVolumeParam param{index, 0, &volumeName, &volumeRoot};
        if (const OSErr error = PBGetVolumeInfoSync(&param))
            return error;
        if (volumeName.length == name.size() &&
            UStrCaseCompareN(volumeName.unicode, name.data(), static_cast<int32>(name.size())) == 0) {
            root = volumeRoot;
            return noErr;
        }
    }
}

enum class Step { kSkip, kParent, kName };

// The text is a view into the caller's path, so a component must not outlive it.
struct PathComponent {
    Units text;
    Step step;
};

// Cuts a relative path at its separators. "." is skipped and ".." goes up; in colon style an
// empty component between two others goes up as well (Disk:a::b is Disk:b), while a leading
// ':' (relative) and a final one (a folder) are skipped.
std::vector<PathComponent> SplitPath(Units text, bool posixStyle) {
    // For example, ":a::b:" gives the pieces "", "a", "", "b", "", which become skip, name,
    // parent, name, skip. With "a:::b" the two empty pieces in the middle go up twice.
    const UTF16TextChar separator = posixStyle ? u'/' : u':';
    std::vector<Units> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == Units::npos ? Units::npos : end - start));
        if (end == Units::npos)
            break;
        // After a final separator this equals the text's length, which find and substr both
        // accept; the result is one last empty piece.
        start = end + 1;
    }
    std::vector<PathComponent> components;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Units piece = pieces[i];
        Step step = Step::kName;
        if (piece == u".")
            step = Step::kSkip;
        else if (piece == u"..")
            step = Step::kParent;
        else if (piece.empty())
            step = !posixStyle && i > 0 && i + 1 < pieces.size() ? Step::kParent : Step::kSkip;
        components.push_back({piece, step});
    }
    return components;
}

}  // namespace

// Stores the pair without looking at the disk. A name longer than kMaxNameLength is cut, so
// callers that must refuse long names check first.
void ZqFileSpec::SetItem(const FSRef& folder, const UTF16TextChar* name, int32 length) {
    const FSRef copy = folder;  // the folder may be our own
    const int32 count = std::clamp(length, 0, kMaxNameLength);
    // memmove allows the name to lie inside our own fLeaf.
    if (count > 0)
        std::memmove(fLeaf, name, static_cast<std::size_t>(count) * sizeof(UTF16TextChar));
    // Clearing the tail leaves no remains of a longer earlier name.
    std::fill(fLeaf + count, fLeaf + kMaxNameLength, u'\0');
    fFolder = copy;
    fLeafLength = static_cast<uint16>(count);
}

OSErr ZqFileSpec::SetFromFSRef(const FSRef& ref) {
    const FSRef item = ref;
    FSCatalogInfo info{};
    HFSUniStr255 name{};
    FSRef parent{};
    if (const OSErr error = FSGetCatalogInfo(&item, kFSCatInfoNodeID, &info, &name, nullptr, &parent))
        return error;
    // A volume's root has no folder above it to pair with a name, so it is kept as the folder with
    // an empty leaf.
    if (info.nodeID == fsRtDirID)
        SetItem(item, nullptr, 0);
    else
        SetItem(parent, name.unicode, name.length);
    return noErr;
}

OSErr ZqFileSpec::SetToFolder(FSVolumeRefNum domain, OSType folderType, bool create) {
    FSRef folder{};
    if (const OSErr error = FSFindFolder(domain, folderType, create ? 1 : 0, &folder))
        return error;
    return SetFromFSRef(folder);
}

// With a leaf, the item is looked up by name in its folder and the call fails if it is not there.
// Without one, an object that was never set gives paramErr and a folder that has gone gives
// dirNFErr.
OSErr ZqFileSpec::GetFSRef(FSRef& ref) const {
    if (fLeafLength > 0)
        return FSMakeFSRefUnicode(&fFolder, fLeafLength, fLeaf, kTextEncodingUnknown, &ref);
    if (IsZero(fFolder))
        return paramErr;
    if (!IsValid(fFolder))
        return dirNFErr;
    ref = fFolder;
    return noErr;
}

// A leaf is enough, even if its item does not exist; a folder alone must still be valid.
bool ZqFileSpec::IsSet() const { return fLeafLength > 0 || (!IsZero(fFolder) && IsValid(fFolder)); }

// An alias counts as existing only if its target can be found.
bool ZqFileSpec::Exists() const {
    FSRef ref{};
    return GetFSRef(ref) == noErr && ResolveAliasFSRef(ref, nullptr, nullptr) == noErr && IsValid(ref);
}

// An alias of a folder counts as a folder; a failed lookup gives false.
bool ZqFileSpec::IsFolder() const {
    FSRef ref{};
    bool isFolder = false;
    return GetFSRef(ref) == noErr && ResolveAliasFSRef(ref, &isFolder, nullptr) == noErr && isFolder;
}

// Replaces the object's item by the alias's target. On an error the object keeps its old value.
OSErr ZqFileSpec::ResolveAlias(bool* isFolder, bool* wasAlias) {
    FSRef ref{};
    if (const OSErr error = GetFSRef(ref))
        return error;
    if (const OSErr error = ResolveAliasFSRef(ref, isFolder, wasAlias))
        return error;
    return SetFromFSRef(ref);
}

OSErr ZqFileSpec::OpenDataFork(int8 permission, FSIORefNum* fork) const {
    FSRef ref{};
    if (const OSErr error = GetFSRef(ref))
        return error;
    // Without this step an alias would be opened as a file in its own right, not its target.
    if (const OSErr error = ResolveAliasFSRef(ref, nullptr, nullptr))
        return error;
    HFSUniStr255 forkName{};
    if (const OSErr error = FSGetDataForkName(&forkName))
        return error;
    return FSOpenFork(&ref, forkName.length, forkName.unicode, permission, fork);
}

// Moves the object along the path from its present item. When the last name does not exist the
// result is fnfErr, but the object then names that missing item, ready for creation. A missing
// folder earlier in the path gives dirNFErr. After an error the object may stand partway along the
// path.
OSErr ZqFileSpec::AppendPath(const UTF16TextChar* text, int32 length, bool posixStyle) {
    if (!text || length <= 0)
        return noErr;
    const std::vector<PathComponent> components =
        SplitPath(Units(text, static_cast<std::size_t>(length)), posixStyle);
    const auto lastStep = std::find_if(components.rbegin(), components.rend(),
                                       [](const PathComponent& c) { return c.step != Step::kSkip; });
    if (lastStep == components.rend())
        return noErr;
    // The index of the last component that moves. In "a/b/" it is 1, so the empty piece after the
    // final separator does not make "b" count as an intermediate folder.
    const std::size_t last = static_cast<std::size_t>(components.rend() - lastStep) - 1;

    // The walk starts at the ZqFileSpec's item, which must be a folder (or an alias of one).
    FSRef current{};
    // The starting item has to be a folder, so its absence is reported as a missing folder.
    if (const OSErr error = GetFSRef(current))
        return error == fnfErr ? dirNFErr : error;
    bool isFolder = false;
    if (ResolveAliasFSRef(current, &isFolder, nullptr) != noErr || !isFolder)
        return dirNFErr;

    for (std::size_t i = 0; i <= last; ++i) {
        const PathComponent& component = components[i];
        if (component.step == Step::kSkip)
            continue;
        if (component.step == Step::kParent) {
            // Goes up from the resolved folder: after an alias or a symbolic link, ".." leads to
            // the parent of the target. At a volume's root it stays there.
            if (const OSErr error = ParentFolder(current, current))
                return error;
            if (const OSErr error = SetFromFSRef(current))
                return error;
            continue;
        }
        const Units name = component.text;
        // SetItem would silently cut a long name, and a NUL would end the C string path early, so
        // both are refused before use.
        if (name.size() > static_cast<std::size_t>(kMaxNameLength) || name.find(u'\0') != Units::npos)
            return bdNamErr;
        FSRef item{};
        if (posixStyle) {
            // A folder reached by its POSIX path, symbolic links followed.
            std::string path;
            Boolean isDirectory = 0;
            if (FolderPath(current, path)) {
                // A root path already ends in '/', so no second one is added.
                if (path.empty() || path.back() != '/')
                    path += '/';
                path += ToUTF8(name);
                // Only directories are accepted here. A file or a missing name goes on to the
                // lookup by name below, which keeps a link to a file as the link itself.
                if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &item, &isDirectory) ==
                        noErr &&
                    isDirectory) {
                    if (const OSErr error = SetFromFSRef(item))
                        return error;
                    current = item;
                    continue;
                }
            }
        }
        // The name as the file system holds it: a POSIX name's ':' is '/' there.
        std::u16string fileSystemName(name);
        // A POSIX name "a:b" is looked up as "a/b".
        if (posixStyle)
            std::replace(fileSystemName.begin(), fileSystemName.end(), u':', u'/');
        const int32 nameLength = static_cast<int32>(fileSystemName.size());
        const OSErr error = FSMakeFSRefUnicode(&current, fileSystemName.size(), fileSystemName.data(),
                                               kTextEncodingUnknown, &item);
        // Set before the error is examined, so that the object names the missing item when fnfErr
        // is returned.
        SetItem(current, fileSystemName.data(), nameLength);
        if (error == fnfErr)
            return i == last ? fnfErr : dirNFErr;
        if (error)
            return error;
        // The last item is not resolved, so an alias found by this lookup remains the object's
        // item.
        if (i == last)
            break;
        // The walk can only continue inside a folder. An alias is followed here, and the next
        // component is looked up in its target.
        if (ResolveAliasFSRef(item, &isFolder, nullptr) != noErr || !isFolder)
            return dirNFErr;
        current = item;
    }
    return noErr;
}

// Finds the folder that relative paths start from: the item itself if it is a folder or an alias
// of one, otherwise the folder holding it. For an alias of a file that is the alias's folder, not
// the target's.
OSErr ZqFileSpec::GetBaseFolder(FSRef& folder) const {
    if (const OSErr error = GetFSRef(folder))
        return error;
    bool isFolder = false;
    if (const OSErr error = ResolveAliasFSRef(folder, &isFolder, nullptr))
        return error;
    if (!isFolder)
        folder = fFolder;  // a file: the folder holding it
    return noErr;
}

OSErr ZqFileSpec::SetRelative(const UTF16TextChar* text, int32 length, const ZqFileSpec* base,
                              bool posixStyle) {
    if (!base)
        return nsvErr;
    FSRef folder{};
    // Read before this object changes, so base may be this same object.
    if (const OSErr error = base->GetBaseFolder(folder))
        return error;
    if (const OSErr error = SetFromFSRef(folder))
        return error;
    return AppendPath(text, length, posixStyle);
}

OSErr ZqFileSpec::SetFromPath(const UTF16TextChar* text, int32 length, const ZqFileSpec* base,
                              bool posixOnly) {
    // Null or negative input becomes empty text. In colon style that selects the base's folder; in
    // POSIX style it gives nsvErr.
    if (!text || length < 0)
        length = 0;
    const Units units(text, static_cast<std::size_t>(length));
    const bool posixStyle = posixOnly || IsPOSIXStylePath(text, length, nullptr);

    // A short POSIX-looking text may be the name of one item in the base folder ('/' is an
    // ordinary character of names).
    if (!posixOnly && posixStyle && base && length <= kMaxNameLength) {
        FSRef folder{};
        if (base->GetBaseFolder(folder) == noErr) {
            FSRef item{};
            // Only an item that exists wins over the reading as a path; otherwise the text is
            // parsed below.
            if (FSMakeFSRefUnicode(&folder, units.size(), text, kTextEncodingUnknown, &item) == noErr) {
                SetItem(folder, text, length);
                return noErr;
            }
        }
    }

    if (posixStyle) {
        if (units.empty())
            return nsvErr;
        FSRef start{};
        std::size_t restStart = 0;
        if (units[0] == u'/') {
            if (const OSStatus error = FSPathMakeRef(reinterpret_cast<const UInt8*>("/"), &start, nullptr))
                return static_cast<OSErr>(error);
            restStart = 1;
        } else if (units.starts_with(u"~/")) {
            if (const OSErr error = FSFindFolder(kUserDomain, kCurrentUserFolderType, 0, &start))
                return error;
            restStart = 2;
        } else {
            return SetRelative(text, length, base, true);
        }
        if (const OSErr error = SetFromFSRef(start))
            return error;
        // The rest excludes the prefix already handled: "~/a/b" continues from the home folder
        // with "a/b".
        return AppendPath(text + restStart, length - static_cast<int32>(restStart), true);
    }

    const std::size_t colon = units.find(u':');
    // "a" and ":a:b" name no volume and start at the base; "Disk:a" starts at a volume.
    if (colon == Units::npos || colon == 0)
        return SetRelative(text, length, base, false);
    if (colon > static_cast<std::size_t>(kMaxNameLength))
        return bdNamErr;
    FSRef root{};
    if (const OSErr error = FindVolume(units.substr(0, colon), root))
        return error;
    if (const OSErr error = SetFromFSRef(root))
        return error;
    // The rest keeps its leading ':', which SplitPath skips. "Disk:" leaves ":" alone, which has
    // no step to take, so the object stays at the root.
    return AppendPath(text + colon, length - static_cast<int32>(colon), false);
}

// Without a leaf the file system supplies the folder's name. If that fails, the name is left
// empty.
void ZqFileSpec::GetName(U16String& name) const {
    name.clear();
    if (fLeafLength > 0) {
        name.assign(fLeaf, fLeafLength);
        return;
    }
    HFSUniStr255 itemName{};
    if (FSGetCatalogInfo(&fFolder, kFSCatInfoNone, nullptr, &itemName, nullptr, nullptr) == noErr)
        name.assign(itemName.unicode, itemName.length);
}

// The caller must release the returned URL, which is null if the folder has none.
CFURLRef ZqFileSpec::CopyURL(bool withLeaf) const {
    CFURLRef folder = CFURLCreateFromFSRef(kCFAllocatorDefault, &fFolder);
    if (!folder || !withLeaf || fLeafLength == 0)
        return folder;
    // The holder comes after the early return, where ownership of this URL passes to the caller.
    const CFHolder<CFURLRef> folderURL(folder);
    std::u16string leaf(fLeaf, fLeafLength);
    // A '/' inside a name would read as a separator in a path, so "a/b" becomes "a:b", the reverse
    // of the exchange in AppendPath.
    std::replace(leaf.begin(), leaf.end(), u'/', u':');
    const CFHolder<CFStringRef> component(
        CFStringCreateWithCharacters(kCFAllocatorDefault, leaf.data(), static_cast<CFIndex>(leaf.size())));
    return CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folder, component.get(), 0);
}

CFStringRef ZqFileSpec::CopyPOSIXPath(bool withLeaf) const {
    const CFHolder<CFURLRef> url(CopyURL(withLeaf));
    return url ? CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle) : nullptr;
}

// On failure the path keeps its old content; it is cleared only once there is text to append.
bool ZqFileSpec::GetPath(U16String& path, bool withLeaf) const {
    const CFHolder<CFStringRef> text(CopyPOSIXPath(withLeaf));
    if (!text)
        return false;
    path.clear();
    U16AppendCFString(path, text.get());
    return true;
}

bool ZqFileSpec::GetPathAString(adobe::afl::AString& path) const {
    const CFHolder<CFStringRef> text(CopyPOSIXPath(true));
    UTF16TextChar buffer[1024];
    // The path is assigned only when the text was copied to the fixed buffer without an error.
    if (!text || UStrSetCFString(buffer, 1024, text.get()) != kUStrNoError)
        return false;
    path.assign(buffer, static_cast<std::size_t>(UStrLength(buffer)));
    return true;
}

// Makes ref refer to an alias's target and leaves it alone for any other item. A missing target
// gives fnfErr with ref unchanged; isFolder is written only on success.
OSErr ResolveAliasFSRef(FSRef& ref, bool* isFolder, bool* wasAlias) {
    if (wasAlias)
        *wasAlias = false;
    CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
    if (!url)
        return fnfErr;
    // Reading bookmark data succeeds only for an alias file; for other items the failure just
    // means there is nothing to resolve.
    if (const CFHolder<CFDataRef> bookmark(
            CFURLCreateBookmarkDataFromFile(kCFAllocatorDefault, url, nullptr));
        bookmark) {
        // The URL is released by hand because the variable is reused for the target; the holder
        // below takes over whichever URL remains.
        CFRelease(url);
        url = CFURLCreateByResolvingBookmarkData(kCFAllocatorDefault, bookmark.get(),
                                                 kCFURLBookmarkResolutionWithoutUIMask, nullptr, nullptr,
                                                 nullptr, nullptr);
        FSRef target{};
        if (!url || !CFURLGetFSRef(url, &target)) {
            if (url)
                CFRelease(url);
            return fnfErr;
        }
        ref = target;
        if (wasAlias)
            *wasAlias = true;
    }
    const CFHolder<CFURLRef> item(url);
    if (isFolder) {
        CFBooleanRef value = nullptr;
        *isFolder = CFURLCopyResourcePropertyForKey(item.get(), kCFURLIsDirectoryKey, &value, nullptr) &&
                    CFBooleanGetValue(value);
    }
    return noErr;
}
