/*
 * Provides streams that read or write a file directly through its descriptor, without a buffer in
 * between. Both factory functions go through OpenFileStream, which converts the path, opens the
 * file and hands the descriptor to a FileStream, or returns nullptr if that fails. The direction
 * is fixed at opening. Seeking and transferring share the position and the stream state, and after
 * closing both return 0.
 */
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "host/files.h"
#include "host/pm_stream.h"
#include "host/volumes.h"
#include "model/utf_text.h"

namespace {

// A stream over an open file descriptor, reading or writing as it was made.
class FileStream final : public IPMStream, public IFileStreamData {
public:
    // Takes over the descriptor, which must be open in the direction that writing states; Close or
    // the destructor releases it.
    FileStream(const IDFile& file, int descriptor, bool writing)
        : fFile(file), fDescriptor(descriptor), fWriting(writing) {}
    ~FileStream() override { Close(); }

    bool16 IsReading() const override { return fWriting ? kFalse : kTrue; }
    bool16 IsWriting() const override { return fWriting ? kTrue : kFalse; }
    StreamState GetStreamState() const override { return fState; }
    void SetStreamState(StreamState state) override { fState = state; }

    // From the end, the offset counts backwards: in a file of 100 bytes, 30 gives 70, 500 gives 0,
    // and zero or less gives 100. Otherwise the target is held within the file: 90 + 20 ends at
    // 100.
    uint64 Seek(int64 offset, SeekFromWhere from) override {
        if (fDescriptor < 0)
            return 0;
        const int64 length = ::lseek(fDescriptor, 0, SEEK_END);
        const int64 current = from == kSeekFromCurrent ? fPosition : 0;
        int64 target = 0;
        if (from == kSeekFromEnd)
            target = offset > 0 ? length - std::min(offset, length) : length;
        else
            target = std::clamp<int64>(current + offset, 0, length);
        fPosition = ::lseek(fDescriptor, target, SEEK_SET);
        // Moving clears an earlier end-of-file or failure state.
        fState = kStreamStateGood;
        return static_cast<uint64>(fPosition);
    }

    // Repeats until count bytes are moved, as a single call may move fewer. Reading 40 bytes with
    // 10 left returns 10 and sets kStreamStateEOF; reading exactly the last 10 leaves the state
    // good until the next read. A closed stream, null buffer or count of zero or less returns 0
    // without changing the state.
    int32 XferByte(uint8* bytes, int32 count) override {
        if (fDescriptor < 0 || !bytes || count <= 0)
            return 0;
        int32 moved = 0;
        while (moved < count) {
            const ssize_t done = fWriting
                                     ? ::write(fDescriptor, bytes + moved, static_cast<size_t>(count - moved))
                                     : ::read(fDescriptor, bytes + moved, static_cast<size_t>(count - moved));
            if (done <= 0)
                break;
            moved += static_cast<int32>(done);
        }
        fPosition += moved;
        if (moved < count)
            fState = fWriting ? kStreamStateFailure : kStreamStateEOF;
        return moved;
    }

    // XferByte writes straight to the descriptor, so this class holds nothing back.
    void Flush() override {}

    void Close() override {
        if (fDescriptor >= 0)
            ::close(fDescriptor);
        // The -1 makes a second Close, such as the destructor's, do nothing, so a number since
        // reused for another file is not closed.
        fDescriptor = -1;
    }

    const IFileStreamData* QueryFileStreamData() const override { return this; }
    const IDFile& GetFile() const override { return fFile; }

private:
    IDFile fFile;
    int fDescriptor;
    bool fWriting;
    int64 fPosition = 0;
    StreamState fState = kStreamStateGood;
};

std::unique_ptr<IPMStream> OpenFileStream(const IDFile& file, bool writing) {
    if (!file.IsSet())
        return nullptr;
    const std::string path = host::UTF8FromUTF16(file.GetPath().GetText().View());
    const std::string realPath = host::PlatformPathToRealPath(path);
    // Opening for writing creates the file or empties an existing one at once, before the first
    // byte is transferred.
    const int descriptor = writing ? ::open(realPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                                   : ::open(realPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    return std::make_unique<FileStream>(file, descriptor, writing);
}

}  // namespace

namespace StreamUtil {

std::unique_ptr<IPMStream> CreateFileStreamRead(const IDFile& file) { return OpenFileStream(file, false); }

std::unique_ptr<IPMStream> CreateFileStreamWrite(const IDFile& file) { return OpenFileStream(file, true); }

}  // namespace StreamUtil
