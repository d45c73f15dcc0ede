// Reading and showing the Data panel's character fields.

#include "ui/separator_fields.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "foundation/ascii.h"
#include "foundation/unicode_codec.h"
#include "host/unicode_translator.h"

namespace {

constexpr UTF32TextChar kSpace = 0x20;
constexpr UTF32TextChar kByteOrderMark = 0xFEFF;
constexpr UTF32TextChar kLastCodePoint = 0x10FFFF;
// "0x" and eight digits: no code point needs more.
constexpr std::size_t kLongestHexText = 10;

// The code points of the text before its first space; a surrogate without its partner stands
// for itself.
std::u32string FirstWord(std::u16string_view units) {
    std::u32string word;
    for (std::size_t i = 0; i < units.size(); ++i) {
        UTF32TextChar c = units[i];
        if (IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            c = CombineSurrogates(c, units[i + 1]);
            ++i;
        }
        if (c == kSpace)
            break;
        word.push_back(c);
    }
    return word;
}

// A decimal byte code, converted from the 8-bit set. A run of digits of any length is read
// without overflow: past 255 it is no byte.
int32 ReadDecimal(std::u32string_view digits) {
    uint32 value = 0;
    for (const UTF32TextChar c : digits) {
        if (!IsAsciiDigit(c))
            return kSeparatorFieldNotANumber;
        if (value < 256)
            value = value * 10 + (c - '0');
    }
    if (value >= 256)
        return kSeparatorFieldNotInCharSet;
    const char byte = static_cast<char>(value);
    UTF16TextChar units[2] = {};
    const int32 count = CTUnicodeTranslator::Instance()->CharToTextChar(&byte, 1, units, 2);
    if (count == 1)
        return units[0];
    if (count == 2 && IsHighSurrogate(units[0]))
        return static_cast<int32>(CombineSurrogates(units[0], units[1]));
    return kSeparatorFieldNotInCharSet;
}

int32 ReadHexadecimal(std::u32string_view word) {
    if (word.size() > kLongestHexText)
        return kSeparatorFieldNotAllowed;
    uint32 value = 0;
    for (const UTF32TextChar c : word.substr(2)) {
        const int32 digit = HexDigitValue(c);
        if (digit < 0)
            return kSeparatorFieldNotANumber;
        value = value << 4 | static_cast<uint32>(digit);
    }
    if (IsSurrogate(value) || value > kLastCodePoint)
        return kSeparatorFieldNotAllowed;
    return static_cast<int32>(value);
}

PMString Untranslatable(PMString text) {
    text.SetTranslatable(kFalse);
    return text;
}

// "0x" and the code point in upper-case hexadecimal, four digits below U+10000, else eight.
PMString HexText(uint32 value) {
    char text[16];
    if (value < 0x10000)
        std::snprintf(text, sizeof text, "0x%04X", value);
    else
        std::snprintf(text, sizeof text, "0x%08X", value);
    return Untranslatable(PMString(text));
}

// The code as two decimal digits at least.
PMString TwoDigits(uint32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u", value);
    return Untranslatable(PMString(text));
}

PMString OneCharacter(UTF32TextChar c) {
    PMString text;
    text.AppendW(c);
    return Untranslatable(text);
}

// The number that the entry's first two digits, or three when a third follows, make; none when
// it does not begin with two digits.
std::optional<int32> LeadingNumber(std::u16string_view entry) {
    if (entry.size() < 2 || !IsAsciiDigit(entry[0]) || !IsAsciiDigit(entry[1]))
        return std::nullopt;
    int32 number = (entry[0] - '0') * 10 + (entry[1] - '0');
    if (entry.size() > 2 && IsAsciiDigit(entry[2]))
        number = number * 10 + (entry[2] - '0');
    return number;
}

}  // namespace

int32 ReadSeparatorField(const PMString& text) {
    const std::u32string word = FirstWord(text.View());
    int32 code = kSeparatorFieldEmpty;
    if (word.empty())
        return kSeparatorFieldEmpty;
    if (word.size() == 1)
        code = IsSurrogate(word[0]) ? kSeparatorFieldNotAllowed : static_cast<int32>(word[0]);
    else if (word[0] == '0' && word[1] == 'x')
        code = ReadHexadecimal(word);
    else
        code = ReadDecimal(word);
    if (code == static_cast<int32>(kByteOrderMark))
        return kSeparatorFieldNotAllowed;
    return code;
}

const char* SeparatorFieldProblemKey(int32 result) {
    switch (result) {
    case kSeparatorFieldNotANumber:
        return "1579M9";
    case kSeparatorFieldNotInCharSet:
        return "1579M10";
    case kSeparatorFieldNotAllowed:
        return "1579M56";
    default:
        return nullptr;
    }
}

PMString SeparatorFieldText(int32 code, const std::vector<PMString>& entries) {
    if (code < 0) {
        for (const PMString& entry : entries) {
            if (!entry.View().empty() && entry.View()[0] == kSpace)
                return Untranslatable(entry);
        }
        return Untranslatable(PMString(" "));
    }
    const auto c = static_cast<UTF32TextChar>(code);
    if (c > 127) {
        if (CTUnicodeTranslator::Instance()->TextCharToChar_Exact(c))
            return OneCharacter(c);
        return HexText(c);
    }
    if (c >= 33) {
        for (const PMString& entry : entries) {
            const std::u16string_view units = entry.View();
            if (!units.empty() && units[0] == c &&
                (units.size() == 1 || (units.size() > 2 && units[1] == kSpace)))
                return Untranslatable(entry);
        }
    }
    for (const PMString& entry : entries) {
        if (LeadingNumber(entry.View()) == code)
            return Untranslatable(entry);
    }
    // A space shown as itself would read back as no character: it shows as its number, as the
    // codes below it do.
    if (c <= kSpace)
        return TwoDigits(c);
    return OneCharacter(c);
}
