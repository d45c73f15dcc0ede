#include "foundation/file_stream_agent.h"

#include <new>

ZqFileStreamAgent::ZqFileStreamAgent(ZqTextEncoding encoding) : ZqStreamAgent(encoding) { RestartAreas(0); }

ZqFileStreamAgent::~ZqFileStreamAgent() { FlushPutArea(); }

OSErr ZqFileStreamAgent::Open(const ZqFile& file, uint32 mode, int32 retries) {
    FlushPutArea();
    RestartAreas(0);
    fFile.CopyFrom(file);
    ZqFileAgentBase::Open(file.GetSpec(), mode, retries);
    // A fork that is only read gets the larger get area; one that may be written keeps the
    // shared buffer, so that its reads and writes meet the fork where they always did.
    const bool readOnly = (mode & (kWrite | kWriteAppend)) == 0;
    if (!readOnly)
        fReadBuffer.reset();
    else if (!fReadBuffer)
        fReadBuffer.reset(new (std::nothrow) uint8[kReadBufferSize]);
    if (fOpen) {
        int64 position = 0;
        if (FSGetForkPosition(fFork, &position) == noErr)
            fBufferPosition = position;
    }
    return fLastError;
}

void ZqFileStreamAgent::GetName(U16String& name) const {
    if (!fFile.GetSpec().GetPath(name, true))
        name.clear();
}

void ZqFileStreamAgent::RestartAreas(int64 bufferPosition) {
    fBufferPosition = bufferPosition;
    SetGetArea(fBuffer, fBuffer, fBuffer);
    // The put area stops one byte short, so that Overflow can add the 512th byte.
    SetPutArea(fBuffer, fBuffer + kBufferSize - 1);
}

bool ZqFileStreamAgent::FlushPutArea() { return PutCurrent() == PutBegin() || Overflow(-1) != -1; }

int32 ZqFileStreamAgent::Underflow() {
    if (!fOpen)
        return -1;
    if (GetCurrent() < GetEnd())
        return *GetCurrent();
    // The buffer is shared: bytes waiting to be written go out before a read reuses it.
    if (!FlushPutArea())
        return -1;
    uint8* const buffer = fReadBuffer ? fReadBuffer.get() : fBuffer;
    const ByteCount size = fReadBuffer ? kReadBufferSize : kBufferSize;
    ByteCount count = 0;
    fLastError = FSReadFork(fFork, fsAtMark, 0, size, buffer, &count);
    if (count == 0 || (fLastError != noErr && fLastError != eofErr))
        return -1;
    fBufferPosition += GetEnd() - GetBegin();
    SetGetArea(buffer, buffer, buffer + count);
    return buffer[0];
}

int32 ZqFileStreamAgent::Overflow(int32 byte) {
    if (!fOpen)
        return -1;
    int64 count = PutCurrent() - PutBegin();
    if (byte != -1)
        PutBegin()[count++] = static_cast<uint8>(byte);
    ByteCount written = 0;
    fLastError = FSWriteFork(fFork, fsAtMark, 0, static_cast<ByteCount>(count), PutBegin(), &written);
    if (fLastError != noErr || static_cast<int64>(written) != count)
        return -1;
    RestartAreas(fBufferPosition + (GetEnd() - GetBegin()) + count);
    return byte == -1 ? 0 : byte;
}

int64 ZqFileStreamAgent::Seek(int64 offset, uint16 origin, int32) {
    if (!FlushPutArea())
        return -1;
    const int64 buffered = GetEnd() - GetBegin();
    const int64 current = fBufferPosition + (GetCurrent() - GetBegin());
    if (origin == kFromStart || origin == kFromCurrent) {
        const int64 target = origin == kFromStart ? offset : current + offset;
        if (target >= fBufferPosition && target <= fBufferPosition + buffered) {
            SetGetCurrent(GetBegin() + (target - fBufferPosition));
            return target;
        }
    }
    // The fork stands after the buffered bytes; a relative move counts from the current byte.
    const int64 unread = GetEnd() - GetCurrent();
    const int64 position = ZqFileAgentBase::Seek(origin == kFromCurrent ? offset - unread : offset, origin);
    if (position == -1)
        return -1;
    RestartAreas(position);
    return position;
}

int64 ZqFileStreamAgent::GetLength() {
    if (!fOpen || !FlushPutArea())
        return 0;
    int64 size = 0;
    fLastError = FSGetForkSize(fFork, &size);
    return fLastError == noErr ? size : 0;
}
