/*
 * Implements path-based file objects on POSIX calls, with helpers that answer folders, volume
 * names and file names. A file object holds normalised UTF-16 text in platform form. Its methods
 * turn that text into a real UTF-8 path just before they touch the disk, and the folder helpers
 * convert real paths the other way. Failures come back as a plain false, without the reason. The
 * one piece of shared state is the override of the application folder, which gMutex guards.
 */
#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "file_system.h"
#include "host/folders.h"
#include "host/volumes.h"
#include "model/utf_text.h"

namespace {

std::mutex gMutex;
std::optional<std::string> gAppFolder;  // unset: the running program's folder

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink adds no terminating null, so the text is cut by the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return {};
    return host::ParentOfRealPath(std::string_view(path, static_cast<std::size_t>(length)));
}

// "/a//b/./c/../d/" -> "/a/b/d"; empty for a text that is not absolute.
std::u16string NormalisePath(std::u16string_view text) {
    // A relative text gives an empty path here rather than one based on the current folder.
    if (text.empty() || text.front() != u'/')
        return {};
    std::vector<std::u16string_view> parts;
    std::size_t start = 1;
    // The test is <= so that a trailing slash ends cleanly: for "/a/" the second round starts at
    // 3, the size, finds an empty part, skips it and moves start to 4.
    while (start <= text.size()) {
        std::size_t end = text.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view part = text.substr(start, end - start);
        if (part == u"..") {
            // ".." at the root stays at the root, so "/../a" becomes "/a". This works on the text
            // alone: a symbolic link before ".." is not followed.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::u16string normalised;
    for (const std::u16string_view part : parts) {
        normalised += u'/';
        normalised += part;
    }
    // No parts left means the root itself, not a failure; only the check at the top returns an
    // empty text.
    return normalised.empty() ? std::u16string(u"/") : normalised;
}

std::string RealPath(const adobe::afl::AFile& file) {
    return host::PlatformPathToRealPath(host::UTF8FromUTF16(file.GetPath().GetText().View()));
}

// stat follows symbolic links: a link to a folder counts as a folder, and a link whose target is
// gone counts as missing. An unset file fails before any disk access.
bool StatFile(const adobe::afl::AFile& file, struct stat& info) {
    return file.IsSet() && ::stat(RealPath(file).c_str(), &info) == 0;
}

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64 kUnixEpochSeconds = 11644473600;
constexpr int64 kTicksPerSecond = 10'000'000;

// Makes each missing folder of a real path, from the root down.
bool MakeFolders(const std::string& realFolder) {
    // Starts behind the leading slash, so no prefix is empty: "/a/b" makes "/a", then "/a/b".
    std::size_t position = 1;
    while (position <= realFolder.size()) {
        std::size_t end = realFolder.find('/', position);
        if (end == std::string::npos)
            end = realFolder.size();
        const std::string prefix = realFolder.substr(0, end);
        // EEXIST is no failure, but mkdir also reports it when a plain file has the name. The stat
        // after the loop settles whether the last name really is a folder.
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        position = end + 1;
    }
    struct stat info {};
    return ::stat(realFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void AssignPMString(PMString& target, std::u16string_view units) {
    target.SetXString(units.data(), static_cast<int32>(units.size()));
    target.SetTranslatable(kFalse);
}

}  // namespace

namespace adobe::afl {

AFile::AFile(const APath& path) : fPath(AString(NormalisePath(path.GetText().View()))) {}

// Takes exactly one path component, so the path stays normalised without another pass. On false
// the path is unchanged.
bool AFile::AppendName(const AString& name) {
    const std::u16string_view units = name.View();
    if (!IsSet() || units.empty() || units == u"." || units == u".." ||
        units.find(u'/') != std::u16string_view::npos)
        return false;
    // The limit counts UTF-8 bytes, not UTF-16 units: 128 letters "é" take 256 bytes and are
    // refused.
    if (host::UTF8FromUTF16(units).size() > 255)
        return false;
    std::u16string path(fPath.GetText().View());
    // Only the root ends with a slash; adding another would give "//name".
    if (path != u"/")
        path += u'/';
    path += units;
    fPath = APath(AString(path));
    return true;
}

bool AFile::Exists() const {
    struct stat info {};
    return StatFile(*this, info);
}

bool AFile::GetAttribute(AFileBooleanAttribute which, bool& value) const {
    struct stat info {};
    if (!StatFile(*this, info))
        return false;
    // For an existing file, a question other than kAFileIsFolder succeeds with the value false.
    value = which == kAFileIsFolder && S_ISDIR(info.st_mode);
    return true;
}

bool AFile::GetAttribute(AFileTimeAttribute which, IDTime& time) const {
    struct stat info {};
    if (which != kAFileModificationTime || !StatFile(*this, info))
        return false;
    // The Unix time is moved to the 1601 epoch and counted in units of 100 ns, so 250 ns adds 2
    // ticks and the remainder is lost.
    time.SetTime((static_cast<int64>(info.st_mtim.tv_sec) + kUnixEpochSeconds) * kTicksPerSecond +
                 info.st_mtim.tv_nsec / 100);
    return true;
}

bool AFile::SetAttribute(AFileTimeAttribute which, const IDTime& time) const {
    if (which != kAFileModificationTime || !IsSet())
        return false;
    const int64 ticks = time.GetTime();
    // Rounds down for negative ticks too, because tv_nsec must not be negative: -1 tick gives
    // second -1 and a remainder of 9,999,999 ticks, or 999,999,900 ns.
    const int64 seconds = (ticks >= 0 ? ticks : ticks - (kTicksPerSecond - 1)) / kTicksPerSecond;
    timespec times[2]{};
    // Leaves the access time as it is; only the modification time is written.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds - kUnixEpochSeconds);
    times[1].tv_nsec = static_cast<long>((ticks - seconds * kTicksPerSecond) * 100);
    return ::utimensat(AT_FDCWD, RealPath(*this).c_str(), times, 0) == 0;
}

bool AFile::MakeFile(bool createFolders) const {
    if (!IsSet() || host::InjectedFileError(host::testing::FileOperation::kMakeFile) != noErr)
        return false;
    const std::string real = RealPath(*this);
    if (createFolders && !MakeFolders(host::ParentOfRealPath(real)))
        return false;
    // Without O_EXCL or O_TRUNC, an existing file counts as success and keeps its content.
    const int descriptor = ::open(real.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

// Refuses folders. The check follows a symbolic link but unlink does not, so for a link to a file
// the link goes and its target stays.
bool AFile::Delete() const {
    struct stat info {};
    return StatFile(*this, info) && !S_ISDIR(info.st_mode) && ::unlink(RealPath(*this).c_str()) == 0;
}

// Renames within the same folder; AppendName refuses a name that would lead out of it. A file that
// already has the new name is replaced. This object keeps the old path, so the caller has to build
// a new one.
bool AFile::Rename(const AString& name) const {
    struct stat info {};
    if (!StatFile(*this, info) || S_ISDIR(info.st_mode))
        return false;
    const std::string folder = host::RealPathToPlatformPath(host::ParentOfRealPath(RealPath(*this)));
    AFile target(APath(AString(host::UTF16FromFileBytes(folder))));
    return target.AppendName(name) && ::rename(RealPath(*this).c_str(), RealPath(target).c_str()) == 0;
}

}  // namespace adobe::afl

namespace FileUtils {

// Neither creates the folder nor checks that it exists; false means only that no path is known for
// it.
bool16 GetUserRoamingFolder(IDFile& folder) {
    const std::string real = host::GetFolder(kUserDomain, kApplicationSupportFolderType);
    if (real.empty())
        return kFalse;
    folder = IDFile(
        adobe::afl::APath(adobe::afl::AString(host::UTF16FromFileBytes(host::RealPathToPlatformPath(real)))));
    return kTrue;
}

bool16 GetCurrentFolder(IDFile& folder) {
    std::error_code error;
    // The overload with an error code reports a failure, such as a current folder that was
    // deleted, without throwing.
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return kFalse;
    folder = IDFile(adobe::afl::APath(
        adobe::afl::AString(host::UTF16FromFileBytes(host::RealPathToPlatformPath(current.string())))));
    return kTrue;
}

bool16 GetAppInstallationFolder(IDFile* folder) {
    std::string real;
    {
        std::lock_guard lock(gMutex);
        // The text is copied under the lock, so the conversion below runs without it. An override
        // set to an empty text still counts as set: the call then fails instead of falling back to
        // the program's folder.
        real = gAppFolder ? *gAppFolder : ProgramFolder();
    }
    if (!folder || real.empty())
        return kFalse;
    *folder = IDFile(
        adobe::afl::APath(adobe::afl::AString(host::UTF16FromFileBytes(host::RealPathToPlatformPath(real)))));
    return kTrue;
}

bool16 FSRefToIDFile(const FSRef& ref, IDFile& file) {
    UInt8 path[PATH_MAX];
    if (FSRefMakePath(&ref, path, sizeof(path)) != noErr)
        return kFalse;
    // Unlike the folder helpers above, this passes the path on without RealPathToPlatformPath.
    file = IDFile(
        adobe::afl::APath(adobe::afl::AString(host::UTF16FromFileBytes(reinterpret_cast<char*>(path)))));
    return kTrue;
}

bool16 GetVolumeName(const IDFile& file, PMString& name) {
    if (!file.IsSet())
        return kFalse;
    const std::string real =
        host::PlatformPathToRealPath(host::UTF8FromUTF16(file.GetPath().GetText().View()));
    int32 index = 1;
    AssignPMString(name, host::VolumeOfRealPath(real, &index).name);
    return kTrue;
}

bool16 GetFileName(const IDFile& file, PMString& name) {
    if (!file.IsSet())
        return kFalse;
    const std::u16string_view path = file.GetPath().GetText().View();
    // "/a/b.txt" has its last slash at 2, so the name starts at 3. The root gives an empty name,
    // and a text without a slash is taken whole, because npos + 1 wraps to 0.
    AssignPMString(name, path.substr(path.rfind(u'/') + 1));
    return kTrue;
}

void IDFileToPMString(const IDFile& file, PMString& path) {
    AssignPMString(path, file.GetPath().GetText().View());
}

}  // namespace FileUtils

namespace host {

void SetAppInstallationFolder(std::string realPath) {
    std::lock_guard lock(gMutex);
    gAppFolder = std::move(realPath);
}

void ResetAppInstallationFolder() {
    std::lock_guard lock(gMutex);
    gAppFolder.reset();
}

}  // namespace host
