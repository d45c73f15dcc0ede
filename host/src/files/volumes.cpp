#include "host/volumes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <utility>

#include "file_system.h"
#include "model/utf_text.h"

namespace host {

namespace {

constexpr std::string_view kVolumesFolder = "/Volumes";

// How long a folder must have stayed unchanged before a table read from it is kept: a change
// made within the same tick of the file system's clock as the one before leaves the folder's
// times as they were, so a table read from a folder that changed just now is read again at the
// next call.
constexpr int64_t kSettledNanoseconds = 1'000'000'000;

struct Identity {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

// What the volumes folder looked like: its identity (links followed) and its times, which any
// entry made, removed, renamed or replaced changes.
struct FolderState {
    Identity identity;
    timespec modified{};
    timespec changed{};
    bool operator==(const FolderState& other) const {
        return identity == other.identity && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

FolderState StateOf(const std::string& path) {
    FolderState state;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return state;
    state.identity = {true, info.st_dev, info.st_ino};
    state.modified = info.st_mtim;
    state.changed = info.st_ctim;
    return state;
}

int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The volume table with what it was read from. A volume that an entry of the volumes folder
// links to elsewhere comes and goes with its target, which the folder's times do not show:
// each such link is checked by the identity of what it leads to.
struct VolumeTable {
    std::u16string bootName;
    std::string folder;  // as set
    FolderState state;
    std::vector<std::pair<std::string, Identity>> links;
    bool settled = false;
    std::string canonicalFolder;  // empty when the folder does not exist
    std::vector<Volume> volumes;
};

std::mutex gMutex;
std::u16string gBootName = u"Disk";
std::string gVolumesFolder = "/Volumes";
std::shared_ptr<const VolumeTable> gTable;  // the last table read

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsLink(const std::string& path, unsigned char type) {
    if (type != DT_UNKNOWN)
        return type == DT_LNK;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::shared_ptr<const VolumeTable> ReadTable(std::u16string bootName, std::string folder) {
    auto table = std::make_shared<VolumeTable>();
    table->bootName = std::move(bootName);
    table->folder = std::move(folder);
    // The folder's state is taken first, so that a change made while it is read shows later.
    table->state = StateOf(table->folder);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    table->settled =
        !table->state.identity.present ||
        Nanoseconds(now) - std::max(Nanoseconds(table->state.modified), Nanoseconds(table->state.changed)) >
            kSettledNanoseconds;
    std::string canonical;
    if (CanonicalRealPath(table->folder, canonical) == noErr)
        table->canonicalFolder = canonical;
    table->volumes.push_back({table->bootName, "/"});
    DIR* directory = ::opendir(table->folder.c_str());
    if (!directory)
        return table;
    std::vector<Volume> others;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = JoinRealPath(table->folder, name);
        if (IsLink(path, entry->d_type))
            table->links.emplace_back(path, StateOf(path).identity);
        std::string root;
        if (CanonicalRealPath(path, root) != noErr || !IsFolder(root))
            continue;
        if (root == "/")  // the platform keeps a link to the boot volume there
            continue;
        others.push_back({UTF16FromFileBytes(name), root});
    }
    ::closedir(directory);
    std::sort(others.begin(), others.end(), [](const Volume& a, const Volume& b) { return a.name < b.name; });
    table->volumes.insert(table->volumes.end(), others.begin(), others.end());
    return table;
}

bool StillHolds(const VolumeTable& table) {
    if (!table.settled || !(StateOf(table.folder) == table.state))
        return false;
    return std::all_of(table.links.begin(), table.links.end(),
                       [](const auto& link) { return StateOf(link.first).identity == link.second; });
}

// The volume table, read again only when the boot volume's name or the volumes folder was set
// since, or the folder (or a volume it links to) changed: a path conversion then costs one
// look at the folder instead of reading it whole.
std::shared_ptr<const VolumeTable> CurrentTable() {
    std::u16string bootName;
    std::string folder;
    {
        // A kept table is dropped whenever the name or the folder is set.
        std::lock_guard lock(gMutex);
        if (gTable && StillHolds(*gTable))
            return gTable;
        bootName = gBootName;
        folder = gVolumesFolder;
    }
    std::shared_ptr<const VolumeTable> table = ReadTable(std::move(bootName), std::move(folder));
    std::lock_guard lock(gMutex);
    if (table->bootName == gBootName && table->folder == gVolumesFolder)
        gTable = table;
    return table;
}

// Volume names compare ignoring case (simple case folding per code point).
bool SameVolumeName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (u_foldCase(a[i], U_FOLD_CASE_DEFAULT) != u_foldCase(b[i], U_FOLD_CASE_DEFAULT))
            return false;
    }
    return true;
}

bool IsWithin(std::string_view path, std::string_view root) {
    if (root == "/")
        return !path.empty() && path.front() == '/';
    return path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

void SetBootVolumeName(std::u16string name) {
    std::lock_guard lock(gMutex);
    gBootName = std::move(name);
    gTable.reset();
}

void SetVolumesFolder(std::string realPath) {
    std::lock_guard lock(gMutex);
    gVolumesFolder = std::move(realPath);
    gTable.reset();
}

std::vector<Volume> ListVolumes() { return CurrentTable()->volumes; }

Volume VolumeOfRealPath(std::string_view realPath, int32* index) {
    // No further volume is the root file system itself, so the root needs no look at the
    // volumes folder.
    if (realPath == "/") {
        *index = 1;
        std::lock_guard lock(gMutex);
        return {gBootName, "/"};
    }
    const std::shared_ptr<const VolumeTable> table = CurrentTable();
    *index = VolumeIndexOfRealPath(realPath, table->volumes);
    return table->volumes[static_cast<std::size_t>(*index - 1)];
}

int32 VolumeIndexOfRealPath(std::string_view realPath, const std::vector<Volume>& volumes) {
    int32 best = 1;
    std::size_t bestLength = 0;
    for (std::size_t i = 1; i < volumes.size(); ++i) {
        const std::string& root = volumes[i].root;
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
    const std::shared_ptr<const VolumeTable> table = CurrentTable();
    const std::string& folder = table->canonicalFolder;
    if (rest.size() <= 1)
        return folder.empty() ? std::string(platformPath) : folder;
    rest.remove_prefix(1);
    const std::size_t slash = rest.find('/');
    const std::u16string name = UTF16FromFileBytes(rest.substr(0, slash));
    const std::string_view tail = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    for (const Volume& volume : table->volumes) {
        if (!SameVolumeName(volume.name, name))
            continue;
        if (volume.root == "/")
            return tail.empty() ? std::string("/") : std::string(tail);
        return volume.root + std::string(tail);
    }
    // Anything else in the volumes folder keeps its place there.
    return folder.empty() ? std::string(platformPath) : JoinRealPath(folder, rest);
}

std::string RealPathToPlatformPath(std::string_view realPath) {
    if (realPath == "/")  // neither a further volume nor the volumes folder
        return "/";
    const std::shared_ptr<const VolumeTable> table = CurrentTable();
    const std::vector<Volume>& volumes = table->volumes;
    const int32 index = VolumeIndexOfRealPath(realPath, volumes);
    if (index > 1) {
        const Volume& volume = volumes[static_cast<std::size_t>(index - 1)];
        return std::string(kVolumesFolder) + '/' + UTF8FromUTF16(volume.name) +
               std::string(realPath.substr(volume.root.size()));
    }
    const std::string& folder = table->canonicalFolder;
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
    if (paramBlock->ioVolIndex < 1 || static_cast<std::size_t>(paramBlock->ioVolIndex) > volumes.size())
        return nsvErr;
    const host::Volume& volume = volumes[static_cast<std::size_t>(paramBlock->ioVolIndex - 1)];
    paramBlock->ioVRefNum = static_cast<FSVolumeRefNum>(-paramBlock->ioVolIndex);
    if (paramBlock->ioVolName) {
        const std::size_t length = std::min<std::size_t>(volume.name.size(), 255);
        paramBlock->ioVolName->length = static_cast<uint16>(length);
        std::memcpy(paramBlock->ioVolName->unicode, volume.name.data(), length * sizeof(UniChar));
    }
    if (paramBlock->ioVolRoot)
        *paramBlock->ioVolRoot = host::MakeRefToRealPath(volume.root);
    return noErr;
}
