// Page-item info records: their unset values and what they tell of themselves.

#include "docmodel/page_item_info.h"

#include <climits>

// Resets info records to their unset values and tells from those values whether insets or fitting
// options were given. The Clear of a derived record runs its base's Clear first and its own
// ClearFields after it. That order matters because the base writes kPageItemInfo into infoKind,
// which the derived fields then replace with their own kind.
void ZqBasePageItemInfo::Clear() {
    infoKind = kPageItemInfo;
    shape = kRectangleShape;
    for (double& value : bounds)
        value = 0;
}

void ZqPageItemInfo::Clear() {
    ZqBasePageItemInfo::Clear();
    ClearFields();
}

void ZqPageItemInfo::ClearFields() {
    rotation = skew = kUnsetInfoValue;
    flipHorizontal = flipVertical = itemState = wrapByStyle = 0;
    objectStyle.clear();
    cornerSize = strokeWeight = strokeTint = fillTint = gapTint = kUnsetInfoValue;
    strokeColor.Clear();
    fillColor.Clear();
    gapColor.Clear();
    strokeType = StrokeTypeSpec{};
    // Fields whose unset value is not kUnsetInfoValue have one of their own, such as 3 here or -1
    // for endCap; Apply tests for the same numbers, so both must change together.
    strokeAlignment = 3;
    startArrowheadSet = endArrowheadSet = 0;
    startArrowhead.Clear();
    endArrowhead.Clear();
    endCap = -1;
    textWrap.Reset();
    graphicFlagSet = 0;
}

void ZqTextItemInfo::Clear() {
    ZqPageItemInfo::Clear();
    ClearFields();
}

void ZqTextItemInfo::ClearFields() {
    infoKind = kTextItemInfo;
    gutter = leftInset = topInset = rightInset = bottomInset = kUnsetInfoValue;
    columnCount = INT_MIN;
    textOptionA = textOptionB = kUnsetInfoValue;
    textOptionC = 6;
    textOptionD = 4;
    textOptionE = 5;
}

bool ZqTextItemInfo::HasInsets() const {
    return leftInset != kUnsetInfoValue || topInset != kUnsetInfoValue || rightInset != kUnsetInfoValue ||
           bottomInset != kUnsetInfoValue;
}

// An unset side counts as a value of its own: a left inset of 5 with the others unset differs,
// while four sides of 5 or four unset ones do not.
bool ZqTextItemInfo::InsetsDiffer() const {
    return HasInsets() && !(leftInset == topInset && topInset == rightInset && rightInset == bottomInset);
}

void ZqImageItemInfo::Clear() {
    ZqPageItemInfo::Clear();
    ClearFields();
}

void ZqImageItemInfo::ClearFields() {
    infoKind = kImageItemInfo;
    horizontalScale = verticalScale = horizontalOffset = verticalOffset = kUnsetInfoValue;
    pictureRotation = pictureSkew = kUnsetInfoValue;
    pictureFlag = 255;
    fittingKind = 4;
    referencePoint = 9;
    for (double& crop : crops)
        crop = kUnsetInfoValue;
    autoFit = -1;
}

bool ZqImageItemInfo::HasFittingOptions() const {
    // These three numbers must stay the ones ClearFields writes, or a cleared record would seem to
    // carry fitting options.
    if (fittingKind != 4 || referencePoint != 9 || autoFit != -1)
        return true;
    for (double crop : crops) {
        if (crop != kUnsetInfoValue)
            return true;
    }
    return false;
}
