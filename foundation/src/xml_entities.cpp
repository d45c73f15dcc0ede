// The text operations of ZqXmlScanner: CDATA sections and character references.

#include <cstring>
#include <new>
#include <string_view>

#include "foundation/ascii.h"
#include "foundation/host_strings.h"
#include "foundation/unicode_codec.h"
#include "foundation/xml_scanner.h"

namespace {

constexpr std::string_view kCDATAOpen = "<![CDATA[";
constexpr std::string_view kCDATAClose = "]]>";

std::string_view View(ZqXmlSpan span) {
    return {reinterpret_cast<const char*>(span.data), static_cast<std::size_t>(span.length)};
}

// The code point of a numeric reference's name ("#65", "#x41"); 0 for one that may not stand
// in text or cannot be read (no digits, or too large to read).
UTF32TextChar NumericReference(std::string_view name) {
    // The name must begin with '#', which is passed over unread; AppendReference checks this
    // first.
    std::size_t position = 1;
    uint32 base = 10;
    if (position < name.size() && (name[position] == 'x' || name[position] == 'X')) {
        base = 16;
        ++position;
    }
    uint32 value = 0;
    std::size_t digits = 0;
    for (; position < name.size(); ++position, ++digits) {
        const char c = name[position];
        const int32 digit = base == 16 ? HexDigitValue(c) : IsAsciiDigit(c) ? c - '0' : -1;
        if (digit < 0)
            break;
        // Checked before multiplying, so the value cannot overflow: in base 10, 111411 followed by
        // 1 gives 1114111 (0x10FFFF), while a following 2 lowers the limit to 111410 and is
        // refused.
        if (value > (0x10FFFF - static_cast<uint32>(digit)) / base)
            return 0;  // past the last code point, however it would go on
        value = value * base + static_cast<uint32>(digit);
    }
    if (digits == 0 || IsSurrogate(value) || IsNoncharacter(value))
        return 0;
    return value;
}

void AppendReference(std::string& out, std::string_view name) {
    static constexpr struct {
        std::string_view name;
        char text;
    } kNamed[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& named : kNamed) {
        if (name == named.name) {
            out += named.text;
            return;
        }
    }
    const UTF32TextChar codePoint = !name.empty() && name[0] == '#' ? NumericReference(name) : 0;
    UTF16TextChar units[2];
    const int32 count = codePoint != 0 ? EncodeUTF16(units, 2, codePoint) : 0;
    // Unknown names, unreadable numbers and "#0" all arrive here with a count of 0 and become one
    // '?'.
    if (count == 0) {
        out += '?';
        return;
    }
    // Thrown so that DecodeEntities handles it in the same place as a failed append.
    if (AppendUTF16AsUTF8(out, units, count) != 0)
        throw std::bad_alloc();
}

}  // namespace

bool ZqXmlScanner::IsCDATA(ZqXmlSpan span) {
    const std::string_view text = View(span);
    // The two markers take 9 + 3 bytes, so an empty section of 12 bytes still counts.
    return text.size() > 11 && text.starts_with(kCDATAOpen) && text.ends_with(kCDATAClose);
}

ZqXmlSpan ZqXmlScanner::StripCDATA(ZqXmlSpan span) {
    if (!IsCDATA(span))
        return span;
    // For "<![CDATA[ab]]>", 14 bytes long, this points 9 bytes in with length 2.
    return {span.data + kCDATAOpen.size(), span.length - kCDATAOpen.size() - kCDATAClose.size()};
}

// Appends to out; when memory runs out it returns 12, and out keeps what was already decoded.
int32 ZqXmlScanner::DecodeEntities(std::string& out, ZqXmlSpan span) {
    std::string_view text = View(span);
    try {
        for (;;) {
            const std::size_t ampersand = text.find('&');
            // A '&' pairs with the next ';' however far off: "a & b; c" becomes "a ? c", whereas
            // "a & b" has none and is copied as it stands.
            const std::size_t semicolon =
                ampersand == std::string_view::npos ? ampersand : text.find(';', ampersand);
            if (semicolon == std::string_view::npos) {
                out.append(text);
                return 0;
            }
            out.append(text.substr(0, ampersand));
            AppendReference(out, text.substr(ampersand + 1, semicolon - ampersand - 1));
            // Decoded text is not scanned again, so "&amp;lt;" gives "&lt;" and not '<'.
            text.remove_prefix(semicolon + 1);
        }
    } catch (const std::bad_alloc&) {
        return 12;
    }
}
