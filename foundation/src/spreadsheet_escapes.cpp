#include "foundation/spreadsheet_escapes.h"

#include "foundation/ascii.h"
#include "foundation/char_class.h"
#include "foundation/unicode_codec.h"

namespace {

constexpr std::size_t kEscapeLength = 7;  // _xHHHH_

// The value of the escape at the position, or -1 when none starts there.
int32 EscapeValueAt(const std::string& text, std::size_t position) {
    if (text.size() - position < kEscapeLength || text[position] != '_' || text[position + 1] != 'x' ||
        text[position + 6] != '_')
        return -1;
    int32 value = 0;
    for (std::size_t i = position + 2; i < position + 6; ++i) {
        const int32 digit = HexDigitValue(text[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

std::string_view DecodeSpreadsheetEscapes(std::string& utf8) {
    // An escape takes 7 bytes and its replacement at most 3, so the output never overtakes
    // the input.
    std::size_t write = 0;
    for (std::size_t read = 0; read < utf8.size();) {
        const int32 value = EscapeValueAt(utf8, read);
        if (value < 0) {
            utf8[write++] = utf8[read++];
            continue;
        }
        read += kEscapeLength;
        if (IsSurrogate(static_cast<uint32>(value)))
            continue;
        uint8 encoded[4];
        const int32 length = EncodeUTF8(encoded, sizeof encoded, static_cast<UTF32TextChar>(value));
        for (int32 i = 0; i < length; ++i)
            utf8[write++] = static_cast<char>(encoded[i]);
    }
    utf8.resize(write);
    return utf8;
}
