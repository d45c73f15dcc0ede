/*
 * Turns paths and names into file references, and references back into paths and catalog details,
 * using POSIX calls. A reference holds no path itself: the calls that take one look its real path
 * up in the shared table and then ask the disk afresh, so an item that has gone away is reported
 * as an error at that point. A null or unknown reference is refused before injected failures are
 * considered, and those come before any access to the disk. Names cross between HFS and disk
 * spelling on the way in and out.
 */
#include "host/file_manager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "file_system.h"
#include "host/volumes.h"
#include "model/utf_text.h"

namespace {

using host::testing::FileOperation;

constexpr uint32 kRootParentID = 1;

// Node IDs come from inode numbers; the numbers up to 2 are kept for volume roots and their
// parent, so an ordinary item never looks like a volume root.
uint32 NodeIDOfInode(ino_t inode) {
    // Only the low 32 bits are kept, and the check follows the cast: inode 0x100000002 becomes 2
    // and is then moved to 0x80000002.
    const auto id = static_cast<uint32>(inode);
    return id <= fsRtDirID ? id | 0x80000000u : id;
}

// HFS names keep '/' as an ordinary character; on disk it is ':'.
std::string DiskNameOfHFSName(std::u16string_view name) {
    std::u16string swapped(name);
    std::replace(swapped.begin(), swapped.end(), u'/', u':');
    return host::UTF8FromUTF16(swapped);
}

// The reverse of DiskNameOfHFSName: "a:b" on disk is reported as "a/b".
std::u16string HFSNameOfDiskName(std::string_view name) {
    std::u16string units = host::UTF16FromFileBytes(name);
    std::replace(units.begin(), units.end(), u':', u'/');
    return units;
}

// Longer names are cut to 255 units, the capacity of the structure. No terminator is written, so
// readers must go by length.
void StoreName(std::u16string_view name, HFSUniStr255* out) {
    const std::size_t length = std::min<std::size_t>(name.size(), 255);
    out->length = static_cast<uint16>(length);
    std::memcpy(out->unicode, name.data(), length * sizeof(UniChar));
}

// Follows symbolic links, so a link to a folder counts as a folder. An item that cannot be reached
// counts as none.
bool IsFolder(const std::string& realPath) {
    struct stat info {};
    return ::stat(realPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing item inside an existing folder is "file not found"; a missing folder on the way
// is "folder not found".
OSErr MissingItemError(const std::string& realPath) {
    return IsFolder(host::ParentOfRealPath(realPath)) ? fnfErr : dirNFErr;
}

}  // namespace

// Symbolic links are resolved all the way, so the reference is to the final target.
// FSMakeFSRefUnicode differs: there a link as the last item keeps its own reference.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
    if (!path || !ref)
        return paramErr;
    if (const OSErr injected = host::InjectedFileError(FileOperation::kMakeRef))
        return injected;
    const std::string real = host::PlatformPathToRealPath(reinterpret_cast<const char*>(path));
    if (real.empty() || real.front() != '/')
        return fnfErr;
    std::string canonical;
    // ENOENT does not tell which part of the path is missing. For "/a/b/c.txt", MissingItemError
    // answers fnfErr if "/a/b" is a folder and dirNFErr if it is not.
    if (const OSErr error = host::CanonicalRealPath(real, canonical))
        return error == fnfErr ? MissingItemError(real) : error;
    *ref = host::MakeRefToRealPath(canonical);
    if (isDirectory)
        *isDirectory = IsFolder(canonical) ? 1 : 0;
    return noErr;
}

// Makes a reference to an existing item from its parent folder and its HFS name, which is counted
// by nameLength and needs no terminator.
OSErr FSMakeFSRefUnicode(const FSRef* parent, UniCharCount nameLength, const UniChar* name, TextEncoding,
                         FSRef* newRef) {
    std::string parentPath;
    if (!newRef || !host::RealPathOfRef(parent, parentPath))
        return paramErr;
    if (const OSErr injected = host::InjectedFileError(FileOperation::kMakeRef))
        return injected;
    if (!name || nameLength == 0 || nameLength > 255)
        return bdNamErr;
    const std::u16string_view hfsName(name, nameLength);
    // A ':' would be taken for a '/' once on disk, and a NUL would cut the path short. The
    // explicit length 2 puts the NUL into the search set; without it the view would end after ':'.
    if (hfsName.find_first_of(std::u16string_view(u":\0", 2)) != std::u16string_view::npos)
        return bdNamErr;
    const std::string diskName = DiskNameOfHFSName(hfsName);
    // On disk these mean the folder itself and its parent, so joining them would give a path that
    // is not canonical.
    if (diskName == "." || diskName == "..")
        return fnfErr;
    // A reference's path is a canonical folder and a name, so a parent that is itself a folder
    // (no link) is canonical already; only an alias of a folder needs the walk.
    std::string folder;
    struct stat parentInfo {};
    if (::lstat(parentPath.c_str(), &parentInfo) == 0 && S_ISDIR(parentInfo.st_mode))
        folder = parentPath;
    else if (host::CanonicalRealPath(parentPath, folder) != noErr || !IsFolder(folder))
        return dirNFErr;
    const std::string itemPath = host::JoinRealPath(folder, diskName);
    struct stat info {};
    // lstat looks at the item itself, so a link gets a reference even when its target is missing.
    if (::lstat(itemPath.c_str(), &info) != 0)
        return host::OSErrFromErrno(errno);
    *newRef = host::MakeRefToRealPath(itemPath);
    return noErr;
}

// Writes the path only if all of it fits with its NUL: "/tmp/a" needs a maxPathSize of 7, and with
// 6 the buffer stays untouched and bdNamErr is returned.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, uint32 maxPathSize) {
    std::string real;
    if (!path || !host::RealPathOfRef(ref, real))
        return paramErr;
    if (const OSErr injected = host::InjectedFileError(FileOperation::kMakePath))
        return injected;
    struct stat info {};
    if (::lstat(real.c_str(), &info) != 0)
        return host::OSErrFromErrno(errno);
    const std::string platform = host::RealPathToPlatformPath(real);
    if (platform.size() + 1 > maxPathSize)
        return bdNamErr;
    std::memcpy(path, platform.c_str(), platform.size() + 1);
    return noErr;
}

// Each output may be null and is then skipped. On an error none of them is written.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, void*, FSRef* parentRef) {
    std::string real;
    if (!host::RealPathOfRef(ref, real))
        return paramErr;
    if (const OSErr injected = host::InjectedFileError(FileOperation::kCatalogInfo))
        return injected;
    struct stat info {};
    if (::lstat(real.c_str(), &info) != 0)
        return host::OSErrFromErrno(errno);
    // Only the node and parent IDs, the volume, the name and the parent need the volume table.
    constexpr FSCatalogInfoBitmap kVolumeInfo = kFSCatInfoVolume | kFSCatInfoNodeID | kFSCatInfoParentDirID;
    int32 volumeIndex = 1;
    host::Volume volume;
    if ((catalogInfo && (whichInfo & kVolumeInfo)) || outName || parentRef)
        volume = host::VolumeOfRealPath(real, &volumeIndex);
    // Meaningful only when the volume was looked up above. Each use of isRoot below sits under a
    // condition that also triggers the lookup; a new use must be added to that condition.
    const bool isRoot = real == volume.root;
    const std::string parent = host::ParentOfRealPath(real);

    if (catalogInfo) {
        // Starts from zero, so fields that were not asked for read as 0 rather than keeping the
        // caller's old contents.
        FSCatalogInfo result{};
        if (whichInfo & kFSCatInfoNodeFlags)
            result.nodeFlags = S_ISDIR(info.st_mode) ? kFSNodeIsDirectoryMask : 0;
        // Volume numbers are the negated index: index 1 becomes -1.
        if (whichInfo & kFSCatInfoVolume)
            result.volume = static_cast<FSVolumeRefNum>(-volumeIndex);
        if (whichInfo & kFSCatInfoNodeID)
            result.nodeID = isRoot ? fsRtDirID : NodeIDOfInode(info.st_ino);
        // The parent's ID must equal the nodeID that a call on the parent itself reports, hence
        // the special case for a parent that is a volume root. If the parent cannot be examined,
        // the field stays 0.
        if (whichInfo & kFSCatInfoParentDirID) {
            struct stat parentInfo {};
            if (isRoot)
                result.parentDirID = kRootParentID;
            else if (parent == volume.root)
                result.parentDirID = fsRtDirID;
            else if (::stat(parent.c_str(), &parentInfo) == 0)
                result.parentDirID = NodeIDOfInode(parentInfo.st_ino);
        }
        if (whichInfo & kFSCatInfoPermissions) {
            result.permissions.userID = info.st_uid;
            result.permissions.groupID = info.st_gid;
            result.permissions.mode = static_cast<uint16>(info.st_mode);
        }
        // Folders and links have a size on disk too, but are reported as 0.
        if ((whichInfo & kFSCatInfoDataSizes) && S_ISREG(info.st_mode))
            result.dataLogicalSize = static_cast<uint64>(info.st_size);
        *catalogInfo = result;
    }
    // A root takes the volume's name because its path may have no leaf: that of "/" is empty.
    if (outName)
        StoreName(isRoot ? volume.name : HFSNameOfDiskName(host::LeafOfRealPath(real)), outName);
    // A root's parent is the zero reference, which RealPathOfRef rejects.
    if (parentRef)
        *parentRef = isRoot ? FSRef{} : host::MakeRefToRealPath(parent);
    return noErr;
}
