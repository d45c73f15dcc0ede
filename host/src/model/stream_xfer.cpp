/*
 * Moves values between memory and a stream, with one function for both directions: the stream's
 * mode decides whether the argument is written or filled. Numbers are stored with the lowest byte
 * first, and strings and lists follow a 32-bit count. Most functions return nothing, so callers
 * look at the stream's state for failure. XferCount checks a count against the bytes left before a
 * container is sized by it, and XferVersion decides whether the data after it may be read.
 */
#include "host/stream_xfer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

template <class T>
void XferLittleEndian(IPMStream* stream, T& value) {
    uint8 bytes[sizeof(T)];
    if constexpr (kLittleEndian) {
        // The value's own bytes are the stored form; a short read leaves the value as it was.
        std::memcpy(bytes, &value, sizeof(T));
        if (stream->XferByte(bytes, sizeof(T)) == static_cast<int32>(sizeof(T)) && stream->IsReading())
            std::memcpy(&value, bytes, sizeof(T));
        return;
    }
    uint64 bits = 0;
    if (stream->IsWriting()) {
        std::memcpy(&bits, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<uint8>(bits >> (8 * i));
        stream->XferByte(bytes, sizeof(T));
        return;
    }
    if (stream->XferByte(bytes, sizeof(T)) != static_cast<int32>(sizeof(T)))
        return;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<uint64>(bytes[i]) << (8 * i);
    std::memcpy(&value, &bits, sizeof(T));
}

// Values of 16 or 32 bits stored one after another: on a little-endian machine their memory is
// the stored form and moves in few transfers (each within XferByte's count). `values` holds the
// count to move; the caller has checked that a reading stream holds them all.
template <class T, class Xfer>
void XferArray(IPMStream* stream, T* values, std::size_t count, Xfer xfer) {
    if constexpr (kLittleEndian) {
        // 2^30 fits the int32 count. 3,000,000,000 bytes move as two pieces of 1,073,741,824 and
        // one of 852,516,352.
        constexpr std::size_t kPiece = std::size_t{1} << 30;
        auto* bytes = reinterpret_cast<uint8*>(values);
        for (std::size_t left = count * sizeof(T); left > 0;) {
            const std::size_t piece = std::min(left, kPiece);
            if (stream->XferByte(bytes, static_cast<int32>(piece)) != static_cast<int32>(piece))
                return;
            bytes += piece;
            left -= piece;
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        xfer(stream, values[i]);
}

}  // namespace

void XferInt16(IPMStream* stream, int16& value) { XferLittleEndian(stream, value); }
void XferInt32(IPMStream* stream, int32& value) { XferLittleEndian(stream, value); }
void XferUInt32(IPMStream* stream, uint32& value) { XferLittleEndian(stream, value); }
void XferInt64(IPMStream* stream, int64& value) { XferLittleEndian(stream, value); }
void XferReal(IPMStream* stream, PMReal& value) { XferLittleEndian(stream, value); }
void XferUID(IPMStream* stream, UID& value) { XferLittleEndian(stream, value); }

// Stored as a 16-bit 0 or 1, though any other nonzero value also reads as true. A failed read
// keeps the truth value that was there, because bits starts from it.
void XferBool16(IPMStream* stream, bool16& value) {
    int16 bits = value ? 1 : 0;
    XferInt16(stream, bits);
    value = bits != 0 ? kTrue : kFalse;
}

// Takes two bytes in the stream, the same form as XferBool16.
void XferBool(IPMStream* stream, bool& value) {
    bool16 bits = value ? kTrue : kFalse;
    XferBool16(stream, bits);
    value = bits != 0;
}

// The count is in UTF-16 units, so a character outside the basic plane counts as two. When
// reading, a count that XferCount refuses has become 0, and the string ends up empty.
void XferUnits(IPMStream* stream, std::u16string& units) {
    int32 count = static_cast<int32>(units.size());
    XferCount(stream, count, sizeof(int16));
    if (stream->IsReading())
        units.assign(static_cast<std::size_t>(count), 0);
    XferUnitRun(stream, units.data(), units.size());
}

// Stores no count: the reader must already know the length and have sized the buffer.
void XferUnitRun(IPMStream* stream, UTF16TextChar* units, std::size_t count) {
    XferArray(stream, units, count, [](IPMStream* s, UTF16TextChar& unit) {
        auto bits = static_cast<int16>(unit);
        XferInt16(s, bits);
        unit = static_cast<UTF16TextChar>(bits);
    });
}

// Works on a copy and sets the text only when reading, so writing leaves it unchanged.
void XferPMString(IPMStream* stream, PMString& text) {
    std::u16string units(text.View());
    XferUnits(stream, units);
    if (stream->IsReading())
        text.SetXString(units.data(), static_cast<int32>(units.size()));
}

void XferBytes(IPMStream* stream, std::vector<uint8>& bytes) {
    int32 count = static_cast<int32>(bytes.size());
    XferCount(stream, count, 1);
    if (stream->IsReading())
        bytes.assign(static_cast<std::size_t>(count), 0);
    // Nothing is moved for a count of 0, when data() may be null.
    if (count > 0 && stream->XferByte(bytes.data(), count) != count)
        FailTransfer(stream);
}

// The order of the sides is part of the stored form; changing it would misread existing data.
void XferRect(IPMStream* stream, PMRect& rect) {
    XferReal(stream, rect.left);
    XferReal(stream, rect.top);
    XferReal(stream, rect.right);
    XferReal(stream, rect.bottom);
}

void XferUIDs(IPMStream* stream, std::vector<UID>& uids) {
    int32 count = static_cast<int32>(uids.size());
    XferCount(stream, count, sizeof(UID));
    if (stream->IsReading())
        uids.assign(static_cast<std::size_t>(count), kInvalidUID);
    XferArray(stream, uids.data(), uids.size(), XferUID);
}

// If the version is refused, the list keeps what it held.
void XferUIDListData(IPMStream* stream, std::vector<UID>& uids) {
    if (XferVersion(stream, 1) != 0)
        XferUIDs(stream, uids);
}

// Returns the version to read by, or 0 when the caller should read no more. With current 2, data
// of version 1 returns 1, while versions 0 and 3 return 0 and fail the stream. When writing,
// current is stored and returned.
int16 XferVersion(IPMStream* stream, int16 current) {
    int16 version = current;
    XferInt16(stream, version);
    if (stream->GetStreamState() != kStreamStateGood)
        return 0;
    if (stream->IsWriting() || (version >= 1 && version <= current))
        return version;
    if (version < 1) {
        FailTransfer(stream);
        return 0;
    }
    // Nothing more is read from data of a newer version.
    stream->Seek(0, kSeekFromEnd);
    stream->SetStreamState(kStreamStateFailure);
    return 0;
}

// When the result is false, count is 0, so a caller that ignores the result still sizes its
// container to nothing.
bool XferCount(IPMStream* stream, int32& count, std::size_t itemSize) {
    XferInt32(stream, count);
    if (stream->GetStreamState() != kStreamStateGood) {
        count = 0;
        return false;
    }
    if (stream->IsWriting())
        return true;
    // The bytes after the count: seeking to the end and back leaves the state good.
    const uint64 here = stream->Seek(0, kSeekFromCurrent);
    const uint64 rest = stream->Seek(0, kSeekFromEnd) - here;
    stream->Seek(static_cast<int64>(here), kSeekFromStart);
    // The division gives the most items that could follow: with 10 bytes left and items of 4, a
    // count of 2 passes and 3 fails. Multiplying count by the item size instead could overflow.
    // The max guards against an item size of 0.
    if (count < 0 || static_cast<uint64>(count) > rest / std::max<std::size_t>(itemSize, 1)) {
        count = 0;
        FailTransfer(stream);
        return false;
    }
    return true;
}

void FailTransfer(IPMStream* stream) {
    // Put at its end, a reading stream fails on the next byte.
    stream->Seek(0, kSeekFromEnd);
    uint8 past = 0;
    stream->XferByte(&past, 1);
}
