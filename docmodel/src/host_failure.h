#pragma once
// What a failed host import or placing leaves for the caller.

#include "foundation/u16_string.h"

// The failure's text goes into the caller's message when that is still empty: the text that
// came with the host's error, else the host's text for the status, translated. The host's error
// code is cleared either way, so that commands run again.
void TakeHostFailure(int32 status, U16String* message);
