// FileUtils' copy and open, and MFileUtility's temporary files.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "file_system.h"
#include "host/file_utility.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/volumes.h"

namespace {

// The file's path is UTF-16 in the platform's form; system calls need the real path in UTF-8, so
// each call below goes through here.
std::string RealPath(const IDFile& file) {
    return host::PlatformPathToRealPath(host::UTF8FromUTF16(file.GetPath().GetText().View()));
}

// Copies until read returns 0, the end of the file. A read or write cut short by a signal is tried
// again; other errors end the copy with false. A write may take only part of the buffer: if 4096
// of 65536 bytes go out, the next pass sends the other 61440 from offset 4096.
bool CopyBytes(int from, int to) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof(buffer));
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, buffer + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno != EINTR)
                return false;
            // An interrupted write returns -1, which must not move the position back.
            written += put > 0 ? put : 0;
        }
    }
}

std::atomic<uint32> gUniqueNumber{0};

}  // namespace

namespace FileUtils {

bool16 CopyFile(const IDFile& source, const IDFile& target) {
    if (!source.IsSet() || !target.IsSet() ||
        host::InjectedFileError(host::testing::FileOperation::kCopyFile) != noErr)
        return kFalse;
    const int from = ::open(RealPath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return kFalse;
    struct stat info {};
    // A directory can be opened for reading, so it is refused here, before the target is created
    // or emptied.
    if (::fstat(from, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(from);
        return kFalse;
    }
    // An existing target loses its contents at this point, and a copy that fails later does not
    // bring them back. The mode applies only to a new file, less the umask.
    const int to = ::open(RealPath(target).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (to < 0) {
        ::close(from);
        return kFalse;
    }
    const bool copied = CopyBytes(from, to);
    ::close(from);
    // The close comes first in the condition so that it runs even after a failed copy. Its result
    // counts too, because some file systems report a write error only then.
    return ::close(to) == 0 && copied ? kTrue : kFalse;
}

FILE* OpenFile(const IDFile& file, const char* mode) {
    if (!file.IsSet() || !mode || host::InjectedFileError(host::testing::FileOperation::kOpenFile) != noErr)
        return nullptr;
    return std::fopen(RealPath(file).c_str(), mode);
}

}  // namespace FileUtils

MFileUtility::MFileUtility(const PMString& name) : fName(name) {}

// Leaves the file unset when the temporary folder is missing or is no directory, or when the name
// can't be appended. SetUniqueName then does nothing.
void MFileUtility::SetTemporaryFile(int32 /*kind*/) {
    const std::string folder = host::GetFolder(kUserDomain, kTemporaryFolderType);
    struct stat info {};
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        fFile = IDFile();
        return;
    }
    fFile = IDFile(adobe::afl::APath(
        adobe::afl::AString(host::UTF16FromFileBytes(host::RealPathToPlatformPath(folder)))));
    const WideString name(fName);
    if (!fFile.AppendName(adobe::afl::AString(name.View())))
        fFile = IDFile();
}

// Call SetTemporaryFile first, as the folder is taken from its path. With the name "Export",
// process 812 and a counter at 0, the first candidate is "Export-812-1"; if that exists,
// "Export-812-2" is tried.
void MFileUtility::SetUniqueName() {
    if (!fFile.IsSet())
        return;
    const std::u16string_view path = fFile.GetPath().GetText().View();
    const IDFile folder(adobe::afl::APath(adobe::afl::AString(path.substr(0, path.rfind(u'/') + 1))));
    const std::u16string base = std::u16string(WideString(fName).View()) + u'-' +
                                host::UTF16FromFileBytes(std::to_string(::getpid()));
    for (;;) {
        IDFile candidate = folder;
        const std::u16string name = base + u'-' + host::UTF16FromFileBytes(std::to_string(++gUniqueNumber));
        if (!candidate.AppendName(adobe::afl::AString(name)))
            return;
        if (!candidate.Exists()) {
            fFile = candidate;
            return;
        }
    }
}
