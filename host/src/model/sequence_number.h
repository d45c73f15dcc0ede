#pragma once
// Which outermost command sequence is open: what is read once for a whole sequence is kept under
// its number.

#include "host/ids.h"

namespace host {

// The number of the outermost open command sequence: a new one each time a sequence opens with
// none around it, 0 while none is open. An import is one sequence.
uint64 OutermostSequenceNumber();

}  // namespace host
