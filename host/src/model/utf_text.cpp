/*
 * Converts text between UTF-8 and UTF-16 and checks whether either is well formed, mostly with
 * ICU. The two plain conversions replace what is ill-formed, UTF16FromFileBytes keeps each bad
 * byte as a character of its own, and the two checks let a caller refuse such text beforehand.
 */
#include "utf_text.h"

#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace host {

void AppendUTF16(std::u16string& units, UTF32TextChar codePoint) {
    if (codePoint > 0xFFFF) {
        // U+1F600, for example, becomes D83D DE00.
        units.push_back(static_cast<char16_t>(U16_LEAD(codePoint)));
        units.push_back(static_cast<char16_t>(U16_TRAIL(codePoint)));
    } else {
        units.push_back(static_cast<char16_t>(codePoint));
    }
}

std::string UTF8FromUTF16(std::u16string_view units) {
    std::string bytes;
    // The false says that the units need not end in a terminator; ICU reads them in place, without
    // a copy, for this one expression.
    icu::UnicodeString(false, units.data(), static_cast<int32_t>(units.size())).toUTF8String(bytes);
    return bytes;
}

std::u16string UTF16FromUTF8(std::string_view bytes) {
    const icu::UnicodeString units =
        icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())));
    return std::u16string(units.getBuffer(), static_cast<std::size_t>(units.length()));
}

std::u16string UTF16FromFileBytes(std::string_view bytes) {
    std::u16string units;
    // UTF-16 never takes more units than UTF-8 takes bytes, so one reservation is enough.
    units.reserve(bytes.size());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 codePoint = 0;
        U8_NEXT(data, i, length, codePoint);
        if (codePoint < 0) {
            units.push_back(data[start]);
            // U8_NEXT may have passed several bytes of a broken sequence, so the walk goes back to
            // the one after its start. E2 82 41 gives U+00E2, U+0082 and U+0041.
            i = start + 1;
        } else {
            AppendUTF16(units, static_cast<UTF32TextChar>(codePoint));
        }
    }
    return units;
}

bool IsWellFormedUTF8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        UChar32 codePoint = 0;
        U8_NEXT(data, i, length, codePoint);
        if (codePoint < 0)
            return false;
    }
    return true;
}

bool IsWellFormedUTF16(std::u16string_view units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The extra step passes the low half of a pair, so a surrogate that reaches the next test
        // stands alone.
        if (IsSurrogatePairAt(units, i))
            ++i;
        else if (IsSurrogate(units[i]))
            return false;
    }
    return true;
}

}  // namespace host
