#pragma once
// The host's byte streams: IXferBytes, a raw byte source or sink that the host's import and
// export filters read and write; IPMStream, a stream in read or write mode with a position and
// a state; and StreamUtil, which makes streams over transfer buffers and files.

#include <memory>
#include <vector>

#include "host/ids.h"
#include "host/resources.h"

class IDFile;

// Where a seek counts from. IXferBytes and IPMStream read a positive offset from the end as a
// distance back from the end; any value other than kSeekFromCurrent and kSeekFromEnd counts
// from the start.
enum SeekFromWhere : int32 { kSeekFromStart = 1, kSeekFromCurrent = 2, kSeekFromEnd = 4 };

enum StreamState : int32 { kStreamStateGood = 0, kStreamStateEOF = 1, kStreamStateFailure = 2 };

class IXferBytes {
public:
    virtual ~IXferBytes() = default;
    // The bytes moved; fewer than asked sets the end (read) or failure (write) state.
    virtual uint32 Read(void* buffer, uint32 count) = 0;
    virtual uint32 Write(const void* buffer, uint32 count) = 0;
    // The new position; resets the state to good.
    virtual uint64 Seek(int64 offset, SeekFromWhere from) = 0;
    virtual void Flush() = 0;
    virtual StreamState GetStreamState() = 0;
    // Cuts the data at the position.
    virtual void SetEndOfStream() = 0;
};

// Interface 317 of a file stream: the file behind it.
class IFileStreamData {
public:
    enum { kDefaultIID = 317 };
    virtual const IDFile& GetFile() const = 0;

protected:
    ~IFileStreamData() = default;
};

class IPMStream {
public:
    virtual ~IPMStream() = default;
    virtual bool16 IsReading() const = 0;
    virtual bool16 IsWriting() const = 0;
    virtual StreamState GetStreamState() const = 0;
    // A reader that meets data it cannot take sets the failure state (a newer format) or the end
    // state (damage); the state holds until a short transfer or a seek changes it.
    virtual void SetStreamState(StreamState state) = 0;
    // The new position from the start; resets the state to good.
    virtual uint64 Seek(int64 offset, SeekFromWhere from) = 0;
    // Reads into or writes from the bytes, as the stream's mode says; the count moved. A short
    // read sets the end state, a short write the failure state.
    virtual int32 XferByte(uint8* bytes, int32 count) = 0;
    virtual void Flush() = 0;
    // Flushes and lets the underlying file or buffer go; later transfers move nothing.
    virtual void Close() = 0;
    // The stream's interface 317 when it stands over a file; null otherwise. Owned by the stream.
    virtual const IFileStreamData* QueryFileStreamData() const = 0;
};

namespace StreamUtil {

// Streams over a transfer buffer that the caller keeps alive for the stream's life (null for a
// null buffer). The two
// numbers (buffer size and flags in the host's own use) are accepted and not used.
std::unique_ptr<IPMStream> CreateMemoryStreamRead(IXferBytes* bytes, int32 bufferSize = 0, int32 flags = 0);
std::unique_ptr<IPMStream> CreateMemoryStreamWrite(IXferBytes* bytes, int32 bufferSize = 0, int32 flags = 0);

// Streams over a file: reading an existing file, or writing one (created when missing, emptied
// when there). Null when the file cannot be opened. They answer 317 with the file.
std::unique_ptr<IPMStream> CreateFileStreamRead(const IDFile& file);
std::unique_ptr<IPMStream> CreateFileStreamWrite(const IDFile& file);

// A read stream over `size` bytes that the caller keeps alive for the stream's life; null for
// null bytes.
std::unique_ptr<IPMStream> CreatePointerStreamRead(const void* bytes, std::size_t size);
// A read stream over a copy of the resource of the loaded plug-in `plugin` (its own resources
// only); null when that plug-in is not loaded or has no such resource.
std::unique_ptr<IPMStream> CreateResourceStreamRead(PluginID plugin, ResType type, int16 id);

}  // namespace StreamUtil

namespace host {
// Appends what a reading stream holds from its position to its end.
void ReadStreamToEnd(IPMStream* stream, std::vector<uint8>& bytes);
}  // namespace host
