/*
 * Reads one simple cell in a single forward pass, without allocating. A byte table built at
 * compile time tells which characters may stand in attributes and values; on any other the
 * function returns false and the caller must ignore what the cell then holds. The views in a
 * filled cell point into the caller's buffer and last only as long as it does.
 */
#include "plain_cell.h"

#include <array>

#include "foundation/ascii.h"

namespace {

// Bits, not exclusive kinds: a letter carries both, so the value loop accepts any nonzero kind.
enum ByteKind : uint8 {
    kOther = 0,
    kValueByte = 1,      // in a <v> text as it stands
    kAttributeByte = 2,  // in an attribute value: an ASCII letter or digit, also a value byte
};

constexpr std::array<uint8, 256> MakeByteKinds() {
    std::array<uint8, 256> kinds{};
    for (int c = 0x20; c < 0x7F; ++c) {
        if (c != '&' && c != '<' && c != ']')
            kinds[c] = kValueByte;
        if (IsAsciiLetter(c) || IsAsciiDigit(c))
            kinds[c] = kValueByte | kAttributeByte;
    }
    return kinds;
}

constexpr std::array<uint8, 256> kByteKinds = MakeByteKinds();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
uint8 KindOf(const char* p) { return kByteKinds[static_cast<unsigned char>(*p)]; }

bool StartsWith(const char* p, const char* end, std::string_view text) {
    return static_cast<std::size_t>(end - p) >= text.size() && std::string_view(p, text.size()) == text;
}

}  // namespace

bool ReadPlainCell(const char* p, const char* end, PlainCell& cell) {
    if (!StartsWith(p, end, "<c"))
        return false;
    p += 2;
    cell.attributeCount = 0;
    cell.hasValue = false;
    cell.value = {};
    // The attributes, each after one space or more.
    for (;;) {
        const char* before = p;
        while (p < end && *p == ' ')
            ++p;
        if (p == before || end - p < 3)
            break;
        const char name = *p;
        // Leaving the loop is no success: the checks below find no tag end at this name and return
        // false.
        if ((name != 'r' && name != 's' && name != 't') || p[1] != '=')
            break;
        // Refusing repeats also keeps the count within the three attribute slots.
        for (uint32 i = 0; i < cell.attributeCount; ++i) {
            if (cell.attributes[i].name == name)
                return false;  // given twice: the scanner's to refuse
        }
        const char quote = p[2];
        if (quote != '"' && quote != '\'')
            return false;
        p += 3;
        const char* start = p;
        while (p < end && (KindOf(p) & kAttributeByte) != 0)
            ++p;
        if (p == end || *p != quote)
            return false;
        cell.attributes[cell.attributeCount++] = {
            name, std::string_view(start, static_cast<std::size_t>(p - start))};
        ++p;
    }
    if (StartsWith(p, end, "/>")) {
        cell.end = p + 2;
        return true;
    }
    if (StartsWith(p, end, "></c>")) {
        cell.end = p + 5;
        return true;
    }
    if (!StartsWith(p, end, "><v>"))
        return false;
    p += 4;
    const char* start = p;
    while (p < end && KindOf(p) != kOther)
        ++p;
    if (!StartsWith(p, end, "</v></c>"))
        return false;
    cell.value = std::string_view(start, static_cast<std::size_t>(p - start));
    // Set for an empty <v></v> too, which tells it from a cell without a value.
    cell.hasValue = true;
    cell.end = p + 8;
    return true;
}
