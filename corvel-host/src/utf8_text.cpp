#include "host_program/utf8_text.h"

#include <unicode/unistr.h>

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace host_program {

namespace {

// The units are written a piece at a time into a buffer on the stack, which is then appended:
// the string grows by what was written and is never filled first. A unit takes at most three
// bytes (a pair four for its two units).
constexpr std::size_t kPieceUnits = 1024;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Writes the ASCII units at the start of `units` as bytes to `to`, sixteen at a time while all
// sixteen are ASCII; answers how many it wrote.
std::size_t NarrowAsciiRun(const char16_t* units, std::size_t count, char* to) {
    std::size_t n = 0;
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; n + 16 <= count; n += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + n));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + n + 8));
        const __m128i wide = _mm_and_si128(_mm_or_si128(first, second), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(wide, _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n), _mm_packus_epi16(first, second));
    }
#endif
    for (; n < count && units[n] < 0x80; ++n)
        to[n] = static_cast<char>(units[n]);
    return n;
}

// The UTF-8 of the units (which end with no high surrogate whose pair follows them) into `to`;
// answers the bytes written.
std::size_t WriteUtf8(const char16_t* units, std::size_t count, char* to) {
    char* const start = to;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t ascii = NarrowAsciiRun(units + n, count - n, to);
        to += ascii;
        n += ascii;
        if (n == count)
            break;
        uint32_t c = units[n];
        if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | c >> 6);
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        if (IsHighSurrogate(static_cast<char16_t>(c)) && n + 1 < count && units[n + 1] >= 0xDC00 &&
            units[n + 1] <= 0xDFFF) {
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
    return static_cast<std::size_t>(to - start);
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
    char piece[kPieceUnits * 3];
    while (!units.empty()) {
        std::size_t count = std::min(units.size(), kPieceUnits);
        // A pair is not parted between pieces: its high half goes with the next piece.
        if (count < units.size() && IsHighSurrogate(units[count - 1]))
            --count;
        out.append(piece, WriteUtf8(units.data(), count, piece));
        units.remove_prefix(count);
    }
}

}  // namespace host_program
