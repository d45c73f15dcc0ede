#pragma once
// Corvel's time: a signed 64-bit count of 100-nanosecond ticks since 1601-01-01 00:00:00 UTC
// (the host's IDTime), -1 standing for no time; and its Unix and ISO-8601 forms.

#include <cstddef>

#include "host/ids.h"

constexpr int64 kZqNoTime = -1;

// Now, from the host's clock.
int64 GetCurrentFileTime();

// Seconds since 1970 as ticks; kZqNoTime when the instant lies beyond what ticks can hold.
int64 UnixTimeToFileTime(int64 seconds);
// Ticks as whole seconds since 1970, rounded down (earlier instants are negative); no time
// stays no time (-1).
int64 FileTimeToUnixTime(int64 ticks);

// Reads YYYY[-MM[-DD]][THH[:MM[:SS[.fffffff]]]], taken as UTC whatever follows; null reads as
// now. A year of 1600 or less gives kZqNoTime; a date that does not exist, a time part out of
// range (hours above 24, minutes above 59, seconds above 60) or an instant beyond what ticks
// can hold (after 30828) gives 0.
int64 ParseISO8601Time(const char* text);

// Writes YYYY-MM-DDTHH:MM:SSZ, or YYYY-MM-DDTHH:MM:SS.mmmZ when the instant is 1 ms or more
// past its second, within `size` bytes (cut and terminated when it does not fit); an empty
// text for a negative tick count. Returns the buffer.
char* FormatISO8601Time(char* buffer, std::size_t size, int64 ticks);
