#pragma once
// Date serials as spreadsheets count them. In the 1900 calendar day 1 is 1900-01-01, day 0 is
// shown as 1900-01-00 and day 60 as 1900-02-29, a day the calendar never had, so that later
// days match the serials spreadsheets have always used; in the 1904 calendar day 0 is
// 1904-01-01.

#include <optional>
#include <string_view>

#include "workbook/number_format.h"

struct CivilDate {
    int32 year = 0;
    int32 month = 0;  // 1 to 12
    int32 day = 0;    // 0 only for the 1900 calendar's day 0
};

// The date that a whole serial day shows; `day` is 0 or more.
CivilDate DateOfSerialDay(int64 day, ZqDateBase base);
// 0 for Sunday to 6 for Saturday, as the calendar shows the day (its 1900-02-29 included).
int32 WeekdayOfSerialDay(int64 day, ZqDateBase base);
// The last day that shows as a date: 9999-12-31.
int64 LastSerialDay(ZqDateBase base);

// The serial of an ISO 8601 date, time or both ("2024-03-14", "13:45:30.5",
// "2024-03-14T13:45:30Z"); a zone is read and ignored. Nothing for other text.
std::optional<double> SerialFromIsoText(std::string_view text, ZqDateBase base);
