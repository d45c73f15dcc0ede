#include "host_program/utf8_text.h"

#include <unicode/unistr.h>

namespace host_program {

namespace {

bool IsAscii8(const char16_t* units) {
    uint32_t any = 0;
    for (std::size_t k = 0; k < 8; ++k)
        any |= units[k];
    return any < 0x80;
}

}  // namespace

std::u16string Utf16Of(std::string_view utf8) {
    const icu::UnicodeString units =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return std::u16string(reinterpret_cast<const char16_t*>(units.getBuffer()), units.length());
}

std::string Utf8Of(std::u16string_view units) {
    std::string out;
    AppendUtf8Of(out, units);
    return out;
}

void AppendUtf8Of(std::string& out, std::u16string_view units) {
    // Stories are mostly ASCII: each unit is a byte, and the string grows once a call.
    const std::size_t before = out.size();
    out.resize(before + units.size() * 3);
    char* to = out.data() + before;
    for (std::size_t n = 0; n < units.size(); ++n) {
        // Eight ASCII units at a time: the test and the narrowing have no branch per unit.
        while (n + 8 <= units.size() && IsAscii8(units.data() + n)) {
            for (std::size_t k = 0; k < 8; ++k)
                to[k] = static_cast<char>(units[n + k]);
            to += 8;
            n += 8;
        }
        if (n == units.size())
            break;
        uint32_t c = units[n];
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | c >> 6);
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && n + 1 < units.size() && units[n + 1] >= 0xDC00 && units[n + 1] <= 0xDFFF) {
            // A pair takes four bytes for its two units: within the three a unit was given.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++n] - 0xDC00);
            *to++ = static_cast<char>(0xF0 | c >> 18);
            *to++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
            *to++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        *to++ = static_cast<char>(0xE0 | c >> 12);
        *to++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace host_program
