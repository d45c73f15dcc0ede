/*
 * Answers where a folder of a given domain and type lies. Paths set by the program come first;
 * otherwise the answer is built from environment variables or fixed system paths, and an empty
 * text means there is none. Lookups run under gMutex and return a copy, so FSFindFolder creates
 * and resolves the folder without holding the lock.
 */
#include "host/folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "file_system.h"
#include "host/core_foundation.h"
#include "host/volumes.h"
#include "model/utf_text.h"

namespace host {

namespace {

std::mutex gMutex;
std::map<std::pair<FSVolumeRefNum, OSType>, std::string> gFolders;

// A variable that is set but empty gets the fallback too.
std::string Environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// The caller must hold gMutex. The home lookup below calls this function again rather than
// GetFolder, which would lock the same non-recursive mutex twice.
std::string FolderLocked(FSVolumeRefNum domain, OSType folderType) {
    const auto set = gFolders.find({domain, folderType});
    if (set != gFolders.end())
        return set->second;
    if (domain == kUserDomain) {
        if (folderType == kCurrentUserFolderType)
            return Environment("HOME", "/");
        // The home folder goes through gFolders as well, so an override moves the folders derived
        // from it: with home set to "/data", preferences lie in "/data/.config".
        const std::string home = FolderLocked(kUserDomain, kCurrentUserFolderType);
        switch (folderType) {
        case kPreferencesFolderType:
            return JoinRealPath(home, ".config");
        case kDocumentsFolderType:
            return JoinRealPath(home, "Documents");
        case kApplicationSupportFolderType:
            return JoinRealPath(home, ".local/share");
        case kTemporaryFolderType:
            return Environment("TMPDIR", "/tmp");
        default:
            return {};
        }
    }
    // These three domains share their answers and do not depend on the home folder.
    if (domain == kLocalDomain || domain == kSystemDomain || domain == kOnAppropriateDisk) {
        switch (folderType) {
        case kPreferencesFolderType:
            return "/etc";
        case kTemporaryFolderType:
            return Environment("TMPDIR", "/tmp");
        default:
            return {};
        }
    }
    return {};
}

// Makes the folder and the folders above it that are missing.
bool CreateFolders(const std::string& realPath) {
    if (realPath.empty() || realPath == "/")
        return true;
    struct stat info {};
    // The nearest existing ancestor ends the recursion. If it is not a folder, nothing can be made
    // below it.
    if (::stat(realPath.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (!CreateFolders(ParentOfRealPath(realPath)))
        return false;
    // EEXIST means that someone else made the folder after the stat above.
    return ::mkdir(realPath.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

// An empty path removes the override, so the default answer applies again.
void SetFolder(FSVolumeRefNum domain, OSType folderType, std::string realPath) {
    std::lock_guard lock(gMutex);
    if (realPath.empty())
        gFolders.erase({domain, folderType});
    else
        gFolders[{domain, folderType}] = std::move(realPath);
}

void SetHomeFolder(std::string realPath) {
    SetFolder(kUserDomain, kCurrentUserFolderType, std::move(realPath));
}

std::string GetFolder(FSVolumeRefNum domain, OSType folderType) {
    std::lock_guard lock(gMutex);
    return FolderLocked(domain, folderType);
}

void ResetFolders() {
    std::lock_guard lock(gMutex);
    gFolders.clear();
}

}  // namespace host

OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef) {
    if (!foundRef)
        return paramErr;
    if (const OSErr injected = host::InjectedFileError(host::testing::FileOperation::kFindFolder))
        return injected;
    const std::string folder = host::GetFolder(vRefNum, folderType);
    if (folder.empty())
        return fnfErr;
    if (createFolder && !host::CreateFolders(folder))
        return host::OSErrFromErrno(errno);
    std::string canonical;
    // Whatever error comes back, the caller sees fnfErr.
    if (host::CanonicalRealPath(folder, canonical) != noErr)
        return fnfErr;
    *foundRef = host::MakeRefToRealPath(canonical);
    return noErr;
}

NSString* NSHomeDirectory() {
    // Like an autoreleased object, the answer stays valid until the next call on the thread.
    thread_local std::unique_ptr<NSString> answer;
    const std::string home =
        host::RealPathToPlatformPath(host::GetFolder(kUserDomain, kCurrentUserFolderType));
    answer = std::make_unique<NSString>(host::UTF16FromFileBytes(home));
    return answer.get();
}
