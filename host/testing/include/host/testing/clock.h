#pragma once
// The virtual clock of tests: it starts at 2026-01-05 09:00:00 UTC (a Monday) and moves only
// when a test moves it. Every test starts with it installed at that time.

#include "host/ids.h"

namespace host::testing {

// Installs the virtual clock at its start time.
void UseVirtualClock();
// Installs the virtual clock at the given 100-ns ticks since 1601.
void SetVirtualTime(int64 ticks);
void AdvanceVirtualTime(int64 ticks);

}  // namespace host::testing
