#pragma once
// Dates of the host's time (IDTime) in UTC: the date and time of day, and the date as text.

#include "host/clock.h"
#include "host/pm_string.h"

namespace host {

// The time's date and time of day; false (nothing set) for a time before 1601.
bool16 GetDateAndTime(const IDTime& time, int32* year, int32* month, int32* day, int32* hour, int32* minute,
                      int32* second);
// The date as text, the host's date-to-text conversion (IDTime::DateToString): "2026-12-13", or
// with `longForm` "13 December 2026"; empty for a time before 1601.
void DateToString(const IDTime& time, PMString& text, bool16 longForm);

}  // namespace host
