#pragma once
// What a box tag says of an anchored box beyond its page-item settings: whether a frame is
// made and anchored, how it is sized and fitted, and the picture it shows. The reader hands it
// with the box's page-item info record to ITagScannerAgent::BeginPageItem.

#include "docmodel/anchored_settings.h"
#include "foundation/u16_string.h"

struct AnchoredBoxRecord {
    int16 makeFrame = 0;  // non-zero: a frame is made from the info record and anchored
    double widthLimit = 0;
    double heightLimit = 0;
    int16 widthFitShrink = 0;
    int16 widthFitFill = 0;
    int16 heightFitShrink = 0;
    int16 heightFitFill = 0;
    double widthLimitB = 0;
    double heightLimitB = 0;
    AnchoredObjectSettings anchoring;  // its baseline flag asks for baseline alignment
    FittingMode fittingMode = FittingMode{0};
    U16String picturePath;  // empty: no picture
    int32 pdfPage = 0;
    int32 pdfCrop = 0;
};

// A PDF crop code of 0 to 4 as it is; any other value 1. Inline, so that the language, which
// reads these records without linking the reader, can use it.
inline int32 NormalizePdfCrop(int32 code) { return code >= 0 && code <= 4 ? code : 1; }
