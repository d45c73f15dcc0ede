/*
 * Moves values between memory and a stream, with one function per type serving both directions:
 * the stream's mode decides whether the argument is written out or overwritten. Numbers pass
 * through one little-endian template, and strings, rectangles and UID lists are built from those
 * calls, so the order of the calls is the stored layout.
 */
#include "host/stream_xfer.h"

#include <cstring>

namespace {

// The lowest byte goes first: an int32 of 0x01020304 is stored as 04 03 02 01. T may have at most
// eight bytes, the width of the integer in between.
template <class T>
void XferLittleEndian(IPMStream* stream, T& value) {
    uint8 bytes[sizeof(T)];
    uint64 bits = 0;
    if (stream->IsWriting()) {
        std::memcpy(&bits, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<uint8>(bits >> (8 * i));
        stream->XferByte(bytes, sizeof(T));
        return;
    }
    // A short read leaves the caller's value as it was.
    if (stream->XferByte(bytes, sizeof(T)) != static_cast<int32>(sizeof(T)))
        return;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<uint64>(bytes[i]) << (8 * i);
    std::memcpy(&value, &bits, sizeof(T));
}

// Strings read in pieces, so a damaged count fails on the stream's end, not on memory.
constexpr int32 kUnitPiece = 4096;

}  // namespace

void XferInt16(IPMStream* stream, int16& value) { XferLittleEndian(stream, value); }
void XferInt32(IPMStream* stream, int32& value) { XferLittleEndian(stream, value); }
void XferUInt32(IPMStream* stream, uint32& value) { XferLittleEndian(stream, value); }
void XferInt64(IPMStream* stream, int64& value) { XferLittleEndian(stream, value); }
void XferReal(IPMStream* stream, PMReal& value) { XferLittleEndian(stream, value); }
void XferUID(IPMStream* stream, UID& value) { XferLittleEndian(stream, value); }

void XferBool16(IPMStream* stream, bool16& value) {
    int16 bits = value ? 1 : 0;
    XferInt16(stream, bits);
    // Any nonzero number read becomes kTrue.
    value = bits != 0 ? kTrue : kFalse;
}

void XferBool(IPMStream* stream, bool& value) {
    bool16 bits = value ? kTrue : kFalse;
    XferBool16(stream, bits);
    value = bits != 0;
}

void XferUnits(IPMStream* stream, std::u16string& units) {
    int32 count = static_cast<int32>(units.size());
    XferInt32(stream, count);
    if (stream->IsWriting()) {
        for (UTF16TextChar unit : units) {
            auto bits = static_cast<int16>(unit);
            XferInt16(stream, bits);
        }
        return;
    }
    units.clear();
    if (count < 0) {
        FailTransfer(stream);
        return;
    }
    for (int32 read = 0; read < count && stream->GetStreamState() == kStreamStateGood; ++read) {
        // A count of 10000 reserves 4096, 4096 and then 1808 units, each piece only once the one
        // before has been read.
        if (read % kUnitPiece == 0)
            units.reserve(units.size() + static_cast<std::size_t>(std::min(kUnitPiece, count - read)));
        int16 bits = 0;
        XferInt16(stream, bits);
        units.push_back(static_cast<UTF16TextChar>(bits));
    }
}

void XferPMString(IPMStream* stream, PMString& text) {
    // The transfer works on a copy, so writing leaves the string untouched.
    std::u16string units(text.View());
    XferUnits(stream, units);
    if (stream->IsReading())
        text.SetXString(units.data(), static_cast<int32>(units.size()));
}

void XferRect(IPMStream* stream, PMRect& rect) {
    XferReal(stream, rect.left);
    XferReal(stream, rect.top);
    XferReal(stream, rect.right);
    XferReal(stream, rect.bottom);
}

void XferUIDs(IPMStream* stream, std::vector<UID>& uids) {
    int32 count = static_cast<int32>(uids.size());
    XferInt32(stream, count);
    if (stream->IsWriting()) {
        for (UID& uid : uids)
            XferUID(stream, uid);
        return;
    }
    uids.clear();
    // The list grows by one UID per step and stops with the stream, so a damaged count reserves
    // nothing.
    for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
        UID uid = kInvalidUID;
        XferUID(stream, uid);
        uids.push_back(uid);
    }
    if (count < 0)
        FailTransfer(stream);
}

void XferUIDListData(IPMStream* stream, std::vector<UID>& uids) {
    int16 version = 1;
    // The version is read only to move past it to the count.
    XferInt16(stream, version);
    XferUIDs(stream, uids);
}

void FailTransfer(IPMStream* stream) {
    // Put at its end, a reading stream fails on the next byte.
    stream->Seek(0, kSeekFromEnd);
    uint8 past = 0;
    stream->XferByte(&past, 1);
}
