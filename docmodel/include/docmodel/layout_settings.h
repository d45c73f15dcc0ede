#pragma once
// Host settings the placing code reads and changes: the PDF place preferences and the largest
// measures the layout accepts.

#include "host/ids.h"

// Sets the page (from 1) and the crop (0 to 4, anything else as 1) that the next PDF place
// takes; a page below 1 changes nothing. Answers the host error code (0 when nothing changed).
int32 SetPDFPlacePreferences(int32 page, int32 cropIndex);
// The page and the host's crop value that the session's next PDF place takes, so that a change
// for one place can be undone after it. False (the record untouched) without the preferences.
struct PDFPlaceSettings {
    int32 page = 1;
    int32 crop = 0;
};
bool GetPDFPlaceSettings(PDFPlaceSettings* settings);
// Puts settings that GetPDFPlaceSettings read back; answers the host error code.
int32 RestorePDFPlaceSettings(const PDFPlaceSettings& settings);

// The largest horizontal and vertical measure the layout accepts (0 without the layout
// utility); sizes are bounded to 0.25 .. this value and offsets to -value .. value.
double GetMaxHorizontalCoordinate();
double GetMaxVerticalCoordinate();
