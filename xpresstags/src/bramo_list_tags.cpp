// The handlers of the list tags that fill a record of their own: number lists, the mode bit, coded
// items, OpenType features, mark records and hyperlinks. Each is called with kHandlerBegin, then
// once per non-empty element, kHandlerBareValue for a value without a list, and kHandlerCommit.

#include <cmath>
#include <cstring>

#include "bramo_scanner.h"

namespace {

constexpr int32 kCR = 0x0D;

// The index of the parameter's single character in `letters`, or -1.
int32 LetterIndex(const U16String& parameter, const char* letters) {
    if (parameter.size() != 1)
        return -1;
    for (int32 i = 0; letters[i] != 0; ++i) {
        if (parameter[0] == static_cast<UTF16TextChar>(letters[i]))
            return i;
    }
    return -1;
}

// Four UTF-16 units of at most 0xFF as a four-character code, the first in the high byte; 0 when
// a unit does not fit a byte.
uint32 FourCharCode(const UTF16TextChar* units) {
    uint32 code = 0;
    for (int32 i = 0; i < 4; ++i) {
        if (units[i] > 0xFF)
            return 0;
        code = (code << 8) | units[i];
    }
    return code;
}

}  // namespace

// The parameter as a plain number in [min, max]; else status 9 or 10 and false.
bool BramoScanner::ReadWholeNumber(double* value, double min, double max) {
    const int32 result = ParseParameterValue(value, kParamPlainNumber | kParamRangeError, min, max);
    if (result != 0)
        SetStatus(result);
    return result == 0;
}

// The parameter as one of `letters`, its index the code; else status 1.
void BramoScanner::ReadLetterCode(int16* code, const char* letters) {
    const int32 found = LetterIndex(fParameter, letters);
    if (found < 0)
        SetStatus(kTagScanSyntaxError);
    else
        *code = static_cast<int16>(found);
}

void BramoScanner::NumberListParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32) {
    if (index == kHandlerBegin) {
        fNumberCount = 0;
        return;
    }
    if (index == kHandlerBareValue) {
        SetStatus(kTagScanSyntaxError);
        return;
    }
    if (index < 0 || subIndex != kNoSubElement)
        return;
    if (index >= kNumberListCapacity) {
        SetStatus(kTagScanSyntaxError);
        return;
    }
    double value = 0;
    if (ParseParameterValue(&value, kParamPlainNumber, 0, 10000) == 0)
        fNumberList[fNumberCount++] = static_cast<int32>(value);
}

// Bit 0x01 of the mode word: whether "<" starts a tag group.
void BramoScanner::ModeBitParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32) {
    if (index != 0 || subIndex != kNoSubElement)
        return;
    double value = 0;
    int32 result = ParseParameterValue(&value, kParamPlainNumber | kParamRangeError, 0, 1);
    if (result == 0 && value != 0 && value != 1)
        result = kTagScanOutOfRange;
    if (result != 0) {
        SetStatus(result);
        return;
    }
    SetFlags(value == 1 ? (GetFlags() | kRecognizeTags)
                        : (GetFlags() & ~static_cast<uint32>(kRecognizeTags)));
}

// "A": element 1 as typed is the code's four characters; the list must be followed by a text in
// square brackets on the same line. The raw text of the last element goes out with the code.
void BramoScanner::CodedItemParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32) {
    if (index == kHandlerBegin) {
        fCodedItemCode = 0;
        fCodedItemText.clear();
        return;
    }
    if (index == kHandlerBareValue) {
        SetStatus(kTagScanSyntaxError);
        return;
    }
    if (index == kHandlerCommit) {
        if (fStatus != kTagScanOK)
            return;
        if (fCodedItemCode == 0) {
            SetStatus(kTagScanSyntaxError);
            return;
        }
        int32 c = NextChar();
        if (c != '[') {
            PutBack(c);
            SetStatus(kTagScanSyntaxError);
            return;
        }
        do
            c = NextChar();
        while (c >= 0 && c != ']' && c != kCR);
        if (c != ']') {
            PutBack(c);
            SetStatus(kTagScanSyntaxError);
        }
        return;
    }
    if (subIndex != kNoSubElement)
        return;
    try {
        fCodedItemText = fRaw;
    } catch (const std::bad_alloc&) {
        SetStatus(kStatusElementTooLong);
        return;
    }
    if (index == 1 && fRaw.size() == 4)
        fCodedItemCode = static_cast<int32>(FourCharCode(fRaw.data()));
}

// "o(": features to toggle, or with "$" first the features to hold exactly. The changes go to the
// character target: the live attributes, or the description a definition line is making.
void BramoScanner::OpenTypeParameters(int32 index, int32 subIndex, K2AttributeSetMgr* target, int32) {
    K2AttributeSetMgr* character = fCharacterTarget;
    if (index == kHandlerBegin) {
        fOpenTypeRequested.Clear();
        fOpenTypeCurrent.Clear();
        fOpenTypeDollar = false;
        return;
    }
    if (index == kHandlerBareValue) {
        SetStatus(kTagScanSyntaxError);
        return;
    }
    if (index == kHandlerCommit) {
        if (!character)
            return;
        if (fOpenTypeDollar) {
            if (fOpenTypeRequested.Count() == 0) {
                character->ClearOpenTypeFeatures(nullptr);
            } else {
                character->ClearOpenTypeFeatures(&fOpenTypeRequested);
                fOpenTypeCurrent.ReplaceWith(fOpenTypeRequested);
            }
        } else {
            if (fOpenTypeRequested.Count() == 0)
                return;
            fOpenTypeCurrent.Clear();
            character->GetOpenTypeFeatures(&fOpenTypeCurrent);
            fOpenTypeCurrent.Toggle(&fOpenTypeRequested);
        }
        CheckSetter(character->SetOpenTypeFeatures(fOpenTypeCurrent), character);
        return;
    }
    if (subIndex != kNoSubElement)
        return;
    const UTF16TextChar* units = fParameter.data();
    auto length = static_cast<int32>(fParameter.size());
    if (index == 0 && length > 0 && units[0] == '$') {
        fOpenTypeCurrent.Clear();
        if (length == 2 && units[1] == '$') {
            fStyleSheetState.Character().GetOpenTypeFeatures(&fOpenTypeCurrent);
        } else {
            // Without a paragraph target (a character style sheet being defined) the
            // description being defined is read.
            K2AttributeSetMgr* source = target ? target : character;
            if (source)
                source->GetOpenTypeFeatures(&fOpenTypeCurrent);
        }
        fOpenTypeDollar = true;
        if (length < 7)
            return;
        units += length - 5;
        length = 5;
    }
    if (length < 4)
        return;
    const uint32 tag = FourCharCode(units);
    if (tag != 0)
        fOpenTypeRequested.Set(OpenTypeFeatureFromTag(tag, 1));
}

// The field of a mark or hyperlink record that an element sets, after an identifier when
// `identified`; -1 when the element is the identifier, a bare value (status 1) or a
// sub-element.
int32 BramoScanner::RecordField(int32 index, int32 subIndex, bool identified) {
    if (index == kHandlerBareValue)
        SetStatus(kTagScanSyntaxError);
    if (index < 0 || subIndex != kNoSubElement)
        return -1;
    if (!identified)
        return index;
    double value = 0;
    if (index == 0 && ReadWholeNumber(&value, 0, 100))
        fIdentifier = static_cast<int16>(value);
    return index - 1;
}

// "&Cb" (variant 1: element 0 the identifier) and "&Ce" (variant 0).
void BramoScanner::MarkParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32 variant) {
    if (index == kHandlerBegin) {
        std::memset(&fMark, 0, sizeof fMark);
        fIdentifier = 1;
        return;
    }
    const int32 field = RecordField(index, subIndex, variant == 1);
    if (field < 0)
        return;
    double value = 0;
    // A text into its field, leaving room for the terminator.
    const auto copyText = [this](UTF16TextChar* text, std::size_t capacity) {
        if (fParameter.empty()) {
            SetStatus(kTagScanSyntaxError);
            return;
        }
        if (fParameter.size() >= capacity) {
            SetStatus(kStatusStringTooLong);
            return;
        }
        std::memcpy(text, fParameter.data(), fParameter.size() * sizeof(UTF16TextChar));
        text[fParameter.size()] = 0;
    };
    switch (field) {
    case 0:
        copyText(fMark.text1, std::size(fMark.text1));
        break;
    case 1:
        for (const UTF16TextChar c : fParameter) {
            const U16String letter(1, c);
            const int32 found = LetterIndex(letter, "PTU");
            if (found < 0) {
                SetStatus(kTagScanSyntaxError);
                return;
            }
            static constexpr uint8 kFlags[] = {TaggedMarkRecord::kFlagP, TaggedMarkRecord::kFlagT,
                                               TaggedMarkRecord::kFlagU};
            fMark.flags |= kFlags[found];
        }
        break;
    case 2:
        copyText(fMark.text2, std::size(fMark.text2));
        break;
    case 3:
        ReadLetterCode(&fMark.code1, "LGBFCUD");
        break;
    case 4:
        copyText(fMark.text3, std::size(fMark.text3));
        break;
    case 5:
        if (ReadWholeNumber(&value, 1, 32767))
            fMark.number = static_cast<int32>(value);
        break;
    case 6:
        ReadLetterCode(&fMark.code2, "SMCFALXW");
        break;
    case 7:
        copyText(fMark.text4, std::size(fMark.text4));
        break;
    default:
        break;
    }
}

// "&Yb" (element 0 the identifier, then name and destination), "&Yx" and "&Ye" (name,
// destination, destination document).
void BramoScanner::HyperlinkParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32 variant) {
    if (index == kHandlerBegin) {
        fHyperlink.Reset();
        fHyperlink.visible = 0;
        fHyperlink.highlight = 0;
        fIdentifier = 1;
        return;
    }
    const int32 field = RecordField(index, subIndex, variant == 'b');
    if (field < 0)
        return;
    double value = 0;
    const UTF16TextChar* units = fParameter.data();
    const auto length = static_cast<int32>(fParameter.size());
    switch (field) {
    case 0:
        if (!fQuoted)
            SetStatus(kTagScanSyntaxError);
        else
            fHyperlink.name = PMString(units, length);
        break;
    case 1:
        if (variant == 'x') {
            const int32 skip = units[0] == '#' ? 1 : 0;
            fHyperlink.SetSharedDestination(PMString(units + skip, length - skip));
        } else if (fQuoted && units[0] == '#') {
            fHyperlink.SetTextAnchorDestination(PMString(units + 1, length - 1));
        } else if (fQuoted) {
            fHyperlink.SetURL(units, length);
        } else if (ParseParameterValue(&value, kParamPlainNumber, 0, 32767) == 0) {
            fHyperlink.SetPageDestination(static_cast<int32>(value) - 1);
        } else {
            SetStatus(kTagScanSyntaxError);
        }
        break;
    case 2:
        if (variant != 'b')
            fHyperlink.destinationDocument = PMString(units, length);
        break;
    default:
        break;
    }
}
