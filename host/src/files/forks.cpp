// Data forks: one open file descriptor per fork reference.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "file_system.h"
#include "host/file_manager.h"

namespace {

using host::testing::FileOperation;

// Reads go through a read-ahead cache per fork, as the platform's file system caches: a data
// file read a few hundred bytes at a time then costs one system call per cache fill.
constexpr std::size_t kReadAheadSize = 64 * 1024;

// The mark is kept here and not in the descriptor: reads and writes use pread and pwrite with
// explicit offsets, so the kernel's own file offset plays no part. realPath is the canonical path,
// by which forks of the same file find each other.
struct OpenFork {
    int descriptor = -1;
    bool canRead = false;
    bool canWrite = false;
    std::string realPath;
    int64 position = 0;
    std::vector<char> readAhead;  // bytes of the file from readAheadStart on
    int64 readAheadStart = 0;
};

// Guards gForks and gNextRefNum. It is held during the reads and writes too, so operations on
// different forks also wait for each other.
std::mutex gMutex;
std::map<FSIORefNum, OpenFork> gForks;
// Counts up and does not take back the number of a closed fork, so an old reference gets rfNumErr
// instead of another file.
FSIORefNum gNextRefNum = 1;

// The caller must hold gMutex. Keeps the rule that a file has at most one writing fork.
bool OpenForWriting(const std::string& realPath) {
    for (const auto& [refNum, fork] : gForks) {
        if (fork.canWrite && fork.realPath == realPath)
            return true;
    }
    return false;
}

// Every fork of the file forgets what it read ahead, so no reader sees bytes older than a write.
void ForgetReadAhead(const std::string& realPath) {
    // Goes by path, since a reader may have opened the same file under another reference. An empty
    // cache holds no position, so the next read refills it.
    for (auto& [refNum, fork] : gForks) {
        if (fork.realPath == realPath)
            fork.readAhead.clear();
    }
}

// Up to `count` bytes at `at`, from the read-ahead cache, refilled when it does not hold `at`;
// a request as large as the cache reads directly.
ssize_t ReadAhead(OpenFork& fork, char* out, std::size_t count, off_t at) {
    const int64 cached = static_cast<int64>(fork.readAhead.size());
    if (at < fork.readAheadStart || at >= fork.readAheadStart + cached) {
        // A large read leaves the cache as it was; its bytes are still valid for their own range.
        if (count >= kReadAheadSize)
            return ::pread(fork.descriptor, out, count, at);
        fork.readAhead.resize(kReadAheadSize);
        const ssize_t filled = ::pread(fork.descriptor, fork.readAhead.data(), kReadAheadSize, at);
        // Shrinks the buffer to what was really read, so a file of 100 bytes leaves 100 cached
        // bytes. After an error or at the end of the file it is left empty.
        fork.readAhead.resize(filled > 0 ? static_cast<std::size_t>(filled) : 0);
        fork.readAheadStart = at;
        if (filled <= 0)
            return filled;
    }
    const std::size_t offset = static_cast<std::size_t>(at - fork.readAheadStart);
    // May hand out less than was asked; Transfer calls again for the rest. With bytes 0 to 65,535
    // cached, a request for 100 bytes at 65,500 gets 36, and the next step refills from 65,536.
    const std::size_t available = std::min(count, fork.readAhead.size() - offset);
    std::memcpy(out, fork.readAhead.data() + offset, available);
    return static_cast<ssize_t>(available);
}

int64 ForkSize(const OpenFork& fork) {
    struct stat info {};
    return ::fstat(fork.descriptor, &info) == 0 ? static_cast<int64>(info.st_size) : 0;
}

// The absolute position that a position mode and offset name; posErr before the start.
OSErr ResolvePosition(const OpenFork& fork, uint16 positionMode, int64 offset, int64& position) {
    // The two low bits choose the base; the other bits of the mode are ignored.
    switch (positionMode & 3) {
    case fsAtMark:
        // The offset is ignored in this mode.
        position = fork.position;
        break;
    case fsFromStart:
        position = offset;
        break;
    case fsFromLEOF:
        // Offsets from the end are usually negative: with a size of 1000, -10 names position 990.
        position = ForkSize(fork) + offset;
        break;
    case fsFromMark:
        position = fork.position + offset;
        break;
    }
    // A position beyond the end passes; whether that is allowed is up to the caller.
    return position < 0 ? posErr : noErr;
}

// Runs the body on an open fork under the lock, unless the fork is unknown or a failure is
// injected for the operation.
template <class Body>
OSErr WithFork(FSIORefNum refNum, FileOperation operation, Body body) {
    // The body runs with the lock held, so it must not call a function that takes gMutex again.
    // The fork is looked up first, so an unknown reference gives rfNumErr even while a failure is
    // injected.
    std::lock_guard lock(gMutex);
    const auto found = gForks.find(refNum);
    if (found == gForks.end())
        return rfNumErr;
    if (const OSErr injected = host::InjectedFileError(operation))
        return injected;
    return static_cast<OSErr>(body(found->second));
}

// Moves bytes from the position until all are done, the end of the fork comes (eofErr) or an
// error; the fork's position ends after the bytes moved.
template <class Step>
OSErr Transfer(OpenFork& fork, uint16 positionMode, int64 positionOffset, ByteCount requestCount,
               const void* buffer, ByteCount* actualCount, Step step) {
    // A null buffer is fine when no bytes are asked for. Such a call only moves the mark: zero
    // bytes with fsFromStart and offset 10 leaves it at 10.
    if (!buffer && requestCount > 0)
        return paramErr;
    int64 position = 0;
    if (const OSErr error = ResolvePosition(fork, positionMode, positionOffset, position))
        return error;
    ByteCount done = 0;
    OSErr result = noErr;
    while (done < requestCount) {
        const ssize_t count = step(done, static_cast<off_t>(position) + static_cast<off_t>(done));
        // An interrupted call moved nothing, so the same step is simply repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // Bytes moved before the stop still count: asking for 100 with 40 left gives eofErr,
            // an actual count of 40 and the mark at the end of the file.
            result = count == 0 ? eofErr : host::OSErrFromErrno(errno);
            break;
        }
        done += static_cast<ByteCount>(count);
    }
    fork.position = position + static_cast<int64>(done);
    if (actualCount)
        *actualCount = done;
    return result;
}

}  // namespace

OSErr FSGetDataForkName(HFSUniStr255* dataForkName) {
    if (!dataForkName)
        return paramErr;
    // The data fork has an empty name, and FSOpenFork accepts only a name of length 0.
    dataForkName->length = 0;
    return noErr;
}

OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar*, int8 permissions,
                 FSIORefNum* forkRefNum) {
    std::string realPath;
    if (!forkRefNum || !host::RealPathOfRef(ref, realPath) || forkNameLength != 0)
        return paramErr;
    if (const OSErr injected = host::InjectedFileError(FileOperation::kOpenFork))
        return injected;
    std::string canonical;
    // Two references may reach one file through different paths. The canonical path makes them
    // equal for the writer check and for ForgetReadAhead.
    if (const OSErr error = host::CanonicalRealPath(realPath, canonical))
        return error;
    // fsCurPerm is compared as a whole value because it is not one of the permission bits; it asks
    // for both reading and writing.
    const bool wantsWrite = permissions == fsCurPerm || (permissions & fsWrPerm) != 0;
    const bool wantsRead = permissions == fsCurPerm || (permissions & fsRdPerm) != 0;
    // Held from the writer check until the fork is in the map, so two openers cannot both find the
    // file without a writer.
    std::lock_guard lock(gMutex);
    bool canWrite = wantsWrite;
    if (wantsWrite && OpenForWriting(canonical)) {
        if (permissions != fsCurPerm)
            return opWrErr;
        canWrite = false;  // "current permission" settles for reading
    }
    const int flags = canWrite ? (wantsRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    int descriptor = ::open(canonical.c_str(), flags | O_CLOEXEC);
    // With fsCurPerm a file that cannot be opened for writing is tried again for reading. An
    // explicit wish to write gets the error instead.
    if (descriptor < 0 && permissions == fsCurPerm && canWrite) {
        canWrite = false;
        descriptor = ::open(canonical.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (descriptor < 0)
        return host::OSErrFromErrno(errno);
    struct stat info {};
    // Checks what was really opened. It is needed because open with O_RDONLY succeeds on a folder.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return paramErr;  // folders and devices have no data fork to open
    }
    const FSIORefNum refNum = gNextRefNum++;
    // flags still holds the first attempt's mode. That is harmless for canRead, since the fallback
    // to reading follows only O_RDWR, never O_WRONLY.
    gForks[refNum] = OpenFork{descriptor, flags != O_WRONLY, canWrite, canonical, 0, {}, 0};
    *forkRefNum = refNum;
    return noErr;
}

OSErr FSReadFork(FSIORefNum forkRefNum, uint16 positionMode, int64 positionOffset, ByteCount requestCount,
                 void* buffer, ByteCount* actualCount) {
    // Cleared first, so the count is valid even when the call fails before any transfer.
    if (actualCount)
        *actualCount = 0;
    return WithFork(forkRefNum, FileOperation::kReadFork, [&](OpenFork& fork) {
        if (!fork.canRead)
            return permErr;
        return Transfer(fork, positionMode, positionOffset, requestCount, buffer, actualCount,
                        [&](ByteCount done, off_t at) {
                            return ReadAhead(fork, static_cast<char*>(buffer) + done, requestCount - done,
                                             at);
                        });
    });
}

OSErr FSWriteFork(FSIORefNum forkRefNum, uint16 positionMode, int64 positionOffset, ByteCount requestCount,
                  const void* buffer, ByteCount* actualCount) {
    if (actualCount)
        *actualCount = 0;
    return WithFork(forkRefNum, FileOperation::kWriteFork, [&](OpenFork& fork) {
        if (!fork.canWrite)
            return wrPermErr;
        // Dropped before the bytes change. The lock is held until the write ends, so no reader can
        // fill its cache with old bytes in between.
        ForgetReadAhead(fork.realPath);
        return Transfer(fork, positionMode, positionOffset, requestCount, buffer, actualCount,
                        [&](ByteCount done, off_t at) {
                            // Writing at or beyond the end makes the file longer, and a gap left
                            // in between reads as zeros.
                            return ::pwrite(fork.descriptor, static_cast<const char*>(buffer) + done,
                                            requestCount - done, at);
                        });
    });
}

OSErr FSGetForkPosition(FSIORefNum forkRefNum, int64* position) {
    return WithFork(forkRefNum, FileOperation::kForkPosition, [&](OpenFork& fork) {
        if (!position)
            return paramErr;
        *position = fork.position;
        return noErr;
    });
}

OSErr FSSetForkPosition(FSIORefNum forkRefNum, uint16 positionMode, int64 positionOffset) {
    return WithFork(forkRefNum, FileOperation::kForkPosition, [&](OpenFork& fork) {
        int64 position = 0;
        if (const OSErr error = ResolvePosition(fork, positionMode, positionOffset, position))
            return error;
        // The end itself is a valid mark: with a size of 100, position 100 is accepted, while 101
        // gives eofErr and leaves the mark alone.
        if (position > ForkSize(fork))
            return eofErr;
        fork.position = position;
        return noErr;
    });
}

OSErr FSGetForkSize(FSIORefNum forkRefNum, int64* forkSize) {
    return WithFork(forkRefNum, FileOperation::kForkSize, [&](OpenFork& fork) {
        if (!forkSize)
            return paramErr;
        *forkSize = ForkSize(fork);
        return noErr;
    });
}

OSErr FSSetForkSize(FSIORefNum forkRefNum, uint16 positionMode, int64 positionOffset) {
    return WithFork(forkRefNum, FileOperation::kForkSize, [&](OpenFork& fork) {
        if (!fork.canWrite)
            return wrPermErr;
        int64 size = 0;
        if (const OSErr error = ResolvePosition(fork, positionMode, positionOffset, size))
            return error;
        // Cached bytes could otherwise lie beyond the new end and still be served.
        ForgetReadAhead(fork.realPath);
        // Cuts the file or extends it with zeros. With fsAtMark the size becomes the current mark.
        if (::ftruncate(fork.descriptor, static_cast<off_t>(size)) != 0)
            return host::OSErrFromErrno(errno);
        // A mark beyond the new end is pulled back to it: mark 80 with size 50 becomes 50, while
        // mark 30 stays.
        fork.position = std::min(fork.position, size);
        return noErr;
    });
}

OSErr FSCloseFork(FSIORefNum forkRefNum) {
    std::lock_guard lock(gMutex);
    const auto found = gForks.find(forkRefNum);
    if (found == gForks.end())
        return rfNumErr;
    const int result = ::close(found->second.descriptor);
    // Saved at once, because the calls that follow may change errno.
    const int closeError = errno;
    gForks.erase(found);
    // Comes after the close and the erase, so an injected failure leaks no descriptor. Whatever
    // the answer, the reference is no longer valid.
    if (const OSErr injected = host::InjectedFileError(FileOperation::kCloseFork))
        return injected;
    return result == 0 ? noErr : host::OSErrFromErrno(closeError);
}
