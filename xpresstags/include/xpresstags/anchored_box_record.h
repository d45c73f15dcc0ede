#pragma once
// What a box tag says of a box beyond its page-item settings: whether a frame is made and
// anchored, where a page-placed box stands, how it is sized and fitted, and the picture it
// shows. The reader fills one record for every box tag and hands it with the box's page-item
// info record to ITagScannerAgent::BeginPageItem.

#include <vector>

#include "docmodel/anchored_settings.h"
#include "foundation/host_allocator.h"
#include "foundation/u16_string.h"

class ZqBasePageItemInfo;

// One name and its value of a box's name-value list.
struct TaggedBoxPair {
    U16String name;
    U16String value;
};

struct AnchoredBoxRecord {
    // How a page-placed box's horizontal position is given.
    enum PositionMode : int32 {
        kPositionNotGiven = 0,
        kPositionAbsolute = 1,
        kPositionRelative = 2,  // to a reference box, by one of its corners
        kPositionBoxOrPage = 3  // the letter B or P
    };
    enum Corner : int32 { kTopLeft = 0, kBottomLeft = 1, kTopRight = 2, kBottomRight = 3 };
    static constexpr int32 kPictureCodeBytes = 16;

    int16 anchored = 0;  // non-zero: a frame is made from the info record and anchored in the text
    int16 flagK = 0;
    int32 positionMode = kPositionNotGiven;
    U16String referenceName;
    int32 referenceScope = 0;  // S 0, P 1, D 2
    int16 referenceNumber = 1;
    int32 referenceCorner = kTopLeft;
    double relativeX = 0;
    double relativeY = 0;
    int16 widthFlagR = 0;  // the size check is skipped in that dimension
    int16 heightFlagR = 0;
    int16 flagU = 0;
    // Sizing by the picture: the limits go to the fitting as margins and minimum sizes.
    double widthLimitA = 0;
    double heightLimitA = 0;
    int16 widthFitShrink = 0;  // the letter S or "?"
    int16 widthFitFill = 0;    // the letter F or "!"
    int16 heightFitShrink = 0;
    int16 heightFitFill = 0;
    int16 widthFlagC = 0;
    int16 heightFlagC = 0;
    int16 heightFlagL = 0;
    double heightLValue = 0;
    int16 heightFlagB = 0;
    double heightBValue = 0;
    double widthLimitB = 0;
    double heightLimitB = 0;
    int16 lineFlagR = 0;  // a line's end point is given as an angle and a length
    int16 flagL = 0;
    AnchoredObjectSettings anchoring;  // its baseline flag asks for baseline alignment
    // The picture fields keep their values from one box to the next unless a picture box
    // begins.
    FittingMode fittingMode = FittingMode{0};
    U16String picturePath;                     // empty: no picture
    char pictureCode[kPictureCodeBytes] = {};  // zero-terminated UTF-8
    int32 pdfPage = 0;
    int32 pdfCrop = 0;
    U16String styleName1;
    U16String styleName2;
    std::vector<TaggedBoxPair, ZqHostAllocator<TaggedBoxPair>> pairs;
    int16 flagT = 0;
    ZqBasePageItemInfo* info = nullptr;  // the page-item info record of the box's kind
};

// The box record as the reader's box tags know it.
using TaggedBoxSettings = AnchoredBoxRecord;

// A PDF crop code of 0 to 4 as it is; any other value 1. Inline, so that the language, which
// reads these records without linking the reader, can use it.
inline int32 NormalizePdfCrop(int32 code) { return code >= 0 && code <= 4 ? code : 1; }
