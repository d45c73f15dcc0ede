// Files read and written whole: inputs that must be regular files, outputs replaced whole.

#include "host/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "file_system.h"

namespace host {
namespace {

// The links an output's name may pass through before it reaches a file, as the kernel allows.
constexpr int kMostLinks = 40;

// The temporary files of outputs being written, for a signal handler to delete: fixed storage,
// each slot free, taken (its name being written) or holding a name.
constexpr std::size_t kTemporarySlots = 8;
constexpr std::size_t kLongestTemporaryPath = 4096;
enum SlotState : int { kFree, kTaken, kNamed };
char gTemporaryPaths[kTemporarySlots][kLongestTemporaryPath];
std::atomic<int> gSlotStates[kTemporarySlots];

// The slot that now names `path`, or kTemporarySlots when none is free or the path is too long
// (the file is then only not deleted on a signal).
std::size_t NoteTemporary(const std::string& path) {
    if (path.size() >= kLongestTemporaryPath)
        return kTemporarySlots;
    for (std::size_t slot = 0; slot < kTemporarySlots; ++slot) {
        int expected = kFree;
        if (!gSlotStates[slot].compare_exchange_strong(expected, kTaken))
            continue;
        path.copy(gTemporaryPaths[slot], path.size());
        gTemporaryPaths[slot][path.size()] = '\0';
        gSlotStates[slot].store(kNamed);
        return slot;
    }
    return kTemporarySlots;
}

void ForgetTemporary(std::size_t slot) {
    if (slot < kTemporarySlots)
        gSlotStates[slot].store(kFree);
}

// What an output's name stands for: `target` the name itself or the end of its chain of links,
// and whether a regular file is there (`info` its status). notAFileErr for anything else there.
OSErr ResolveOutput(const std::string& path, std::string& target, bool& exists, struct stat& info) {
    target = path;
    for (int links = 0;; ++links) {
        if (::lstat(target.c_str(), &info) != 0) {
            exists = false;
            return errno == ENOENT ? noErr : OSErrFromErrno(errno);
        }
        if (!S_ISLNK(info.st_mode))
            break;
        if (links == kMostLinks)
            return notAFileErr;
        std::vector<char> leads(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlink(target.c_str(), leads.data(), leads.size());
        if (length < 0 || static_cast<std::size_t>(length) >= leads.size())
            return length < 0 ? OSErrFromErrno(errno) : ioErr;
        const std::string next(leads.data(), static_cast<std::size_t>(length));
        // A relative link is read from the folder the link stands in.
        const std::size_t slash = target.rfind('/');
        target = (!next.empty() && next.front() == '/') || slash == std::string::npos
                     ? next
                     : target.substr(0, slash + 1) + next;
    }
    exists = true;
    return S_ISREG(info.st_mode) ? noErr : notAFileErr;
}

// The template of the new file beside `target`: its name and ".corvel-XXXXXX", the name cut
// short (before a UTF-8 character, not inside one) where the whole would pass the longest name
// a folder holds, so that an output of a name of any valid length can be written.
std::vector<char> TemporaryTemplate(const std::string& target) {
    static constexpr std::string_view kSuffix = ".corvel-XXXXXX";
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t keep = target.size() - nameStart;
    if (keep + kSuffix.size() > NAME_MAX) {
        keep = NAME_MAX - kSuffix.size();
        while (keep > 0 && (static_cast<unsigned char>(target[nameStart + keep]) & 0xC0) == 0x80)
            --keep;
    }
    std::vector<char> name(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(nameStart + keep));
    name.insert(name.end(), kSuffix.begin(), kSuffix.end());
    name.push_back('\0');
    return name;
}

// The permissions the replacement takes: the replaced file's, else those a plain create would
// give (mkstemp makes the file private).
mode_t ReplacementMode(bool exists, const struct stat& info) {
    if (exists)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OSErr ReadWholeFile(const std::string& path, std::string& bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return OSErrFromErrno(errno);
    if (!S_ISREG(info.st_mode))
        return notAFileErr;
    // Opened without waiting, and looked at again: what the name stands for may have changed.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return OSErrFromErrno(errno);
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return notAFileErr;
    }
    std::string read;
    read.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const OSErr error = OSErrFromErrno(errno);
            ::close(descriptor);
            return error;
        }
        read.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    bytes = std::move(read);
    return noErr;
}

OSErr ReplaceFile(const std::string& path, const std::function<OSErr(const std::string& temporary)>& write) {
    std::string target;
    bool exists = false;
    struct stat info {};
    if (const OSErr error = ResolveOutput(path, target, exists, info); error != noErr)
        return error;
    std::vector<char> name = TemporaryTemplate(target);
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0)
        return errno == ENOENT ? dirNFErr : OSErrFromErrno(errno);
    const std::string temporary(name.data());
    const std::size_t slot = NoteTemporary(temporary);
    ::fchmod(descriptor, ReplacementMode(exists, info));
    ::close(descriptor);
    OSErr error = InjectedFileError(testing::FileOperation::kWriteOutput);
    if (error == noErr)
        error = write(temporary);
    if (error == noErr && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = OSErrFromErrno(errno);
    if (error != noErr)
        ::unlink(temporary.c_str());
    ForgetTemporary(slot);
    return error;
}

OSErr WriteFileInPieces(const std::string& path,
                        const std::function<OSErr(const OutputPiece& put)>& produce) {
    return ReplaceFile(path, [&produce](const std::string& temporary) {
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (descriptor < 0)
            return OSErrFromErrno(errno);
        OSErr error = noErr;
        const OSErr made = produce([descriptor, &error](std::string_view bytes) {
            for (std::size_t written = 0; written < bytes.size() && error == noErr;) {
                const ssize_t put = ::write(descriptor, bytes.data() + written, bytes.size() - written);
                if (put < 0 && errno != EINTR)
                    error = OSErrFromErrno(errno);
                written += put > 0 ? static_cast<std::size_t>(put) : 0;
            }
        });
        if (error == noErr)
            error = made;
        // A full disk may show only when the file is closed.
        if (::close(descriptor) != 0 && error == noErr)
            error = OSErrFromErrno(errno);
        return error;
    });
}

OSErr WriteWholeFile(const std::string& path, std::string_view bytes) {
    return WriteFileInPieces(path, [bytes](const OutputPiece& put) {
        put(bytes);
        return noErr;
    });
}

void RemoveUnfinishedOutputs() {
    for (std::size_t slot = 0; slot < kTemporarySlots; ++slot)
        if (gSlotStates[slot].load() == kNamed)
            ::unlink(gTemporaryPaths[slot]);
}

}  // namespace host
