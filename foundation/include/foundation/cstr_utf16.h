#pragma once
// UTF-16 text into zero-terminated 8-bit buffers as UTF-8. The capacity counts bytes and
// includes the terminator. 0 done (also for no units); 22 for a null buffer or units, or for
// text with no UTF-8 form (a lone high surrogate at its end, or nothing but lone surrogates);
// 34 when the result does not fit.
// On 22 and 34 the buffer's text is left as it was (the set function has emptied it).

#include "foundation/ustr.h"

UStrError CStrAppendUTF16(char* buffer, int32 capacity, const UTF16TextChar* units, int32 count);
// Empties the buffer first.
UStrError CStrSetFromUTF16(char* buffer, int32 capacity, const UTF16TextChar* units, int32 count);
