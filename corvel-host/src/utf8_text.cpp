#include "host_program/utf8_text.h"

#include <unicode/unistr.h>

namespace host_program {

std::u16string Utf16Of(std::string_view utf8) {
    const icu::UnicodeString units =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return std::u16string(reinterpret_cast<const char16_t*>(units.getBuffer()), units.length());
}

std::string Utf8Of(std::u16string_view units) {
    std::string out;
    icu::UnicodeString(false, units.data(), static_cast<int32_t>(units.size())).toUTF8String(out);
    return out;
}

}  // namespace host_program
