#pragma once
// Platform strings into zero-terminated UTF-16 buffers (capacity in units, terminator included).
// 22 for a null buffer or string; 34, with the buffer untouched, when the result does not fit.

#include "foundation/ustr.h"
#include "host/core_foundation.h"

UStrError UStrAppendCFString(UTF16TextChar* buffer, int32 capacity, CFStringRef text);
// Empties the buffer first.
UStrError UStrSetCFString(UTF16TextChar* buffer, int32 capacity, CFStringRef text);

UStrError UStrAppendNSString(UTF16TextChar* buffer, int32 capacity, const NSString* text);
// Empties the buffer first.
UStrError UStrSetNSString(UTF16TextChar* buffer, int32 capacity, const NSString* text);
