#pragma once
// Transfers of values through an IPMStream, one routine for both directions: a reading
// stream fills the value, a writing one writes it. Little-endian; a bool16 is written as 0 or
// 1 and read non-zero as 1; strings are an int32 unit count, then UTF-16LE units.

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
// A read count that is negative or longer than the stream's rest fails the stream.
void XferUnits(IPMStream* stream, std::u16string& units);
void XferPMString(IPMStream* stream, PMString& text);
void XferRect(IPMStream* stream, PMRect& rect);
// A count, then the UIDs.
void XferUIDs(IPMStream* stream, std::vector<UID>& uids);
// The data of an implementation that holds one UID list: format version 1, then the list.
void XferUIDListData(IPMStream* stream, std::vector<UID>& uids);
// Data read that cannot be right (a count, an index): fails a reading stream.
void FailTransfer(IPMStream* stream);
