/*
 * Gives text wrap settings an unset state and recognises it again: Reset writes a marker into each
 * field it covers, and IsUnset holds only while all of these still carry one.
 */
#include "docmodel/text_wrap_settings.h"

namespace {
constexpr int32 kUnsetMode = 11;
constexpr int32 kUnsetContourType = 6;
constexpr double kUnsetLength = -DBL_MAX;
}  // namespace

void TextWrapSettings::Reset() {
    mode = kUnsetMode;
    contourType = kUnsetContourType;
    leftOffset = topOffset = rightOffset = bottomOffset = kUnsetLength;
    extraDistance = tolerance = threshold = kUnsetLength;
    channelOrPathIndex = -1;
    invert = -1;
    insideEdges = 0xFF;
    lastFlag = 0xFF;
}

bool TextWrapSettings::OffsetsUnset() const {
    return leftOffset == kUnsetLength && topOffset == kUnsetLength && rightOffset == kUnsetLength &&
           bottomOffset == kUnsetLength;
}

// The byte fields count as unset from 0x80 up: an invert of -1 becomes 0xFF in the cast, while 0
// and 1 count as set.
bool TextWrapSettings::IsUnset() const {
    return mode == kUnsetMode && contourType == kUnsetContourType && OffsetsUnset() &&
           extraDistance == kUnsetLength && tolerance == kUnsetLength && threshold == kUnsetLength &&
           channelOrPathIndex < 0 && static_cast<uint8>(invert) >= 0x80 && insideEdges >= 0x80 &&
           lastFlag >= 0x80;
}
