/*
 * Turns the attribute strings of font elements into typed values and stores them in a font record.
 * ApplyFontProperty takes one child element at a time, picks the field by the element's name and
 * hands the text to a small reader; ReadColor does the same for the several ways a colour can be
 * stated. The number and colour-code readers answer unusable text with an empty optional, and no
 * state is kept between calls.
 */
#include "font_properties.h"

#include "foundation/ascii.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// "AARRGGBB", or "RRGGBB" as an opaque colour.
std::optional<ZqRGBColor> ReadARGB(std::string_view text) {
    if (text.size() != 8 && text.size() != 6)
        return std::nullopt;
    // Held as alpha, red, green, blue, with alpha preset to opaque. Six digits start filling at
    // index 1 and leave it alone: "FF8000" gives 255, 255, 128, 0.
    uint8 bytes[4] = {255, 0, 0, 0};
    const std::size_t first = text.size() == 8 ? 0 : 1;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[first + i / 2] = static_cast<uint8>(high * 16 + low);
    }
    return ZqRGBColor{bytes[1], bytes[2], bytes[3], bytes[0]};
}

ZqUnderline ReadUnderline(const char* value) {
    // An underline element without a value still asks for a line, so null gives a single one.
    if (!value)
        return ZqUnderline::kSingle;
    const std::string_view style(value);
    if (style == "none")
        return ZqUnderline::kNone;
    if (style == "double")
        return ZqUnderline::kDouble;
    if (style == "singleAccounting")
        return ZqUnderline::kSingleAccounting;
    if (style == "doubleAccounting")
        return ZqUnderline::kDoubleAccounting;
    return ZqUnderline::kSingle;
}

// A number of at most 15 digits with an optional sign and decimal point, as sheets mostly state
// them: its digits make an integer below 2^53 and its decimals a power of ten up to 10^15, both
// exact as doubles, so one division rounds the quotient correctly, as a full reading would.
// False for any other text, which the full reading takes.
bool ReadShortDecimal(std::string_view text, double& result) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > 16)
        return false;
    // The loop can take in 16 digits before their count is checked below, which still fits 64
    // bits. "-12.50" gathers 1250 with two decimals and gives -12.5.
    uint64 digits = 0;
    std::size_t point = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A point in first place, or a second one, falls through to the digit test and fails, so
        // ".5" goes to the full reading.
        if (c == '.' && point == std::string_view::npos && i > 0) {
            point = i;
            continue;
        }
        if (!IsAsciiDigit(c))
            return false;
        digits = digits * 10 + static_cast<uint64>(c - '0');
    }
    const std::size_t decimals = point == std::string_view::npos ? 0 : text.size() - point - 1;
    if (point != std::string_view::npos && decimals == 0)
        return false;
    if (text.size() - (point == std::string_view::npos ? 0 : 1) > 15)
        return false;
    result = static_cast<double>(digits) / kPowersOfTen[decimals];
    if (negative)
        result = -result;
    return true;
}

}  // namespace

bool ReadBoolean(const char* value, bool absent) {
    if (!value)
        return absent;
    const std::string_view text(value);
    return text != "0" && text != "false";
}

std::optional<uint32> ReadUnsigned(const char* value) {
    if (!value)
        return std::nullopt;
    return ReadUnsigned(std::string_view(value));
}

std::optional<uint32> ReadUnsigned(std::string_view value) {
    const char* end = value.data() + value.size();
    uint32 result = 0;
    const auto [stop, error] = std::from_chars(value.data(), end, result);
    // from_chars stops at the first character it cannot use, so "12px" would pass as 12 if the end
    // were not compared. A sign or a value past 32 bits fails too.
    if (error != std::errc() || stop != end || value.empty())
        return std::nullopt;
    return result;
}

std::optional<double> ReadDouble(std::string_view value) {
    double result = 0;
    if (ReadShortDecimal(value, result))
        return result;
    const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    // from_chars also reads "inf" and "nan", which the finite test turns away.
    if (error != std::errc() || stop != value.data() + value.size() || value.empty() ||
        !std::isfinite(result))
        return std::nullopt;
    return result;
}

ZqWorkbookColor ReadColor(const XmlAttributes& attributes) {
    ZqWorkbookColor color;
    // Read first because the branches below return early, and a tint can go with any of them.
    if (const char* tint = attributes.Find("tint"))
        color.tint = ReadDouble(tint);
    if (ReadBoolean(attributes.Find("auto"), false)) {
        color.automatic = true;
        return color;
    }
    // A theme or index that is no number falls through to the next way of stating the colour, so
    // the order here is also the priority.
    if (const std::optional<uint32> theme = ReadUnsigned(attributes.Find("theme"))) {
        color.kind = ZqWorkbookColor::kTheme;
        color.index = *theme;
        return color;
    }
    if (const std::optional<uint32> indexed = ReadUnsigned(attributes.Find("indexed"))) {
        color.index = *indexed;
        return color;
    }
    if (const char* rgb = attributes.Find("rgb")) {
        if (const std::optional<ZqRGBColor> value = ReadARGB(rgb)) {
            color.kind = ZqWorkbookColor::kRGB;
            color.rgb = *value;
        }
    }
    return color;
}

void ApplyFontProperty(ZqWorkbookFont& font, std::string_view local, const XmlAttributes& attributes) {
    const char* value = attributes.Find("val");
    if (local == "name" || local == "rFont") {
        if (value)
            font.name = value;
    } else if (local == "sz") {
        if (value)
            font.size = ReadDouble(value);
    } else if (local == "b") {
        font.bold = ReadBoolean(value, true);
    } else if (local == "i") {
        font.italic = ReadBoolean(value, true);
    } else if (local == "strike") {
        font.strikeThrough = ReadBoolean(value, true);
    } else if (local == "u") {
        font.underline = ReadUnderline(value);
    } else if (local == "vertAlign") {
        const std::string_view position = value ? value : "";
        // Both flags are set each time, so at most one is true afterwards and any other position
        // clears the two.
        font.superscript = position == "superscript";
        font.subscript = position == "subscript";
    } else if (local == "color") {
        font.color = ReadColor(attributes);
    }
}
