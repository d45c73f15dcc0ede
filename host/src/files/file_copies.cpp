// FileUtils' copy and open, and MFileUtility's temporary files.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "file_system.h"
#include "host/file_utility.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/volumes.h"
#include "model/utf_text.h"

namespace {

std::string RealPath(const IDFile& file) {
    return host::PlatformPathToRealPath(host::UTF8FromUTF16(file.GetPath().GetText().View()));
}

// Copies until a read returns 0, which marks the end of the source. A read or write interrupted by
// a signal is retried, and other errors end the copy with false, leaving in the target what was
// written so far.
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
        // A write may take fewer bytes than it was given: if 65536 were read and 40000 written,
        // the next write starts at buffer + 40000 with the remaining 25536. An interrupted write
        // adds 0 and is tried again.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, buffer + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno != EINTR)
                return false;
            written += put > 0 ? put : 0;
        }
    }
}

// One counter serves the names of all stems and is never reset, so its current value is the upper
// bound that RemoveNamedTemporaryFiles has to try.
std::atomic<uint32> gUniqueNumber{0};

// The real-path stems ("/tmp/zqdf-4711-") of the names made unique lately (the newest eight),
// each followed by a number up to gUniqueNumber. Fixed storage, written before a name is
// handed out, so that a signal handler may read it.
constexpr std::size_t kMaxStems = 8;
constexpr std::size_t kMaxStemLength = 1024;
char gStems[kMaxStems][kMaxStemLength];
std::atomic<std::size_t> gStemCount{0};

// Records a stem once. The slots are used as a ring: with eight stems noted, the ninth goes to
// slot 8 % 8 = 0 and replaces the oldest.
void NoteStem(const std::string& stem) {
    const std::size_t count = gStemCount.load();
    for (std::size_t i = 0; i < std::min(count, kMaxStems); ++i)
        if (stem == gStems[i])
            return;
    // The slot must also hold the closing NUL, which RemoveNamedTemporaryFiles relies on to find
    // the stem's end. A longer stem is not recorded, so its files are not removed there.
    if (stem.size() >= kMaxStemLength)
        return;
    char* slot = gStems[count % kMaxStems];
    stem.copy(slot, stem.size());
    slot[stem.size()] = '\0';
    // The count is raised only after the text is complete, so while the ring first fills, a reader
    // that loads the count never reaches an unwritten slot.
    gStemCount.store(count + 1);
}

}  // namespace

namespace FileUtils {

// The source is opened and checked before the target, because opening the target truncates it: a
// missing source or a folder leaves an existing target as it was.
bool16 CopyFile(const IDFile& source, const IDFile& target) {
    if (!source.IsSet() || !target.IsSet() ||
        host::InjectedFileError(host::testing::FileOperation::kCopyFile) != noErr)
        return kFalse;
    const int from = ::open(RealPath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return kFalse;
    struct stat info {};
    // Opening a folder read-only succeeds, so it has to be turned away here.
    if (::fstat(from, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(from);
        return kFalse;
    }
    const int to = ::open(RealPath(target).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (to < 0) {
        ::close(from);
        return kFalse;
    }
    const bool copied = CopyBytes(from, to);
    ::close(from);
    // The close comes first in the condition so that it also runs after a failed copy. Its own
    // result counts because a write error may be reported only on closing.
    return ::close(to) == 0 && copied ? kTrue : kFalse;
}

FILE* OpenFile(const IDFile& file, const char* mode) {
    if (!file.IsSet() || !mode || host::InjectedFileError(host::testing::FileOperation::kOpenFile) != noErr)
        return nullptr;
    return std::fopen(RealPath(file).c_str(), mode);
}

}  // namespace FileUtils

MFileUtility::MFileUtility(const PMString& name) : fName(name) {}

// Only sets fFile, to the temporary folder plus fName, and creates nothing on disk. If the folder
// is missing or the name cannot be appended, fFile ends up unset, which makes SetUniqueName do
// nothing.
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

// Needs fFile to be set already and keeps only its folder. The name is rebuilt from fName, so a
// second call replaces the earlier number instead of adding another.
void MFileUtility::SetUniqueName() {
    if (!fFile.IsSet())
        return;
    const std::u16string_view path = fFile.GetPath().GetText().View();
    // The last slash is kept: "/tmp/a" gives "/tmp/".
    const IDFile folder(adobe::afl::APath(adobe::afl::AString(path.substr(0, path.rfind(u'/') + 1))));
    const std::u16string base = std::u16string(WideString(fName).View()) + u'-' +
                                host::UTF16FromFileBytes(std::to_string(::getpid()));
    if (IDFile stem = folder; stem.AppendName(adobe::afl::AString(base + u'-')))
        NoteStem(RealPath(stem));
    for (;;) {
        IDFile candidate = folder;
        // Each attempt uses up a number, even when the candidate turns out to exist, and the
        // atomic increment gives concurrent callers different ones.
        const std::u16string name = base + u'-' + host::UTF16FromFileBytes(std::to_string(++gUniqueNumber));
        if (!candidate.AppendName(adobe::afl::AString(name)))
            return;
        if (!candidate.Exists()) {
            fFile = candidate;
            return;
        }
    }
}

namespace host {

// The counter is shared between stems, so which numbers belong to which stem is unknown and each
// stem is tried with all of them: two stems and a last number of 5 make ten unlink calls. Those
// for absent files fail and are ignored.
void RemoveNamedTemporaryFiles() {
    const uint32 last = gUniqueNumber.load();
    const std::size_t stems = std::min(gStemCount.load(), kMaxStems);
    for (std::size_t stem = 0; stem < stems; ++stem) {
        // A stem has at most 1023 bytes and a 32-bit number at most 10 digits; with the NUL that
        // is 1034 of the 1040 bytes.
        char path[kMaxStemLength + 16];
        std::size_t length = 0;
        while (gStems[stem][length] != '\0') {
            path[length] = gStems[stem][length];
            ++length;
        }
        for (uint32 number = 1; number <= last; ++number) {
            // The number's digits by hand: nothing here may allocate.
            char digits[16];
            std::size_t count = 0;
            // The digits come out lowest first, 407 as '7', '0', '4', and are copied back in
            // reverse. Numbers start at 1, so there is at least one digit.
            for (uint32 rest = number; rest > 0; rest /= 10)
                digits[count++] = static_cast<char>('0' + rest % 10);
            for (std::size_t i = 0; i < count; ++i)
                path[length + i] = digits[count - 1 - i];
            path[length + count] = '\0';
            ::unlink(path);
        }
    }
}

}  // namespace host
