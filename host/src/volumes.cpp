/*
 * Lists the volumes and converts between platform paths, which name a volume as /Volumes/Name, and
 * real paths. ListVolumes puts the boot volume first, with root "/", then the folders found in a
 * configurable volumes folder. The path conversions and PBGetVolumeInfoSync read that list afresh
 * on each call. Volume numbers count from 1, so a volume's element is its number less one. One
 * mutex guards the boot name and the folder, and is held only to copy or replace them, not during
 * file system calls.
 */
#include "host/volumes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "file_system.h"

namespace host {

namespace {

constexpr std::string_view kVolumesFolder = "/Volumes";

std::mutex gMutex;
std::u16string gBootName = u"Disk";
std::string gVolumesFolder = "/Volumes";

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Volume names compare ignoring case (simple case folding per code point).
bool SameVolumeName(std::u16string_view a, std::u16string_view b) {
    // Simple folding maps one unit to one unit, so names of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (u_foldCase(a[i], U_FOLD_CASE_DEFAULT) != u_foldCase(b[i], U_FOLD_CASE_DEFAULT))
            return false;
    }
    return true;
}

bool IsWithin(std::string_view path, std::string_view root) {
    // The root "/" needs its own case: the character after it in "/a" is no slash, so the general
    // test would fail.
    if (root == "/")
        return !path.empty() && path.front() == '/';
    // The slash test keeps "/a/bc" from counting as within "/a/b".
    return path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

// The real volumes folder, empty when it does not exist.
std::string CanonicalVolumesFolder() {
    std::string folder;
    {
        std::lock_guard lock(gMutex);
        folder = gVolumesFolder;
    }
    std::string canonical;
    return CanonicalRealPath(folder, canonical) == noErr ? canonical : std::string();
}

}  // namespace

void SetBootVolumeName(std::u16string name) {
    std::lock_guard lock(gMutex);
    gBootName = std::move(name);
}

void SetVolumesFolder(std::string realPath) {
    std::lock_guard lock(gMutex);
    gVolumesFolder = std::move(realPath);
}

std::vector<Volume> ListVolumes() {
    std::u16string bootName;
    std::string folder;
    {
        std::lock_guard lock(gMutex);
        bootName = gBootName;
        folder = gVolumesFolder;
    }
    std::vector<Volume> volumes{{bootName, "/"}};
    DIR* directory = ::opendir(folder.c_str());
    // Without a readable folder the boot volume is still listed.
    if (!directory)
        return volumes;
    std::vector<Volume> others;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string root;
        // Links are resolved, so a linked folder is listed under the entry's name with the link's
        // target as root. Plain files and entries that do not resolve are left out.
        if (CanonicalRealPath(JoinRealPath(folder, name), root) != noErr || !IsFolder(root))
            continue;
        if (root == "/")  // the platform keeps a link to the boot volume there
            continue;
        others.push_back({UTF16FromFileBytes(name), root});
    }
    ::closedir(directory);
    // readdir promises no order, so sorting keeps volume numbers steady while the folder is
    // unchanged. The boot volume stays out of the sort to remain number 1.
    std::sort(others.begin(), others.end(), [](const Volume& a, const Volume& b) { return a.name < b.name; });
    volumes.insert(volumes.end(), others.begin(), others.end());
    return volumes;
}

int32 VolumeIndexOfRealPath(std::string_view realPath, const std::vector<Volume>& volumes) {
    int32 best = 1;
    std::size_t bestLength = 0;
    for (std::size_t i = 1; i < volumes.size(); ++i) {
        const std::string& root = volumes[i].root;
        // The longest matching root wins. With roots "/", "/mnt/a" and "/mnt/a/b", the path
        // "/mnt/a/b/c" gives 3; a path under neither of the last two gives 1.
        if (root.size() > bestLength && IsWithin(realPath, root)) {
            best = static_cast<int32>(i + 1);
            bestLength = root.size();
        }
    }
    return best;
}

std::string PlatformPathToRealPath(std::string_view platformPath) {
    if (!platformPath.starts_with(kVolumesFolder))
        return std::string(platformPath);
    std::string_view rest = platformPath.substr(kVolumesFolder.size());
    if (!rest.empty() && rest.front() != '/')
        return std::string(platformPath);  // "/VolumesX" is no volume path
    const std::string folder = CanonicalVolumesFolder();
    if (rest.size() <= 1)
        return folder.empty() ? std::string(platformPath) : folder;
    rest.remove_prefix(1);
    const std::size_t slash = rest.find('/');
    const std::u16string name = UTF16FromFileBytes(rest.substr(0, slash));
    // The tail keeps its leading slash: "/Volumes/Data/x/y" splits into the name "Data" and the
    // tail "/x/y".
    const std::string_view tail = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    for (const Volume& volume : ListVolumes()) {
        if (!SameVolumeName(volume.name, name))
            continue;
        // Appending the tail to "/" would double the slash, so for the boot volume the tail alone
        // is the path.
        if (volume.root == "/")
            return tail.empty() ? std::string("/") : std::string(tail);
        return volume.root + std::string(tail);
    }
    // Anything else in the volumes folder keeps its place there.
    return folder.empty() ? std::string(platformPath) : JoinRealPath(folder, rest);
}

std::string RealPathToPlatformPath(std::string_view realPath) {
    const std::vector<Volume> volumes = ListVolumes();
    const int32 index = VolumeIndexOfRealPath(realPath, volumes);
    // A path on the boot volume gets no volume name. With a volume Data at "/mnt/data",
    // "/mnt/data/x" becomes "/Volumes/Data/x".
    if (index > 1) {
        const Volume& volume = volumes[static_cast<std::size_t>(index - 1)];
        return std::string(kVolumesFolder) + '/' + UTF8FromUTF16(volume.name) +
               std::string(realPath.substr(volume.root.size()));
    }
    const std::string folder = CanonicalVolumesFolder();
    // Covers paths in the volumes folder that belong to no listed volume. A folder of "/" is
    // excluded because it would match every absolute path.
    if (!folder.empty() && folder != "/" && IsWithin(realPath, folder))
        return std::string(kVolumesFolder) + std::string(realPath.substr(folder.size()));
    return std::string(realPath);
}

}  // namespace host

OSErr PBGetVolumeInfoSync(HVolumeParam* paramBlock) {
    if (!paramBlock)
        return paramErr;
    if (const OSErr injected = host::InjectedFileError(host::testing::FileOperation::kVolumeInfo))
        return injected;
    const std::vector<host::Volume> volumes = host::ListVolumes();
    // An index past the end answers nsvErr, so a caller can count up from 1 until it appears.
    if (paramBlock->ioVolIndex < 1 || static_cast<std::size_t>(paramBlock->ioVolIndex) > volumes.size())
        return nsvErr;
    const host::Volume& volume = volumes[static_cast<std::size_t>(paramBlock->ioVolIndex - 1)];
    // The reference number is the negated index: volume 2 gets -2.
    paramBlock->ioVRefNum = static_cast<FSVolumeRefNum>(-paramBlock->ioVolIndex);
    if (paramBlock->ioVolName) {
        // The name buffer holds 255 units, so a longer name is cut to fit.
        const std::size_t length = std::min<std::size_t>(volume.name.size(), 255);
        paramBlock->ioVolName->length = static_cast<uint16>(length);
        std::memcpy(paramBlock->ioVolName->unicode, volume.name.data(), length * sizeof(UniChar));
    }
    if (paramBlock->ioVolRoot)
        *paramBlock->ioVolRoot = host::MakeRefToRealPath(volume.root);
    return noErr;
}
