#pragma once
// How the host's ICML export hands its bytes over, and failures of its ICML import.

#include "host/ids.h"

namespace host::testing {

// The pieces the ICML export writes its document in: whole (one write, the default), one byte
// per write, or pieces of 1 to 64 bytes drawn from a generator seeded with `seed`.
enum class ICMLWritePieces { kWhole, kOneByte, kRandom };
void SetICMLWritePieces(ICMLWritePieces pieces, uint32 seed = 0);

// What the ICML import does instead of reading: throw (a std::runtime_error out of its import),
// or answer success with an object that is no story (a frame without parent).
enum class ICMLImportFault { kNone, kThrow, kNoStory };
void SetICMLImportFault(ICMLImportFault fault);

}  // namespace host::testing
