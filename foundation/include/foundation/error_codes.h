#pragma once
// Platform file-system errors packed into the plug-in's block of error codes, and their
// messages. A packed code holds the block's prefix above the low byte and 255 minus the row of
// the error's message in the low byte.

#include "host/pm_string.h"

// 0 for 0, 2 (cancelled) for -128 (the user cancelled); otherwise the code's row (the last
// row that holds it, row 0 for a code no row holds) packed under the prefix. A prefix of 0
// stands for the plug-in's own (its plug-in ID); only the bits above the low byte are used.
int32 PackErrorCode(int16 code, int32 prefix);

// Whether the low byte names a row of the message table; the rest is not looked at.
bool IsPackedErrorCode(int32 code);

// The message of a packed code (GetErrorCodeMessage of its row's code); empty for 0 and for
// any code that is not a packed one.
void GetPackedErrorMessage(PMString& message, int32 packed);

// The message of a platform error code followed by " [code]"; "Unknown Error" for a code that
// no row holds. Not translatable.
void GetErrorCodeMessage(PMString& message, int16 code);
