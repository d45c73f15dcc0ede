// The four box kinds: text boxes, picture boxes, boxes without content and lines. Each kind's
// handler chooses its page-item info record, renumbers the element index of its form into a
// logical slot by its table, hands slots 0 to 15 to the common box handler and reads its own.
// The first-baseline tag "^f" shares the text box's first-baseline fields.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>

#include "bramo_box_letters.h"
#include "bramo_scanner.h"
#include "docmodel/layout_settings.h"
#include "foundation/cstr_utf16.h"

namespace {

using bramo_box::LetterOf;
using Box = AnchoredBoxRecord;
constexpr double kUnset = -DBL_MAX;
constexpr int32 kUnsetColumns = std::numeric_limits<int32>::min();

// One logical slot and its element index in each form (plain, "u", "2", "u2"); -1 where the
// form has no such slot.
struct SlotRow {
    int8 slot;
    int8 index[4];
};

// Slots 0 to 15 of text boxes, picture boxes and boxes without content.
constexpr SlotRow kCommonSlots[] = {
    {0, {-1, 0, -1, 0}},  {1, {-1, 1, -1, 1}},  {2, {0, 2, 0, 2}},     {3, {1, 3, 1, 3}},
    {4, {-1, -1, 2, 4}},  {5, {-1, -1, 3, 5}},  {6, {-1, -1, 4, 6}},   {7, {2, -1, 5, -1}},
    {8, {-1, 4, 6, 7}},   {9, {3, 5, 7, 8}},    {10, {4, 6, 8, 9}},    {11, {5, 7, 9, 10}},
    {12, {6, 8, 10, 11}}, {13, {7, 9, 11, 12}}, {14, {8, 10, 12, 13}}, {15, {9, 11, 13, 14}},
};

// Text boxes: columns, gutter, insets, first-baseline minimum and kind, vertical justification
// and its limit, name-value pairs, style name 2, object-style path.
constexpr SlotRow kTextSlots[] = {
    {16, {10, 12, 14, 15}}, {17, {11, 13, 15, 16}}, {18, {12, 14, 16, 17}}, {19, {13, 15, 17, 18}},
    {20, {14, 16, 18, 19}}, {21, {15, 17, 19, 20}}, {22, {16, 18, 20, 21}}, {23, {17, 19, 21, 22}},
    {24, {-1, 20, -1, 23}}, {25, {18, 21, 22, 24}},
};
// The name-value pairs, style name 2 and the object-style path follow one another.
constexpr int32 kTextPairsSlot = 23;

// Picture boxes: fitting, content scale x and y, offset x and y, rotation, skew, picture,
// picture code, name-value pairs, style name 2, object-style path.
constexpr SlotRow kPictureSlots[] = {
    {16, {10, 12, 14, 15}}, {17, {11, 13, 15, 16}}, {18, {12, 14, 16, 17}}, {19, {13, 15, 17, 18}},
    {20, {14, 16, 18, 19}}, {21, {15, 17, 19, 20}}, {22, {16, 18, 20, 21}}, {23, {17, 19, 21, 22}},
    {24, {18, 20, 22, 23}}, {25, {19, 21, 23, 24}}, {26, {-1, 22, -1, 25}}, {27, {20, 23, 24, 26}},
};
constexpr int32 kPicturePairsSlot = 25;

// Boxes without content: name-value pairs, style name 2, object-style path.
constexpr SlotRow kEmptySlots[] = {
    {16, {10, 12, 14, 15}},
    {17, {-1, 13, -1, 16}},
    {18, {11, 14, 15, 17}},
};
constexpr int32 kEmptyPairsSlot = 16;

// Lines, in the forms "&lb" and "&lbu" only: no rotation, skew, gap colour or gap tint.
constexpr SlotRow kLineSlots[] = {
    {0, {-1, 0}},  {1, {-1, 1}},   {2, {0, 2}},    {3, {1, 3}},    {6, {2, 4}},  {7, {3, -1}},
    {8, {-1, 5}},  {9, {4, 6}},    {10, {5, 7}},   {11, {6, 8}},   {12, {7, 9}}, {15, {8, 10}},
    {16, {9, 11}}, {17, {10, 12}}, {18, {-1, 13}}, {19, {11, 14}},
};
constexpr int32 kLineArrowheadSlot = 16, kLinePairsSlot = 17;

template <std::size_t N>
int32 FindSlot(const SlotRow (&rows)[N], int32 index, int32 form) {
    for (const SlotRow& row : rows) {
        if (row.index[form] == index)
            return row.slot;
    }
    return -1;
}

// The physical element index of a form as a logical slot; -1 beyond the last slot.
int32 SlotOf(BramoScanner::BoxKind kind, int32 index, int32 form) {
    using Kind = BramoScanner::BoxKind;
    if (kind == Kind::kLine)
        return FindSlot(kLineSlots, index, form & 1);
    const int32 common = FindSlot(kCommonSlots, index, form);
    if (common >= 0)
        return common;
    switch (kind) {
    case Kind::kText:
        return FindSlot(kTextSlots, index, form);
    case Kind::kPicture:
        return FindSlot(kPictureSlots, index, form);
    default:
        return FindSlot(kEmptySlots, index, form);
    }
}

// Whether the text equals the ASCII word, ignoring case.
bool IsWord(const U16String& text, const char* word) {
    std::size_t i = 0;
    for (; word[i] != 0; ++i) {
        if (i >= text.size() || ToAsciiUpper(text[i]) != ToAsciiUpper(static_cast<UTF16TextChar>(word[i])))
            return false;
    }
    return i == text.size();
}

// First-baseline kinds and vertical justifications by letter, their codes the values.
constexpr const char* kFirstBaselineLetters = "LSCAXF";
constexpr const char* kJustificationLetters = "TCBJ";

}  // namespace

void BramoScanner::TextBoxParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32 variant) {
    BoxParameters(BoxKind::kText, index, subIndex, variant);
}

void BramoScanner::PictureBoxParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32 variant) {
    BoxParameters(BoxKind::kPicture, index, subIndex, variant);
}

void BramoScanner::EmptyBoxParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32 variant) {
    BoxParameters(BoxKind::kEmpty, index, subIndex, variant);
}

void BramoScanner::LineParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32 variant) {
    BoxParameters(BoxKind::kLine, index, subIndex, variant);
}

void BramoScanner::BoxParameters(BoxKind kind, int32 index, int32 subIndex, int32 variant) {
    const int32 form = variant & 3;
    switch (index) {
    case kHandlerBegin:
        switch (kind) {
        case BoxKind::kText:
            fTextItemInfo.Clear();
            BeginBox(&fTextItemInfo, form);
            return;
        case BoxKind::kPicture:
            fImageItemInfo.Clear();
            BeginBox(&fImageItemInfo, form);
            fBox.fittingMode = FittingMode{1};
            fBox.picturePath.clear();
            fBox.pictureCode[0] = 0;
            fBox.pdfPage = 1;
            fBox.pdfCrop = 1;
            return;
        case BoxKind::kEmpty:
            // Every box starts from a cleared record, so nothing carries over from an earlier
            // box or line.
            fPageItemInfo.Clear();
            BeginBox(&fPageItemInfo, form);
            return;
        case BoxKind::kLine:
            fPageItemInfo.Clear();
            BeginBox(&fPageItemInfo, form);
            fPageItemInfo.shape = ZqBasePageItemInfo::kLineShape;
            return;
        }
        return;
    case kHandlerBareValue:
        SetStatus(kTagScanSyntaxError);
        return;
    case kHandlerCommit:
        switch (kind) {
        case BoxKind::kText:
            CommitBox(form, false);
            CommitTextBox();
            return;
        case BoxKind::kPicture:
            CommitBox(form, false);
            CommitPictureBox();
            return;
        case BoxKind::kEmpty:
            CommitBox(form, false);
            CheckBoxSize();
            return;
        case BoxKind::kLine:
            if (fBox.lineFlagR) {
                // The end point is an angle in degrees and a length from the start point.
                double* bounds = fPageItemInfo.bounds;
                const double angle = bounds[2] * 3.141592653589793 / 180;
                const double length = std::clamp(bounds[3], 1.0, GetMaxHorizontalCoordinate());
                bounds[2] = bounds[0] + length * std::cos(angle);
                bounds[3] = bounds[1] - length * std::sin(angle);
            }
            CommitBox(form, true);
            return;
        }
        return;
    default:
        break;
    }
    if (index < 0)
        return;
    const int32 slot = SlotOf(kind, index, form);
    if (slot < 0)
        return;
    // Names, paths and pairs take memory; without it the element is reported as one that
    // cannot be kept, and the list reads on.
    try {
        BoxSlot(kind, slot, subIndex, form);
    } catch (const std::bad_alloc&) {
        SetStatus(subIndex < 0 ? kStatusElementTooLong : kStatusSubElementTooLong);
    }
}

void BramoScanner::BoxSlot(BoxKind kind, int32 slot, int32 subIndex, int32 form) {
    const bool lineEndPoint = kind == BoxKind::kLine && (slot == 2 || slot == 3);
    if (slot < kCommonBoxSlots && !lineEndPoint) {
        BoxCommonParameter(slot, subIndex, form);
        return;
    }
    switch (kind) {
    case BoxKind::kText:
        if (slot >= kTextPairsSlot)
            BoxNamedSlot(slot - kTextPairsSlot, subIndex);
        else
            TextBoxSlot(slot, subIndex);
        return;
    case BoxKind::kPicture:
        if (slot >= kPicturePairsSlot)
            BoxNamedSlot(slot - kPicturePairsSlot, subIndex);
        else
            PictureBoxSlot(slot, subIndex);
        return;
    case BoxKind::kEmpty:
        BoxNamedSlot(slot - kEmptyPairsSlot, subIndex);
        return;
    case BoxKind::kLine:
        if (slot >= kLinePairsSlot)
            BoxNamedSlot(slot - kLinePairsSlot, subIndex);
        else
            LineSlot(slot, subIndex);
        return;
    }
}

// The slots every kind ends with: 0 name-value pairs (or, alone, style name 1), 1 style name 2,
// 2 the object-style path.
void BramoScanner::BoxNamedSlot(int32 which, int32 subIndex) {
    switch (which) {
    case 0: {
        if (subIndex < 0) {
            fBox.styleName1 = fParameter;
            return;
        }
        auto& pairs = fBox.pairs;
        if (subIndex % 2 == 0) {
            if (pairs.size() == pairs.capacity())
                pairs.reserve(pairs.empty() ? 8 : pairs.size() + pairs.size() / 2);
            pairs.push_back(TaggedBoxPair{fParameter, U16String()});
            fBoxPairName = subIndex;
        } else if (fBoxPairName == subIndex - 1) {
            // Only the pair whose name came just before takes the value.
            pairs.back().value = fParameter;
        }
        return;
    }
    case 1:
        if (subIndex < 0)
            fBox.styleName2 = fParameter;
        return;
    case 2:
        if (subIndex < 0)
            BoxObjectStyle();
        return;
    default:
        return;
    }
}

// A quoted element gives its text with "|" as the group separator; an unquoted one its own
// text, "|" likewise.
void BramoScanner::BoxObjectStyle() {
    constexpr UTF16TextChar kGroupSeparator = 0xE00B;
    U16String& path = static_cast<ZqPageItemInfo*>(fBox.info)->objectStyle;
    if (fQuoted) {
        path = fDisplay;
        return;
    }
    path = fParameter;
    for (UTF16TextChar& c : path) {
        if (c == '|')
            c = kGroupSeparator;
    }
}

void BramoScanner::TextBoxSlot(int32 slot, int32 subIndex) {
    ZqTextItemInfo& info = fTextItemInfo;
    const bool whole = subIndex <= 0;
    double value = 0;
    switch (slot) {
    case 16:
        if (whole && ReadBoxValue(&value, kParamPlainNumber, 1, 30))
            info.columnCount = static_cast<int32>(value);
        return;
    case 17:
        if (whole && ReadBoxValue(&value, 0, 0, 288))
            info.gutter = value;
        return;
    case 18: {
        if (subIndex > 3 || !ReadBoxValue(&value, 0, 0, 288))
            return;
        double* const insets[] = {&info.topInset, &info.leftInset, &info.bottomInset, &info.rightInset};
        if (subIndex < 0) {
            for (double* inset : insets)
                *inset = value;
        } else {
            *insets[subIndex] = value;
        }
        return;
    }
    case 19:
        if (whole && ReadBoxValue(&value, 0, 0, 648))
            info.textOptionB = value;
        return;
    case 20:
        if (whole) {
            const int32 kind = LetterOf(fParameter, kFirstBaselineLetters);
            if (kind < 0)
                SetStatus(kTagScanSyntaxError);
            else
                info.textOptionC = kind;
        }
        return;
    case 21:
        if (whole) {
            const int32 justification = LetterOf(fParameter, kJustificationLetters);
            if (justification < 0)
                SetStatus(kTagScanSyntaxError);
            else
                info.textOptionD = justification;
        }
        return;
    case 22:
        if (whole && ReadBoxValue(&value, 0, 0, 1080))
            info.textOptionA = value;
        return;
    default:
        return;
    }
}

// Without an object style what was not given gets the text-frame defaults; then, when nothing
// went wrong, the frame must leave at least 2 points for its text in each dimension not marked R.
void BramoScanner::CommitTextBox() {
    ZqTextItemInfo& info = fTextItemInfo;
    if (info.objectStyle.empty()) {
        if (info.columnCount == kUnsetColumns)
            info.columnCount = 1;
        if (info.gutter == kUnset)
            info.gutter = 3;
        if (!info.HasInsets())
            info.leftInset = info.topInset = info.rightInset = info.bottomInset = 0;
        if (info.textOptionC == 6)
            info.textOptionC = 1;
        if (info.textOptionB == kUnset)
            info.textOptionB = 0;
        if (info.textOptionD == 4)
            info.textOptionD = 0;
        if (info.textOptionA == kUnset)
            info.textOptionA = 0;
    }
    if (fStatus != kTagScanOK)
        return;
    const auto valueOf = [](double value) { return value == kUnset ? 0 : value; };
    const int32 columns = info.columnCount == kUnsetColumns ? 1 : info.columnCount;
    const double stroke = 2 * valueOf(info.strokeWeight);
    const double width = info.bounds[2] - info.bounds[0] - valueOf(info.leftInset) -
                         valueOf(info.rightInset) - stroke - valueOf(info.gutter) * (columns - 1);
    const double height =
        info.bounds[3] - info.bounds[1] - valueOf(info.topInset) - valueOf(info.bottomInset) - stroke;
    if ((!fBox.widthFlagR && width < 2) || (!fBox.heightFlagR && height < 2))
        SetStatus(kTagScanOutOfRange);
}

void BramoScanner::PictureBoxSlot(int32 slot, int32 subIndex) {
    ZqImageItemInfo& info = fImageItemInfo;
    const bool whole = subIndex <= 0;
    double value = 0;
    switch (slot) {
    case 16:
        if (subIndex < 0) {
            const int32 mode = LetterOf(fParameter, "MCFAL");
            if (mode < 0)
                SetStatus(kTagScanSyntaxError);
            else
                fBox.fittingMode = FittingMode{mode + 1};
            return;
        }
        if (subIndex == 0) {
            const int32 fitting = LetterOf(fParameter, "NFAL");
            if (fitting < 0)
                SetStatus(kTagScanSyntaxError);
            else
                info.fittingKind = fitting;
        } else if (subIndex == 1) {
            static const char* const kPoints[] = {"TL", "TC", "TR", "CL", "C", "CR", "BL", "BC", "BR"};
            const auto* found = std::find_if(std::begin(kPoints), std::end(kPoints),
                                             [this](const char* point) { return IsWord(fParameter, point); });
            if (found == std::end(kPoints))
                SetStatus(kTagScanSyntaxError);
            else
                info.referencePoint = static_cast<int32>(found - std::begin(kPoints));
        } else if (subIndex == 2) {
            const int32 autoFit = LetterOf(fParameter, "MA");
            if (autoFit < 0)
                SetStatus(kTagScanSyntaxError);
            else
                info.autoFit = static_cast<int8>(autoFit);
        } else {
            SetStatus(kTagScanSyntaxError);
        }
        return;
    case 17:
    case 18:
        if (whole && ReadBoxValue(&value, kParamPercent, 0.001, 10))
            (slot == 17 ? info.horizontalScale : info.verticalScale) = value;
        return;
    case 19:
        if (whole && ReadBoxValue(&value, 0, -GetMaxHorizontalCoordinate(), GetMaxHorizontalCoordinate()))
            info.horizontalOffset = value;
        return;
    case 20:
        if (whole && ReadBoxValue(&value, 0, -GetMaxVerticalCoordinate(), GetMaxVerticalCoordinate()))
            info.verticalOffset = value;
        return;
    case 21:
        if (whole && ReadBoxValue(&value, 0, -360, 360))
            info.pictureRotation = value;
        return;
    case 22:
        if (whole && ReadBoxValue(&value, 0, -75, 75))
            info.pictureSkew = value;
        return;
    case 23:
        if (whole) {
            if (!fQuoted)
                SetStatus(kTagScanSyntaxError);
            else
                fBox.picturePath = fParameter;
        } else if (subIndex == 1) {
            if (IsParameterChar('$', false))
                fBox.pdfPage = -1;
            else if (ReadBoxValue(&value, kParamPlainNumber, 1, 2147483647, true))
                fBox.pdfPage = static_cast<int32>(value);
        } else if (subIndex == 2) {
            if (IsParameterChar('$', false))
                fBox.pdfCrop = 6;
            else if (ReadBoxValue(&value, kParamPlainNumber, 0, 4, true))
                fBox.pdfCrop = static_cast<int32>(value);
        }
        return;
    case 24:
        // At most 15 units, and its UTF-8 form must fit the 16-byte field whole.
        if (!whole)
            return;
        if (fParameter.size() > Box::kPictureCodeBytes - 1 ||
            CStrSetFromUTF16(fBox.pictureCode, Box::kPictureCodeBytes, fParameter.data(),
                             static_cast<int32>(fParameter.size())) != 0) {
            fBox.pictureCode[0] = 0;
            SetStatus(kTagScanSyntaxError);
        }
        return;
    default:
        return;
    }
}

void BramoScanner::CommitPictureBox() {
    ZqImageItemInfo& info = fImageItemInfo;
    if (info.objectStyle.empty()) {
        for (double* field : {&info.horizontalScale, &info.verticalScale}) {
            if (*field == kUnset)
                *field = 1.0;
        }
        for (double* field :
             {&info.horizontalOffset, &info.verticalOffset, &info.pictureRotation, &info.pictureSkew}) {
            if (*field == kUnset)
                *field = 0;
        }
        if (info.pictureFlag == 255)
            info.pictureFlag = 0;
    }
    CheckBoxSize();
}

// A picture box or a box without content is at least 0.25 points in each dimension not marked
// R; the check is skipped after any status.
void BramoScanner::CheckBoxSize() {
    if (fStatus != kTagScanOK)
        return;
    const double* bounds = fBox.info->bounds;
    if ((!fBox.widthFlagR && bounds[2] - bounds[0] < 0.25) ||
        (!fBox.heightFlagR && bounds[3] - bounds[1] < 0.25))
        SetStatus(kTagScanOutOfRange);
}

void BramoScanner::LineSlot(int32 slot, int32 subIndex) {
    ZqPageItemInfo& info = fPageItemInfo;
    double value = 0;
    switch (slot) {
    case 2:
    case 3: {
        const bool x = slot == 2;
        if (subIndex <= 0) {
            const double max = x ? GetMaxHorizontalCoordinate() : GetMaxVerticalCoordinate();
            if (ReadBoxValue(&value, 0, -max, max))
                info.bounds[x ? 2 : 3] = value;
        } else if (subIndex == 1) {
            if (x && fParameter.size() != 1)
                SetStatus(kTagScanSyntaxError);
            else
                BoxSizeLetters(x, x ? "RC" : "BCLR");
        } else {
            BoxSize(x, subIndex, false);
        }
        return;
    }
    case kLineArrowheadSlot:
        if (subIndex < 0) {
            // Both ends lose their arrowheads, then a word of the list puts curved ones on.
            info.startArrowheadSet = info.endArrowheadSet = 1;
            info.startArrowhead.Clear();
            info.endArrowhead.Clear();
            if (fParameter.empty())
                return;
            static const char* const kWords[] = {"plain",           "right",          "left",
                                                 "right feathered", "left feathered", "double"};
            int32 word = -1;
            for (int32 i = static_cast<int32>(std::size(kWords)); i-- > 0 && word < 0;) {
                if (IsWord(fParameter, kWords[i]))
                    word = i;
            }
            if (word < 0) {
                SetStatus(kTagScanOutOfRange);
                return;
            }
            static constexpr UTF16TextChar kCurved[] = u"Curved";
            if (word == 2 || word == 4 || word == 5)
                info.startArrowhead.Set(kCurved, 6);
            if (word == 1 || word == 3 || word == 5)
                info.endArrowhead.Set(kCurved, 6);
            return;
        }
        if (subIndex <= 1) {
            FixedName& name = subIndex == 0 ? info.startArrowhead : info.endArrowhead;
            if (static_cast<int32>(fParameter.size()) > FixedName::kCapacity) {
                SetStatus(kTagScanOutOfRange);
                return;
            }
            (subIndex == 0 ? info.startArrowheadSet : info.endArrowheadSet) = 1;
            if (LetterOf(fParameter, "N") == 0 || IsWord(fParameter, "none"))
                name.Clear();
            else
                name.Set(fParameter.data(), static_cast<int32>(fParameter.size()));
        }
        return;
    default:
        return;
    }
}

// "^f": the first-baseline kind and minimum of the text-box record.
void BramoScanner::FirstBaselineParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32) {
    double value = 0;
    switch (index) {
    case kHandlerBegin:
        fTextItemInfo.textOptionC = 1;
        fTextItemInfo.textOptionB = 0;
        return;
    case kHandlerBareValue:
        SetStatus(kTagScanSyntaxError);
        return;
    case 0:
        if (subIndex == kNoSubElement) {
            const int32 kind = LetterOf(fParameter, kFirstBaselineLetters);
            if (kind < 0)
                SetStatus(kTagScanSyntaxError);
            else
                fTextItemInfo.textOptionC = kind;
        }
        return;
    case 1:
        if (subIndex == kNoSubElement && ReadBoxValue(&value, 0, 0, 648))
            fTextItemInfo.textOptionB = value;
        return;
    default:
        return;
    }
}
