#pragma once
// Transfers of values through an IPMStream, one routine for both directions: a reading
// stream fills the value, a writing one writes it. Little-endian; a bool16 is written as 0 or
// 1 and read non-zero as 1; strings are an int32 unit count, then UTF-16LE units.

#include <cstddef>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/pm_stream.h"
#include "host/pm_string.h"

void XferInt16(IPMStream* stream, int16& value);
void XferInt32(IPMStream* stream, int32& value);
void XferUInt32(IPMStream* stream, uint32& value);
void XferInt64(IPMStream* stream, int64& value);
void XferBool16(IPMStream* stream, bool16& value);
void XferBool(IPMStream* stream, bool& value);
void XferReal(IPMStream* stream, PMReal& value);
void XferUID(IPMStream* stream, UID& value);
// The format version that starts a stored record. Writing puts `current`. Reading answers the
// version read, or 0 after failing the stream: with the failure state for a version above
// `current` (data of a newer program), with the end state (damage) for one below 1. A record
// stops reading when it answers 0.
int16 XferVersion(IPMStream* stream, int16 current);
// A count of items that each take at least `itemSize` bytes in the stream. Reading, a count that
// is negative or that the rest of the stream cannot hold fails the stream and reads as 0, so a
// damaged count never makes a reader allocate; answers whether the stream is still good.
bool XferCount(IPMStream* stream, int32& count, std::size_t itemSize);
// An int32 unit count, then the units.
void XferUnits(IPMStream* stream, std::u16string& units);
// `count` units as 16-bit little-endian values, without a count; a reading stream's caller has
// checked that it holds them all.
void XferUnitRun(IPMStream* stream, UTF16TextChar* units, std::size_t count);
void XferPMString(IPMStream* stream, PMString& text);
// An int32 byte count, then the bytes.
void XferBytes(IPMStream* stream, std::vector<uint8>& bytes);
void XferRect(IPMStream* stream, PMRect& rect);
// A count, then the UIDs.
void XferUIDs(IPMStream* stream, std::vector<UID>& uids);
// The data of an implementation that holds one UID list: its format version, then the list.
void XferUIDListData(IPMStream* stream, std::vector<UID>& uids);
// Data read that cannot be right (a count, an index): fails a reading stream.
void FailTransfer(IPMStream* stream);
