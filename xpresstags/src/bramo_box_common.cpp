// What every box tag shares: the begin that starts a 72-point box, the common slots 0 to 15
// (position, size, transformation, letters, anchoring, text wrap, stroke, colours, tints and wrap
// offsets), the commit that fills in what neither the tag nor an object style gives, and the
// page origin "&o" that page-placed boxes are moved by.

#include <algorithm>
#include <cfloat>
#include <utility>

#include "bramo_box_letters.h"
#include "bramo_scanner.h"
#include "docmodel/color_record.h"
#include "docmodel/layout_settings.h"

namespace {

using bramo_box::IndexOf;
using bramo_box::LetterOf;
using Box = AnchoredBoxRecord;

constexpr double kBoxSize = 72;
constexpr double kUnset = -DBL_MAX;

constexpr int32 kUForm = 0x01;

bool IsSet(double value) { return value != kUnset; }

// The corner of two letters TL, BL, TR or BR (any case), or -1.
int32 CornerOf(UTF16TextChar vertical, UTF16TextChar horizontal) {
    const int32 v = IndexOf(vertical, "TB");
    const int32 h = IndexOf(horizontal, "LR");
    return v < 0 || h < 0 ? -1 : v + 2 * h;
}

}  // namespace

bool BramoScanner::ReadBoxValue(double* value, int32 flags, double min, double max, bool quiet) {
    const int32 result = ParseParameterValue(value, flags, min, max);
    if (result != 0 && !quiet)
        SetStatus(result);
    return result == 0;
}

bool BramoScanner::ReadBoxValueAfter(std::size_t start, double* value, int32 flags, double min, double max) {
    fBoxScratch.assign(fParameter, start);
    std::swap(fParameter, fBoxScratch);
    const bool read = ReadBoxValue(value, flags, min, max);
    std::swap(fParameter, fBoxScratch);
    return read;
}

// Begin, after the kind has chosen and cleared its record: a 72 by 72 point rectangle and the
// box record cleared but for its picture fields.
void BramoScanner::BeginBox(ZqPageItemInfo* info, int32 variant) {
    info->shape = ZqBasePageItemInfo::kRectangleShape;
    info->bounds[0] = 0;
    info->bounds[1] = 0;
    info->bounds[2] = kBoxSize;
    info->bounds[3] = kBoxSize;
    // A fresh record, but the picture fields stay, and the strings and the pair list keep
    // their storage for the next box.
    Box fresh;
    fresh.fittingMode = fBox.fittingMode;
    std::swap(fresh.picturePath, fBox.picturePath);
    std::copy(std::begin(fBox.pictureCode), std::end(fBox.pictureCode), fresh.pictureCode);
    fresh.pdfPage = fBox.pdfPage;
    fresh.pdfCrop = fBox.pdfCrop;
    for (U16String* text : {&fBox.referenceName, &fBox.styleName1, &fBox.styleName2})
        text->clear();
    fBox.pairs.clear();
    std::swap(fresh.referenceName, fBox.referenceName);
    std::swap(fresh.styleName1, fBox.styleName1);
    std::swap(fresh.styleName2, fBox.styleName2);
    std::swap(fresh.pairs, fBox.pairs);
    fBox = std::move(fresh);
    fBox.anchored = (variant & kUForm) ? 0 : 1;
    fBoxPairName = -1;
    fBox.info = info;
}

void BramoScanner::BoxCommonParameter(int32 slot, int32 subIndex, int32 variant) {
    auto& info = static_cast<ZqPageItemInfo&>(*fBox.info);
    const double maxV = GetMaxVerticalCoordinate();
    const bool whole = subIndex <= 0;  // the element alone or its first sub-element
    double value = 0;
    switch (slot) {
    case 0:
        BoxHorizontalPosition(subIndex);
        return;
    case 1:
        if (!whole || !ReadBoxValue(&value, 0, -maxV, maxV))
            return;
        if (fBox.positionMode == Box::kPositionRelative) {
            fBox.relativeY = value;
        } else {
            info.bounds[3] += value - info.bounds[1];
            info.bounds[1] = value;
        }
        return;
    case 2:
    case 3:
        BoxSize(slot == 2, subIndex, info.infoKind == ZqBasePageItemInfo::kTextItemInfo);
        return;
    case 4:
        if (whole && ReadBoxValue(&value, 0, -360, 360))
            info.rotation = value;
        return;
    case 5:
        if (whole && ReadBoxValue(&value, 0, -75, 75))
            info.skew = value;
        return;
    case 6:
        for (const UTF16TextChar c : fParameter) {
            switch (ToAsciiUpper(c)) {
            case 'B':
                info.graphicFlag = 1;
                info.graphicFlagSet = 1;
                break;
            case 'H':
                info.flipHorizontal = 1;
                break;
            case 'K':
                fBox.flagK = 1;
                break;
            case 'L':
                fBox.flagL = 1;
                break;
            case 'O':
                break;
            case 'P':
                if (info.infoKind == ZqBasePageItemInfo::kImageItemInfo)
                    static_cast<ZqImageItemInfo&>(info).pictureFlag = 1;
                break;
            case 'R':
                if (info.shape == ZqBasePageItemInfo::kLineShape)
                    fBox.lineFlagR = 1;
                break;
            case 'T':
                fBox.flagT = 1;
                break;
            case 'U':
                fBox.flagU = 1;
                break;
            case 'V':
                info.flipVertical = 1;
                break;
            default:
                SetStatus(kTagScanSyntaxError);
                break;
            }
        }
        return;
    case 7:
        if ((variant & kUForm) == 0)
            BoxAnchoring(subIndex);
        return;
    case 8:
        BoxTextWrap(subIndex);
        return;
    case 9:
        BoxStroke(subIndex);
        return;
    case 10:
    case 13: {
        if (subIndex > (slot == 10 ? 1 : 0))
            return;
        ColorSpec* color = slot == 13 ? &info.gapColor : subIndex == 1 ? &info.fillColor : &info.strokeColor;
        BoxColor(color);
        return;
    }
    case 11:
        if (subIndex <= 1 && ReadBoxValue(&value, kParamPercent, 0, 1))
            (subIndex == 1 ? info.fillTint : info.strokeTint) = value;
        return;
    case 12:
        if (whole)
            BoxStrokeType();
        return;
    case 14:
        if (whole && ReadBoxValue(&value, kParamPercent, 0, 1))
            info.gapTint = value;
        return;
    case 15: {
        if (subIndex > 3 || !ReadBoxValue(&value, 0, -288, 288))
            return;
        TextWrapSettings& wrap = info.textWrap;
        double* const offsets[] = {&wrap.topOffset, &wrap.leftOffset, &wrap.bottomOffset, &wrap.rightOffset};
        if (subIndex < 0) {
            for (double* offset : offsets)
                *offset = value;
        } else {
            *offsets[subIndex] = value;
        }
        return;
    }
    default:
        return;
    }
}

// Moves the box to the origin when the position first becomes relative to a reference: the
// left bound so far becomes the relative x.
void BramoScanner::SwitchToRelativePosition() {
    if (fBox.positionMode == Box::kPositionRelative)
        return;
    fBox.positionMode = Box::kPositionRelative;
    double* bounds = fBox.info->bounds;
    fBox.relativeX = bounds[0];
    bounds[2] -= bounds[0];
    bounds[0] = 0;
}

// Slot 0: a number in points, optionally ending in B (by box or page) or in a corner and a
// reference number such as TL2; the sub-elements name the corner, the reference and its scope.
void BramoScanner::BoxHorizontalPosition(int32 subIndex) {
    const double maxH = GetMaxHorizontalCoordinate();
    switch (subIndex) {
    case -1:
    case 0: {
        const std::size_t size = fParameter.size();
        if (size >= 1 && ToAsciiUpper(fParameter[size - 1]) == 'B') {
            fParameter.pop_back();
            fBox.positionMode = Box::kPositionBoxOrPage;
        } else if (const UTF16TextChar digit = size >= 3 ? fParameter[size - 1] : 0;
                   digit >= '0' && digit <= '9' &&
                   CornerOf(fParameter[size - 3], fParameter[size - 2]) >= 0) {
            fBox.referenceCorner = CornerOf(fParameter[size - 3], fParameter[size - 2]);
            fBox.referenceNumber = static_cast<int16>(digit - '0');
            fParameter.resize(size - 3);
            SwitchToRelativePosition();
        } else {
            fBox.positionMode = Box::kPositionAbsolute;
        }
        double value = 0;
        if (!ReadBoxValue(&value, 0, -maxH, maxH))
            return;
        double* bounds = fBox.info->bounds;
        if (fBox.positionMode == Box::kPositionRelative) {
            fBox.relativeX = value;
        } else {
            bounds[2] += value - bounds[0];
            bounds[0] = value;
        }
        return;
    }
    case 1: {
        const int32 corner = fParameter.size() == 2 ? CornerOf(fParameter[0], fParameter[1]) : -1;
        if (LetterOf(fParameter, "PB") >= 0) {
            fBox.positionMode = Box::kPositionBoxOrPage;
        } else if (corner >= 0) {
            fBox.referenceCorner = corner;
            SwitchToRelativePosition();
        } else {
            SetStatus(kTagScanSyntaxError);
        }
        return;
    }
    case 2:
        if (fQuoted) {
            fBox.referenceName = fParameter;
        } else {
            double number = 0;
            if (!ReadWholeNumber(&number, 0, 100))
                return;
            fBox.referenceNumber = static_cast<int16>(number);
        }
        SwitchToRelativePosition();
        return;
    case 3: {
        const int32 scope = LetterOf(fParameter, "SPD");
        if (scope < 0)
            SetStatus(kTagScanSyntaxError);
        else
            fBox.referenceScope = scope;
        return;
    }
    default:
        return;
    }
}

// Slots 2 and 3: the size, with "?" or "!" and a limit for sizing by the picture; the
// sub-elements give letters, the limits and (for the height) the L or B value.
void BramoScanner::BoxSize(bool width, int32 subIndex, bool textBox) {
    const double max = width ? GetMaxHorizontalCoordinate() : GetMaxVerticalCoordinate();
    int16& fitShrink = width ? fBox.widthFitShrink : fBox.heightFitShrink;
    int16& fitFill = width ? fBox.widthFitFill : fBox.heightFitFill;
    double& limitA = width ? fBox.widthLimitA : fBox.heightLimitA;
    double& limitB = width ? fBox.widthLimitB : fBox.heightLimitB;
    double value = 0;
    switch (subIndex) {
    case -1:
    case 0: {
        const std::size_t mark = fParameter.find_first_of(u"?!");
        if (mark != U16String::npos) {
            if (ReadBoxValueAfter(mark + 1, &value, 0, textBox ? 0 : -max, max)) {
                limitA = value;
                fitShrink = fParameter[mark] == '?' ? 1 : 0;
                fitFill = fParameter[mark] == '!' ? 1 : 0;
            }
            fParameter.resize(mark);
        }
        if (!ReadBoxValue(&value, 0, textBox ? 0 : 0.25, max))
            return;
        double* bounds = fBox.info->bounds;
        const int32 near = width ? 0 : 1;
        bounds[near + 2] = bounds[near] + value;
        return;
    }
    case 1:
        BoxSizeLetters(width, width ? "S?FCR" : "S?FCRLB");
        return;
    case 2:
    case 3:
        if (ReadBoxValue(&value, 0, -max, max))
            (subIndex == 2 ? limitA : limitB) = value;
        return;
    case 4:
        if (width)
            return;
        if (!fBox.heightFlagL && !fBox.heightFlagB) {
            SetStatus(kTagScanSyntaxError);
            return;
        }
        if (ReadBoxValue(&value, 0, -max, max, true))
            (fBox.heightFlagL ? fBox.heightLValue : fBox.heightBValue) = value;
        return;
    default:
        return;
    }
}

// The letters of a size's sub-element 1, each in turn; a letter not in `allowed` is status 1.
void BramoScanner::BoxSizeLetters(bool width, const char* allowed) {
    int16& fitShrink = width ? fBox.widthFitShrink : fBox.heightFitShrink;
    int16& fitFill = width ? fBox.widthFitFill : fBox.heightFitFill;
    int16& flagC = width ? fBox.widthFlagC : fBox.heightFlagC;
    int16& flagR = width ? fBox.widthFlagR : fBox.heightFlagR;
    for (const UTF16TextChar c : fParameter) {
        if (IndexOf(c, allowed) < 0) {
            SetStatus(kTagScanSyntaxError);
            continue;
        }
        switch (ToAsciiUpper(c)) {
        case 'S':
        case '?':
            fitShrink = 1;
            fitFill = 0;
            flagC = 0;
            break;
        case 'F':
            fitFill = 1;
            fitShrink = 0;
            break;
        case 'C':
            if (fBox.positionMode == Box::kPositionNotGiven) {
                flagC = 1;
                fitShrink = 0;
                flagR = 0;
            }
            break;
        case 'R':
            flagR = 1;
            fitShrink = 0;
            flagC = 0;
            break;
        case 'L':
            fBox.heightFlagL = 1;
            fBox.heightFlagB = 0;
            break;
        case 'B':
            fBox.heightFlagB = 1;
            fBox.heightFlagL = 0;
            break;
        default:
            break;
        }
    }
}

// Slot 7: inline (A at the baseline, B by an offset), custom (C) or above the line (O), then
// the position's reference points, relative-to letters and offsets.
void BramoScanner::BoxAnchoring(int32 subIndex) {
    AnchoredObjectSettings& anchoring = fBox.anchoring;
    double value = 0;
    const auto readOffset = [this, &value](double* field) {
        if (ReadBoxValue(&value, 0, -10000, 10000, true))
            *field = value;
    };
    if (subIndex <= 0) {
        switch (LetterOf(fParameter, "ABCO")) {
        case 0:
            anchoring.SetInlineAtBaseline();
            break;
        case 1:
            anchoring.SetInlineOffset(kUnset);
            break;
        case 2:
            anchoring.position = 1;
            break;
        case 3:
            anchoring.position = 2;
            break;
        default:
            SetStatus(kTagScanSyntaxError);
            break;
        }
        return;
    }
    if (subIndex == 1) {
        if (anchoring.IsInlineWithOffset()) {
            if (ReadBoxValue(&value, 0, -792, 828, true))
                anchoring.yOffset = value;
            return;
        }
        for (const UTF16TextChar c : fParameter) {
            if (ToAsciiUpper(c) == 'P')
                anchoring.option2 = 1;
            else if (ToAsciiUpper(c) == 'S')
                anchoring.option1 = 1;
        }
        return;
    }
    // Two letters of a reference point: both must be known, else status 1; a shorter text is
    // ignored.
    const auto readPoint = [this](int32* horizontal, int32* vertical) {
        if (fParameter.size() < 2)
            return;
        int32 h = 0, v = 0;
        if (!ParseReferencePointHorizontal(fParameter[0], &h) ||
            !ParseReferencePointVertical(fParameter[1], &v)) {
            SetStatus(kTagScanSyntaxError);
            return;
        }
        *horizontal = h;
        *vertical = v;
    };
    if (anchoring.position == 1) {
        switch (subIndex) {
        case 2:
            readPoint(&anchoring.objectPointH, &anchoring.objectPointV);
            return;
        case 3:
            readPoint(&anchoring.anchorPointH, &anchoring.anchorPointV);
            return;
        case 4:
            if (fParameter.size() == 1)
                ParseAnchorXRelativeTo(fParameter[0], &anchoring.xRelativeTo);
            return;
        case 5:
            readOffset(&anchoring.xOffset);
            return;
        case 6:
            if (fParameter.size() == 1)
                ParseAnchorYRelativeTo(fParameter[0], &anchoring.yRelativeTo);
            return;
        case 7:
            readOffset(&anchoring.yOffset);
            return;
        default:
            return;
        }
    }
    if (anchoring.position == 2) {
        switch (subIndex) {
        case 2:
            if (!fParameter.empty() && !ParseReferencePointHorizontal(fParameter[0], &anchoring.anchorPointH))
                SetStatus(kTagScanSyntaxError);
            return;
        case 3:
            readOffset(&anchoring.aboveLineSpace);
            return;
        case 4:
            readOffset(&anchoring.yOffset);
            return;
        default:
            return;
        }
    }
}

// Slot 8: the wrap mode, its letters, the channel or path, the three further numbers and the
// contour type. Numbers that do not parse are ignored.
void BramoScanner::BoxTextWrap(int32 subIndex) {
    TextWrapSettings& wrap = static_cast<ZqPageItemInfo*>(fBox.info)->textWrap;
    const bool picture = fBox.info->infoKind == ZqBasePageItemInfo::kImageItemInfo;
    double value = 0;
    switch (subIndex) {
    case -1:
    case 0: {
        const int32 mode = LetterOf(fParameter, picture ? "NIJXBFSWCEA" : "NIJX");
        if (mode < 0)
            SetStatus(kTagScanSyntaxError);
        else
            wrap.mode = mode;
        return;
    }
    case 1:
        for (const UTF16TextChar c : fParameter) {
            switch (ToAsciiUpper(c)) {
            case 'I':
                wrap.invert = 1;
                break;
            case 'U':
                wrap.invert = 0;
                break;
            case 'E':
                wrap.insideEdges = 1;
                break;
            case 'S':
                wrap.insideEdges = 0;
                break;
            case 'B':
            case 'O':
                wrap.lastFlag = 0;
                break;
            default:
                break;
            }
        }
        return;
    case 2:
        if (ReadBoxValue(&value, kParamPlainNumber, -1, 255, true))
            wrap.channelOrPathIndex = static_cast<int16>(value);
        return;
    case 3:
        if (ReadBoxValue(&value, 0, 0, 288, true))
            wrap.extraDistance = value;
        return;
    case 4:
        if (ReadBoxValue(&value, 0, 0, 100, true))
            wrap.tolerance = value;
        return;
    case 5:
        if (ReadBoxValue(&value, kParamPercent, 0, 1, true))
            wrap.threshold = value;
        return;
    case 6: {
        const int32 contour = LetterOf(fParameter, "BLRTAG");
        if (contour < 0)
            SetStatus(kTagScanSyntaxError);
        else
            wrap.contourType = contour;
        return;
    }
    default:
        return;
    }
}

// Slot 9: the stroke weight, then a line's end cap or a box's oval or corner radius, the corner
// shape or the stroke alignment, and the alignment after a corner shape.
void BramoScanner::BoxStroke(int32 subIndex) {
    auto& info = static_cast<ZqPageItemInfo&>(*fBox.info);
    const bool cornered = info.shape >= ZqBasePageItemInfo::kRoundedCornerShape &&
                          info.shape <= ZqBasePageItemInfo::kBevelCornerShape;
    double value = 0;
    switch (subIndex) {
    case -1:
    case 0:
        if (ReadBoxValue(&value, 0, 0, 504, true))
            info.strokeWeight = value;
        return;
    case 1:
        if (info.shape == ZqBasePageItemInfo::kLineShape) {
            const int32 cap = LetterOf(fParameter, "BRS");
            if (cap < 0)
                SetStatus(kTagScanOutOfRange);
            else
                info.endCap = cap;
        } else if (LetterOf(fParameter, "O") == 0) {
            info.shape = ZqBasePageItemInfo::kOvalShape;
        } else if (ReadBoxValue(&value, 0, 0, 288) && value != 0) {
            info.shape = ZqBasePageItemInfo::kRoundedCornerShape;
            info.cornerSize = value;
        }
        return;
    case 2: {
        const int32 corner = LetterOf(fParameter, "VCS");
        if (corner >= 0) {
            info.shape = ZqBasePageItemInfo::kRoundedCornerShape + corner;
            return;
        }
        const int32 alignment = LetterOf(fParameter, "TIO");
        if (alignment < 0)
            SetStatus(kTagScanSyntaxError);
        else
            info.strokeAlignment = alignment;
        return;
    }
    case 3: {
        const int32 alignment = cornered ? LetterOf(fParameter, "TIO") : -1;
        if (alignment < 0)
            SetStatus(kTagScanSyntaxError);
        else
            info.strokeAlignment = alignment;
        return;
    }
    default:
        if (!cornered)
            SetStatus(kTagScanSyntaxError);
        return;
    }
}

// A colour by name; N is no colour. Status 5 for a name no table knows, the colour then stays.
bool BramoScanner::BoxColor(ColorSpec* color) {
    ColorSpec read;
    if (LetterOf(fParameter, "N") == 0)
        read.SetBuiltIn(kColorNone);
    else if (!ParseColorName(fParameter, &read)) {
        SetStatus(kStatusColorNotFound);
        return false;
    }
    *color = read;
    return true;
}

// Slot 12: a stroke style by quoted name, or by number: 2 to 7 the built-in types 5 to 10, 0
// solid (refused before format version 2.0), anything else solid.
void BramoScanner::BoxStrokeType() {
    constexpr TagScanStatus kUnknownStroke = 8;
    StrokeTypeSpec& stroke = static_cast<ZqPageItemInfo*>(fBox.info)->strokeType;
    if (fQuoted) {
        StrokeTypeSpec read;
        if (!ParseRuleStyleName(fParameter, &read)) {
            SetStatus(kUnknownStroke);
            return;
        }
        stroke = read;
        return;
    }
    double value = 0;
    if (!ReadBoxValue(&value, kParamPlainNumber, 0, 10000))
        return;
    const auto number = static_cast<int32>(value);
    if (number == 0 && fFormatVersion < 2.0) {
        SetStatus(kUnknownStroke);
        return;
    }
    stroke.SetBuiltIn(number >= 2 && number <= 7 ? number + 3 : 0);
}

// Commit, before the kind's own: without an object style what was not given gets the box
// defaults; a page-placed box given by absolute position then moves by the page origin.
void BramoScanner::CommitBox(int32 variant, bool line) {
    auto& info = static_cast<ZqPageItemInfo&>(*fBox.info);
    if (info.objectStyle.empty()) {
        const bool cornered = info.shape >= ZqBasePageItemInfo::kRoundedCornerShape &&
                              info.shape <= ZqBasePageItemInfo::kBevelCornerShape;
        if (cornered && !IsSet(info.cornerSize))
            info.cornerSize = 0;
        if (info.gapColor.kind == ColorSpec::kUnset)
            info.gapColor.SetBuiltIn(kColorPaper);
        if (!IsSet(info.gapTint))
            info.gapTint = 1.0;
        if (info.strokeType.kind == StrokeTypeSpec::kNone)
            info.strokeType.SetBuiltIn(0);
        if (!IsSet(info.strokeWeight))
            info.strokeWeight = 0;
        if (info.strokeAlignment == 3)
            info.strokeAlignment = 1;
        if (info.strokeColor.kind == ColorSpec::kUnset)
            info.strokeColor.SetBuiltIn(kColorBlack);
        if (!IsSet(info.strokeTint))
            info.strokeTint = 1.0;
        if (info.fillColor.kind == ColorSpec::kUnset)
            info.fillColor.SetBuiltIn(line ? kColorNone : kColorPaper);
        if (!IsSet(info.fillTint))
            info.fillTint = line ? 1.0 : 0;
        if (info.endCap == -1)
            info.endCap = 0;
        TextWrapSettings& wrap = info.textWrap;
        const bool wrapUnset = wrap.IsUnset();
        AnchoredObjectSettings& anchoring = fBox.anchoring;
        if (anchoring.position == 3)
            anchoring.SetInlineOffset(0);
        // The plain anchored form decides its wrap mode on the wrap as given: an inline box at
        // or below its baseline does not wrap; any other wraps when it has offsets.
        constexpr int32 kUnsetWrapMode = 11;
        if (variant == 0 && (wrap.mode == kUnsetWrapMode || wrap.mode == 0)) {
            if (anchoring.IsInlineWithOffset() && IsSet(anchoring.yOffset) && anchoring.yOffset >= 0)
                wrap.mode = 0;
            else if (!wrap.OffsetsUnset())
                wrap.mode = 1;
        }
        if (wrapUnset) {
            if (wrap.mode == kUnsetWrapMode)
                wrap.mode = line ? 0 : 1;
            wrap.contourType = 5;
            wrap.channelOrPathIndex = 0;
            wrap.invert = 0;
            wrap.topOffset = wrap.leftOffset = wrap.bottomOffset = wrap.rightOffset = 0;
        }
    }
    if ((variant & kUForm) && fBox.positionMode == Box::kPositionAbsolute && fOrigin.set) {
        info.bounds[0] += fOrigin.x;
        info.bounds[2] += fOrigin.x;
        info.bounds[1] += fOrigin.y;
        info.bounds[3] += fOrigin.y;
    }
}

// "&o": the origin page-placed boxes are moved by. Each origin tag adds its point to the origin
// until one with the letter s makes it stay; a bare value clears it.
void BramoScanner::OriginParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32) {
    double value = 0;
    switch (index) {
    case kHandlerBegin:
        fOrigin.clearedByBare = false;
        fOrigin.pendingX = 0;
        fOrigin.pendingY = 0;
        return;
    case kHandlerBareValue:
        fOrigin.clearedByBare = true;
        return;
    case kHandlerCommit:
        if (fStatus != kTagScanOK)
            return;
        if (fOrigin.clearedByBare) {
            fOrigin.set = false;
            fOrigin.stay = false;
        } else if (!fOrigin.set) {
            fOrigin.x = fOrigin.pendingX;
            fOrigin.y = fOrigin.pendingY;
            fOrigin.set = true;
        } else if (!fOrigin.stay) {
            fOrigin.x += fOrigin.pendingX;
            fOrigin.y += fOrigin.pendingY;
        }
        return;
    case 0:
        if (subIndex == kNoSubElement &&
            ReadBoxValue(&value, 0, -GetMaxHorizontalCoordinate(), GetMaxHorizontalCoordinate()))
            fOrigin.pendingX = value;
        return;
    case 1:
        if (subIndex == kNoSubElement &&
            ReadBoxValue(&value, 0, -GetMaxVerticalCoordinate(), GetMaxVerticalCoordinate()))
            fOrigin.pendingY = value;
        return;
    case 2:
        if (subIndex == kNoSubElement && LetterOf(fParameter, "S") == 0)
            fOrigin.stay = true;
        return;
    default:
        return;
    }
}
