/*
 * Keeps the process-wide table behind file references and the failures that tests inject, and adds
 * the path and error helpers used with them. A reference stores just a number: making one finds or
 * adds the path's entry, and resolving one reads the entry back, without touching the disk. The
 * table and the injected failures each have their own mutex, so calls may come from several
 * threads.
 */
#include "file_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "host/whole_file.h"

namespace host {

namespace {

std::mutex gFaultsMutex;
std::map<testing::FileOperation, OSErr> gInjected;

// References are numbers into a table of the real paths they were made for. The table only
// grows: a reference stays meaningful as long as the process lives, as references do on the
// platform (the item itself may go away; the calls then answer fnfErr).
struct ReferenceTable {
    std::mutex mutex;
    std::vector<std::string> paths;  // number - 1
    // The reverse of paths: for each entry, paths[number - 1] is its key. Both must change under
    // the same lock.
    std::unordered_map<std::string, uint32> numbers;
};

ReferenceTable& References() {
    static ReferenceTable* table = new ReferenceTable;  // outlives static destructors
    return *table;
}

}  // namespace

// Looking up an injected failure does not use it up; it applies to each call until it is cleared.
OSErr InjectedFileError(testing::FileOperation operation) {
    std::lock_guard lock(gFaultsMutex);
    const auto found = gInjected.find(operation);
    return found == gInjected.end() ? noErr : found->second;
}

// The same text yields the same number, and the rest of the reference is zero, so references to
// one path are equal byte for byte. Two spellings of a path would get two numbers, which is why
// canonical paths are needed.
FSRef MakeRefToRealPath(const std::string& realPath) {
    ReferenceTable& table = References();
    std::lock_guard lock(table.mutex);
    // The 0 is a placeholder, replaced before the lock is released. The first path gets 1, so 0
    // stays free to mean no reference.
    auto [entry, added] = table.numbers.try_emplace(realPath, 0);
    if (added) {
        table.paths.push_back(realPath);
        entry->second = static_cast<uint32>(table.paths.size());
    }
    FSRef ref{};
    std::memcpy(ref.hidden, &entry->second, sizeof(uint32));
    return ref;
}

// On false, realPath is left unchanged.
bool RealPathOfRef(const FSRef* ref, std::string& realPath) {
    if (!ref)
        return false;
    uint32 number = 0;
    std::memcpy(&number, ref->hidden, sizeof(uint32));
    ReferenceTable& table = References();
    std::lock_guard lock(table.mutex);
    if (number == 0 || number > table.paths.size())
        return false;
    realPath = table.paths[number - 1];
    return true;
}

OSErr CanonicalRealPath(const std::string& realPath, std::string& canonical) {
    char resolved[PATH_MAX];
    if (!::realpath(realPath.c_str(), resolved))
        return OSErrFromErrno(errno);
    canonical = resolved;
    return noErr;
}

// "/a/b" gives "/a", while "/a" and "/" both give "/".
std::string ParentOfRealPath(std::string_view realPath) {
    const std::size_t slash = realPath.rfind('/');
    if (slash == std::string_view::npos || slash == 0)
        return "/";
    return std::string(realPath.substr(0, slash));
}

// The result points into the argument's text and must not outlive it.
std::string_view LeafOfRealPath(std::string_view realPath) {
    const std::size_t slash = realPath.rfind('/');
    return slash == std::string_view::npos ? realPath : realPath.substr(slash + 1);
}

std::string JoinRealPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    // A root already ends in a slash: "/" and "a" give "/a", not "//a".
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

// ENOENT is fnfErr whichever part of the path is missing; FSPathMakeRef refines that itself. Codes
// without a counterpart become ioErr.
OSErr OSErrFromErrno(int error) {
    switch (error) {
    case 0:
        return noErr;
    case ENOENT:
        return fnfErr;
    case ENOTDIR:
        return dirNFErr;
    case EACCES:
    case EPERM:
        return permErr;
    case EEXIST:
        return dupFNErr;
    case ENOSPC:
    case EDQUOT:
        return dskFulErr;
    case EFBIG:
        return host::fileBoundsErr;
    case EROFS:
        return wPrErr;
    case ENAMETOOLONG:
        return bdNamErr;
    case EBUSY:
    case ETXTBSY:
        return fBsyErr;
    case EMFILE:
    case ENFILE:
        return tmfoErr;
    case EINVAL:
        return paramErr;
    default:
        return ioErr;
    }
}

namespace testing {

// Setting noErr removes the entry, and setting another number replaces the earlier one.
void FailFileOperation(FileOperation operation, int number) {
    std::lock_guard lock(gFaultsMutex);
    if (number == noErr)
        gInjected.erase(operation);
    else
        gInjected[operation] = static_cast<OSErr>(number);
}

void ClearFileOperationFailures() {
    std::lock_guard lock(gFaultsMutex);
    gInjected.clear();
}

}  // namespace testing

}  // namespace host
