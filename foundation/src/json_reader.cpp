// Reading JSON text, in UTF-8 bytes or UTF-16 units, into a ZqJsonValue.

#include <charconv>
#include <limits>
#include <string>

#include "foundation/ascii.h"
#include "foundation/json_value.h"
#include "foundation/unicode_codec.h"
#include "json_text.h"

namespace {

// Nesting deeper than this fails the parse, so hostile input cannot exhaust the stack.
constexpr int32 kMaxDepth = 512;

// The accumulator of integer digits saturates here: one more digit would pass 2^64 - 1.
constexpr uint64 kSaturationThreshold = 1844674407370955161ull;

// Unit is uint8 for UTF-8 text and UTF16TextChar for UTF-16 text.
template <class Unit>
class JsonReader {
public:
    JsonReader(const Unit* text, uint64 count) : fText(text), fCount(text ? count : 0) {}

    bool ReadValue(ZqJsonValue& target, int32 depth) {
        SkipSpace();
        if (AtEnd())
            return false;
        bool read = false;
        switch (Peek()) {
        case '"':
            read = ReadString(target);
            break;
        case '[':
            read = depth < kMaxDepth && ReadArray(target, depth + 1);
            break;
        case '{':
            read = depth < kMaxDepth && ReadObject(target, depth + 1);
            break;
        case 'f':
            read = ReadLiteral("false", target, ZqJsonType::kBoolFalse);
            break;
        case 'n':
            read = ReadLiteral("null", target, ZqJsonType::kNull);
            break;
        case 't':
            read = ReadLiteral("true", target, ZqJsonType::kBoolTrue);
            break;
        default:
            read = ReadNumber(target);
            break;
        }
        if (!read)
            return false;
        SkipSpace();
        return true;
    }

private:
    bool AtEnd() const { return fPosition >= fCount; }
    uint32 Peek() const { return fText[fPosition]; }
    uint32 At(uint64 index) const { return fText[index]; }
    bool PeekIsDigit() const { return !AtEnd() && IsAsciiDigit(Peek()); }

    // The space and every control character count as white space.
    void SkipSpace() {
        while (!AtEnd() && Peek() <= 0x20)
            ++fPosition;
    }

    // Nothing after a literal is examined: "nullx" is null followed by the text x.
    bool ReadLiteral(const char* word, ZqJsonValue& target, ZqJsonType type) {
        const uint64 length = std::char_traits<char>::length(word);
        if (fCount - fPosition < length)
            return false;
        for (uint64 i = 1; i < length; ++i) {
            if (At(fPosition + i) != static_cast<uint8>(word[i]))
                return false;
        }
        fPosition += length;
        target.SetType(type);
        return true;
    }

    bool ReadArray(ZqJsonValue& target, int32 depth) {
        target.SetType(ZqJsonType::kArray);
        ++fPosition;
        SkipSpace();
        if (AtEnd())
            return false;
        if (Peek() == ']') {
            ++fPosition;
            return true;
        }
        for (uint64 index = 0;; ++index) {
            if (!ReadValue(target.Element(index), depth) || AtEnd())
                return false;
            const uint32 separator = Peek();
            ++fPosition;
            if (separator == ']')
                return true;
            if (separator != ',')
                return false;
        }
    }

    // A key that occurs twice reads into the same member: a later scalar replaces the
    // earlier value, a later object or array merges into one of the same kind.
    bool ReadObject(ZqJsonValue& target, int32 depth) {
        target.SetType(ZqJsonType::kObject);
        ++fPosition;
        SkipSpace();
        if (AtEnd())
            return false;
        if (Peek() == '}') {
            ++fPosition;
            return true;
        }
        ZqJsonMemberIndex members(target);
        std::string key;
        for (;;) {
            if (AtEnd() || Peek() != '"')
                return false;
            uint64 start = 0;
            uint64 end = 0;
            bool escaped = false;
            if (!ScanString(start, end, escaped) || escaped)
                return false;
            key.clear();
            AppendKey(key, start, end);
            SkipSpace();
            if (AtEnd() || Peek() != ':')
                return false;
            ++fPosition;
            if (!ReadValue(members.Member(key), depth) || AtEnd())
                return false;
            const uint32 separator = Peek();
            ++fPosition;
            if (separator == '}')
                return true;
            if (separator != ',')
                return false;
            SkipSpace();
        }
    }

    // From the opening quote to just after the closing one. The text between the quotes is
    // [start, end); escaped tells whether it holds a backslash.
    bool ScanString(uint64& start, uint64& end, bool& escaped) {
        start = ++fPosition;
        for (; !AtEnd(); ++fPosition) {
            const uint32 unit = Peek();
            if (unit == '"') {
                end = fPosition++;
                return true;
            }
            if (unit < 0x20)
                return false;
            if constexpr (sizeof(Unit) == 1) {
                // Bytes that never occur in UTF-8; longer sequences are not examined further.
                if (unit == 0xC0 || unit == 0xC1 || unit > 0xF4)
                    return false;
            } else {
                if (IsLowSurrogate(unit))
                    return false;
                if (IsHighSurrogate(unit)) {
                    if (fPosition + 1 >= fCount || !IsLowSurrogate(At(fPosition + 1)))
                        return false;
                    ++fPosition;
                }
            }
            if (unit == '\\') {
                escaped = true;
                // The escaped unit, and for \u the four digits, must lie before the end.
                if (fPosition + 1 >= fCount)
                    return false;
                if (At(fPosition + 1) == 'u') {
                    if (fCount - (fPosition + 2) < 4)
                        return false;
                    fPosition += 4;
                }
                ++fPosition;
            }
        }
        return false;
    }

    void AppendKey(std::string& key, uint64 start, uint64 end) const {
        if constexpr (sizeof(Unit) == 1)
            key.append(reinterpret_cast<const char*>(fText + start), end - start);
        else
            AppendJsonUTF16(key, fText + start, end - start);
    }

    bool ReadString(ZqJsonValue& target) {
        uint64 start = 0;
        uint64 end = 0;
        bool escaped = false;
        if (!ScanString(start, end, escaped))
            return false;
        if (!escaped) {
            if constexpr (sizeof(Unit) == 1)
                target.SetString(reinterpret_cast<const char*>(fText + start),
                                 static_cast<int64>(end - start));
            else
                target.SetStringUTF16(fText + start, static_cast<int64>(end - start));
            return true;
        }
        std::string text;
        text.reserve(sizeof(Unit) == 1 ? end - start : 3 * (end - start));
        for (uint64 i = start; i < end;) {
            const uint32 unit = At(i);
            if (unit == '\\') {
                if (!DecodeEscape(text, i))
                    return false;
                continue;
            }
            if constexpr (sizeof(Unit) == 1) {
                text += static_cast<char>(unit);
                ++i;
            } else {
                uint32 codePoint = unit;
                ++i;
                if (IsHighSurrogate(unit))
                    codePoint = CombineSurrogates(unit, At(i++));  // the scan checked the pair
                AppendJsonCodePoint(text, IsNoncharacter(codePoint) ? 0xFFFD : codePoint);
            }
        }
        target.SetString(text.data(), static_cast<int64>(text.size()));
        return true;
    }

    // Four hexadecimal digits from the index; any other digit makes the unit 0xFFFF.
    uint32 ReadHexUnit(uint64 index) const {
        uint32 unit = 0;
        for (uint64 i = index; i < index + 4; ++i) {
            const int32 digit = HexDigitValue(At(i));
            if (digit < 0)
                return 0xFFFF;
            unit = unit << 4 | static_cast<uint32>(digit);
        }
        return unit;
    }

    // The escape at the index (a backslash), decoded; the index moves past it.
    bool DecodeEscape(std::string& text, uint64& index) const {
        const uint32 letter = At(index + 1);
        switch (letter) {
        case '"':
        case '/':
        case '\\':
            text += static_cast<char>(letter);
            break;
        case 'b':
            text += '\b';
            break;
        case 'f':
            text += '\f';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'u': {
            uint32 codePoint = ReadHexUnit(index + 2);
            // A high surrogate takes a following \u escape with it when that one is a low
            // surrogate; otherwise it stands alone and the next escape is read by itself.
            if (IsHighSurrogate(codePoint) && index + 12 <= fCount && At(index + 6) == '\\' &&
                At(index + 7) == 'u') {
                const uint32 low = ReadHexUnit(index + 8);
                if (IsLowSurrogate(low)) {
                    codePoint = CombineSurrogates(codePoint, low);
                    index += 6;
                }
            }
            AppendJsonCodePoint(text, codePoint);
            index += 6;
            return true;
        }
        default:
            return false;
        }
        index += 2;
        return true;
    }

    // '-'? ('0' | [1-9][0-9]*) ('.' [0-9]+)? ([eE] [+-]? [0-9]+)?; integers stay integers.
    bool ReadNumber(ZqJsonValue& target) {
        const uint64 start = fPosition;
        const bool negative = Peek() == '-';
        if (negative)
            ++fPosition;
        if (!PeekIsDigit())
            return false;
        uint64 accumulator = 0;
        int64 integerDigits = 0;
        if (Peek() == '0') {
            ++fPosition;
        } else {
            for (; PeekIsDigit(); ++fPosition, ++integerDigits)
                accumulator = Accumulate(accumulator, Peek());
        }
        bool isDouble = false;
        int64 leadingFractionZeros = 0;
        if (!AtEnd() && Peek() == '.') {
            isDouble = true;
            ++fPosition;
            if (!PeekIsDigit())
                return false;
            bool leading = true;
            for (; PeekIsDigit(); ++fPosition) {
                leading = leading && Peek() == '0';
                leadingFractionZeros += leading ? 1 : 0;
            }
        }
        int64 exponent = 0;
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            isDouble = true;
            ++fPosition;
            const bool negativeExponent = !AtEnd() && Peek() == '-';
            if (!AtEnd() && (Peek() == '-' || Peek() == '+'))
                ++fPosition;
            if (!PeekIsDigit())
                return false;
            for (; PeekIsDigit(); ++fPosition)
                exponent = exponent < 32767 ? exponent * 10 + (Peek() - '0') : 32767;
            if (negativeExponent)
                exponent = -exponent;
        }
        if (!isDouble) {
            if (accumulator < (1ull << 63))
                target.SetInt64(negative ? -static_cast<int64>(accumulator)
                                         : static_cast<int64>(accumulator));
            else if (negative)
                target.SetInt64(std::numeric_limits<int64>::min());
            else
                target.SetUInt64(accumulator);
            return true;
        }
        // Above the largest double the value is that largest double; below the smallest it is 0.
        const int64 magnitude = (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent;
        target.SetDouble(ConvertDouble(start, negative, magnitude > 0));
        return true;
    }

    static uint64 Accumulate(uint64 accumulator, uint32 digit) {
        if (accumulator >= kSaturationThreshold)
            return std::numeric_limits<uint64>::max();
        return accumulator * 10 + (digit - '0');
    }

    // Correctly rounded and independent of the process locale.
    double ConvertDouble(uint64 start, bool negative, bool tooLarge) const {
        std::string token(fPosition - start, '\0');
        for (uint64 i = start; i < fPosition; ++i)
            token[i - start] = static_cast<char>(At(i));
        double value = 0;
        const std::from_chars_result result =
            std::from_chars(token.data(), token.data() + token.size(), value);
        if (result.ec != std::errc::result_out_of_range)
            return value;
        const double limit = tooLarge ? std::numeric_limits<double>::max() : 0.0;
        return negative ? -limit : limit;
    }

    const Unit* fText;
    uint64 fCount;
    uint64 fPosition = 0;
};

}  // namespace

bool ZqJsonValue::Parse(const char* text, uint64 length) {
    return JsonReader<uint8>(reinterpret_cast<const uint8*>(text), length).ReadValue(*this, 0);
}

bool ZqJsonValue::ParseUTF16(const UTF16TextChar* text, uint64 count) {
    return JsonReader<UTF16TextChar>(text, count).ReadValue(*this, 0);
}
