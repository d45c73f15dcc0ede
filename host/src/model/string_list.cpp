// Building the bytes of a 'STR#' string list from UTF-8 texts, for the resource compiler and
// for tests. ICU's Mac Roman converter does the mapping; a character it cannot map is refused
// rather than replaced, so a list never holds a text other than the one written.

#include <unicode/ucnv.h>

#include <memory>

#include "host/resources.h"
#include "utf_text.h"

namespace {

constexpr std::size_t kMaxStringBytes = 255;
constexpr std::size_t kMaxStrings = 32767;

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

bool ToMacRoman(UConverter* converter, const std::string& utf8, std::string& macRoman) {
    if (!host::IsWellFormedUTF8(utf8))
        return false;
    const std::u16string units = host::UTF16FromUTF8(utf8);
    // Each character takes one byte, so this is room enough; a longer text is refused later.
    macRoman.assign(units.size() + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, macRoman.data(), static_cast<int32_t>(macRoman.size()),
                                           units.data(), static_cast<int32_t>(units.size()), &status);
    if (U_FAILURE(status))
        return false;
    macRoman.resize(static_cast<std::size_t>(length));
    return true;
}

}  // namespace

namespace host {

bool MakeStringListBytes(const std::vector<std::string>& utf8Texts, std::vector<uint8>& bytes,
                         std::string& error) {
    if (utf8Texts.size() > kMaxStrings) {
        error = "a string list holds at most 32767 strings";
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open("macintosh", &status));
    if (U_FAILURE(status)) {
        error = "the Mac Roman converter is missing";
        return false;
    }
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    bytes.clear();
    bytes.push_back(static_cast<uint8>(utf8Texts.size() >> 8));
    bytes.push_back(static_cast<uint8>(utf8Texts.size() & 0xFF));
    for (const std::string& text : utf8Texts) {
        std::string macRoman;
        if (!ToMacRoman(converter.get(), text, macRoman)) {
            error = "not Mac Roman text: " + text;
            return false;
        }
        if (macRoman.size() > kMaxStringBytes) {
            error = "longer than 255 bytes: " + text;
            return false;
        }
        bytes.push_back(static_cast<uint8>(macRoman.size()));
        bytes.insert(bytes.end(), macRoman.begin(), macRoman.end());
    }
    return true;
}

}  // namespace host
