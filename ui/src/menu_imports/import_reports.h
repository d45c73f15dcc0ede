#pragma once
// What a menu import tells its user when it ends: the overset report, the decoding-error
// message and the timing line of its final status. Texts come from the plug-in's resources.

#include "host/pm_string.h"

// Empty for 0; else `keyOne`'s text for 1 or `keyMany`'s for more, with ^1 the count.
PMString FormatCountText(int32 count, const char* keyOne, const char* keyMany);

// The overset report: the story's line when it is overset, then the frames and cells left
// overset; empty when nothing is.
PMString OversetMessage(bool storyOverset, int32 frames, int32 cells);

// The line on the undecodable byte sequences of the data; empty for none.
PMString DecodingErrorMessage(int32 count);

// Appends the rate of the run in records (rows of a workbook) per minute: records x 60 s over
// the elapsed time (1 ns when none), "less than 1" below 1; then " (N execs)" when execs > 0.
// The rate's whole part is written from the double, whatever its size.
void AppendImportTiming(PMString* text, int32 records, int64 elapsedNanoseconds, int32 execs,
                        bool isWorkbook);
