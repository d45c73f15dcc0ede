#pragma once
// A stream agent is the buffered byte source or sink under every stream: a get area of bytes
// read ahead from the source and a put area of bytes not yet written to the sink. Streams read
// and write the areas directly and call the agent only when an area runs out.

#include "foundation/text_encoding.h"
#include "foundation/u16_string.h"
#include "host/ids.h"

class ZqFile;

class ZqStreamAgent {
public:
    // Seek origins and the positions a seek moves.
    enum SeekOrigin : uint16 { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };
    enum SeekWhich : int32 { kGetPosition = 1, kPutPosition = 2 };

    explicit ZqStreamAgent(ZqTextEncoding encoding) : fEncoding(encoding) {}
    ZqStreamAgent(const ZqStreamAgent&) = delete;
    ZqStreamAgent& operator=(const ZqStreamAgent&) = delete;
    virtual ~ZqStreamAgent() = default;

    // The name of the source (empty for memory).
    virtual void GetName(U16String& name) const = 0;
    // The source as a file (cleared for memory).
    virtual void GetFile(ZqFile& file) const = 0;
    // Whether a text stream may switch this agent to the encoding; true unless a kind says no.
    virtual bool AcceptsEncoding(ZqTextEncoding encoding, bool detect);
    // Writes the put area, plus the byte unless it is -1, and empties the area. The byte (0 for
    // -1), or -1 on failure.
    virtual int32 Overflow(int32 byte) = 0;
    // Steps the get position back by one byte: the byte now current, 0 for -1, or -1.
    virtual int32 PutBack(int32 byte);
    virtual int32 Available() { return 0; }
    // Refills an empty get area and returns the next byte without taking it; -1 at the end.
    virtual int32 Underflow() = 0;
    // Takes the next byte: -1 at the end.
    virtual int32 Uflow();
    // Copies up to n bytes; short only at the end.
    virtual int32 Read(void* buffer, int32 n);
    // Copies n bytes into the put area, writing it out as it fills; short when that fails.
    virtual int32 Write(const void* buffer, int32 n);
    // The new position, or -1.
    virtual int64 Seek(int64 offset, uint16 origin, int32 which) = 0;
    // Writes out the put area.
    virtual int32 Sync() { return Overflow(-1); }
    virtual int64 GetLength() = 0;
    virtual int64 GetSize() { return GetLength(); }

    ZqTextEncoding GetDefaultEncoding() const { return fEncoding; }

    // The byte-at-a-time path of the streams: the get area without a call while it lasts.
    int32 TakeByte() { return fGetCurrent < fGetEnd ? *fGetCurrent++ : Uflow(); }
    int32 PeekByte() { return fGetCurrent < fGetEnd ? *fGetCurrent : Underflow(); }
    int32 PutByte(int32 byte) {
        if (fPutCurrent < fPutEnd) {
            *fPutCurrent++ = static_cast<uint8>(byte);
            return byte;
        }
        return Overflow(byte);
    }
    // The next buffered byte without a call, -1 when the get area is empty; Skip takes it.
    int32 BufferedByte() const { return fGetCurrent < fGetEnd ? *fGetCurrent : -1; }
    void Skip() { ++fGetCurrent; }
    // The unread bytes of the get area, for readers that take a run of them at once.
    const uint8* GetBuffered() const { return fGetCurrent; }
    int64 GetBufferedCount() const { return fGetEnd - fGetCurrent; }
    void Skip(int64 count) { fGetCurrent += count; }
    // Counts the times the get area was set anew (a refill, a seek outside it, a new range), so
    // that a reader keeping facts about buffered bytes knows when they may have changed.
    uint32 GetAreaFills() const { return fGetAreaFills; }
    // Steps the get position back over `count` bytes, seeking when they are no longer in the
    // get area. False when the seek fails.
    bool StepBack(int32 count);

protected:
    void SetGetArea(uint8* begin, uint8* current, uint8* end) {
        fGetBegin = begin;
        fGetCurrent = current;
        fGetEnd = end;
        ++fGetAreaFills;
    }
    void SetPutArea(uint8* begin, uint8* end) {
        fPutBegin = begin;
        fPutCurrent = begin;
        fPutEnd = end;
    }
    void SetPutCurrent(uint8* current) { fPutCurrent = current; }
    void SetGetCurrent(uint8* current) { fGetCurrent = current; }

    uint8* GetBegin() const { return fGetBegin; }
    uint8* GetCurrent() const { return fGetCurrent; }
    uint8* GetEnd() const { return fGetEnd; }
    uint8* PutBegin() const { return fPutBegin; }
    uint8* PutCurrent() const { return fPutCurrent; }
    uint8* PutEnd() const { return fPutEnd; }

private:
    uint8* fGetBegin = nullptr;
    uint8* fGetCurrent = nullptr;
    uint8* fGetEnd = nullptr;
    uint8* fPutBegin = nullptr;
    uint8* fPutCurrent = nullptr;
    uint8* fPutEnd = nullptr;
    uint32 fGetAreaFills = 0;
    ZqTextEncoding fEncoding;
};
