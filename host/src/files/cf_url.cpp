// File URLs and bookmarks over the real file system.

#include <sys/stat.h>

#include <cerrno>

#include "cf_types.h"
#include "file_system.h"
#include "host/core_foundation.h"
#include "host/volumes.h"
#include "model/utf_text.h"

namespace {

// Static objects, hence immortal: CFRelease must not delete what new did not make.
const __CFBoolean gTrue(true);
const __CFBoolean gFalse(false);
const __CFString gIsDirectoryKey(u"NSURLIsDirectoryKey", true);

}  // namespace

const CFBooleanRef kCFBooleanTrue = &gTrue;
const CFBooleanRef kCFBooleanFalse = &gFalse;
// Callers must pass this very reference, because the key is compared by address and not by its
// text.
const CFStringRef kCFURLIsDirectoryKey = &gIsDirectoryKey;

Boolean CFBooleanGetValue(CFBooleanRef boolean) { return boolean && boolean->fValue ? 1 : 0; }

// Uses lstat, so a link to a folder gives a URL that is not marked as a directory. Null when the
// reference has no path or nothing exists there.
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const FSRef* ref) {
    std::string real;
    struct stat info {};
    if (!host::RealPathOfRef(ref, real) || ::lstat(real.c_str(), &info) != 0)
        return nullptr;
    return new __CFURL(host::RealPathToPlatformPath(real), S_ISDIR(info.st_mode));
}

// Makes a new URL and leaves the given one as it is. The disk is not consulted: the item need not
// exist, and the directory flag is the caller's word.
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef component,
                                               Boolean isDirectory) {
    if (!url || !component)
        return nullptr;
    return new __CFURL(host::JoinRealPath(url->fPath, host::UTF8FromUTF16(component->fUnits)),
                       isDirectory != 0);
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle) {
    if (!url)
        return nullptr;
    std::string path = url->fPath;
    // Trailing slashes go, but a lone "/" stays: "/Users/a//" becomes "/Users/a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return new __CFString(host::UTF16FromFileBytes(path));
}

// Fails unless the item exists. A broken link still counts as existing, since lstat looks at the
// link itself.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref) {
    if (!url || !ref)
        return 0;
    const std::string real = host::PlatformPathToRealPath(url->fPath);
    struct stat info {};
    if (::lstat(real.c_str(), &info) != 0)
        return 0;
    // The folders on the way are resolved; the item itself stays what it is (a link too).
    std::string folder;
    if (host::CanonicalRealPath(host::ParentOfRealPath(real), folder) != noErr)
        return 0;
    const std::string_view leaf = host::LeafOfRealPath(real);
    // The root has no parent to resolve and "." or ".." names no entry of its own, so these paths
    // are resolved whole. For an ordinary leaf only the folder is: if "/tmp" is a link to
    // "/private/tmp", "/tmp/x" gives "/private/tmp/x", even when x is a link.
    const bool isRootOrDots = real == "/" || leaf.empty() || leaf == "." || leaf == "..";
    std::string canonical;
    if (isRootOrDots && host::CanonicalRealPath(real, canonical) != noErr)
        return 0;
    *ref = host::MakeRefToRealPath(isRootOrDots ? canonical : host::JoinRealPath(folder, leaf));
    return 1;
}

Boolean CFURLCopyResourcePropertyForKey(CFURLRef url, CFStringRef key, void* propertyValueTypeRefPtr,
                                        CFErrorRef* error) {
    if (error)
        *error = nullptr;
    // Only the directory key is answered; any other returns 0 and leaves the caller's value
    // untouched.
    if (!url || key != kCFURLIsDirectoryKey || !propertyValueTypeRefPtr)
        return 0;
    struct stat info {};
    if (::lstat(host::PlatformPathToRealPath(url->fPath).c_str(), &info) != 0)
        return 0;
    *static_cast<CFBooleanRef*>(propertyValueTypeRefPtr) =
        S_ISDIR(info.st_mode) ? kCFBooleanTrue : kCFBooleanFalse;
    return 1;
}

// Makes bookmarks of symbolic links only; for other files the result is null. The data is the real
// path of the link, not of its target, so the target is looked up when the bookmark is resolved.
CFDataRef CFURLCreateBookmarkDataFromFile(CFAllocatorRef, CFURLRef fileURL, CFErrorRef* errorRef) {
    if (errorRef)
        *errorRef = nullptr;
    if (!fileURL)
        return nullptr;
    const std::string real = host::PlatformPathToRealPath(fileURL->fPath);
    struct stat info {};
    if (::lstat(real.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return nullptr;
    return new __CFData(std::vector<uint8>(real.begin(), real.end()));
}

// Follows the link as it stands now, so a link pointed elsewhere since the bookmark was made leads
// to the new target. A missing target gives null. The options and the base URL are ignored, and
// isStale is set to 0 on success and failure alike.
CFURLRef CFURLCreateByResolvingBookmarkData(CFAllocatorRef, CFDataRef bookmark,
                                            CFURLBookmarkResolutionOptions, CFURLRef, CFArrayRef,
                                            Boolean* isStale, CFErrorRef* error) {
    if (isStale)
        *isStale = 0;
    if (error)
        *error = nullptr;
    if (!bookmark)
        return nullptr;
    const std::string link(bookmark->fBytes.begin(), bookmark->fBytes.end());
    std::string target;
    if (host::CanonicalRealPath(link, target) != noErr)
        return nullptr;
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0)
        return nullptr;
    return new __CFURL(host::RealPathToPlatformPath(target), S_ISDIR(info.st_mode));
}
