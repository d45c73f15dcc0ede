#pragma once
// Attribute lists in persistent data (the strands' runs, styles): a count, then each
// attribute's class and value bytes.

#include "host/attributes.h"
#include "host/pm_stream.h"

namespace host {
// Reads or writes the list; false (a read stopped) when a count is damaged or a class makes no
// attribute object.
bool XferAttributeList(IPMStream* stream, AttributeBossList& list);
}  // namespace host
