// The host's Mac Roman translator, over ICU's converter.

#include "host/unicode_translator.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "utf_text.h"

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Each call opens a converter of its own, so no conversion state passes from one text to the next.
// The answer is null where ICU cannot open the converter, which the methods test before using it.
Converter OpenMacRoman() {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open("macintosh", &status));
    if (U_FAILURE(status))
        return nullptr;
    // ICU's default callback writes this '?' for a character Mac Roman lacks, so one such
    // character does not fail the whole text.
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    return converter;
}

}  // namespace

// The one translator, made on the first call; callers share it and do not delete it.
CTUnicodeTranslator* CTUnicodeTranslator::Instance() {
    static CTUnicodeTranslator translator;
    return &translator;
}

// Returns the number of bytes written, with no terminator added; 0 stands for unusable arguments
// and for a failed conversion alike.
int32 CTUnicodeTranslator::TextCharToChar(const UTF16TextChar* units, int32 count, char* bytes,
                                          int32 capacity) const {
    Converter converter = OpenMacRoman();
    if (!converter || !units || !bytes || count <= 0 || capacity <= 0)
        return 0;
    // Every unit, or surrogate pair, becomes at most one byte.
    std::string converted(static_cast<std::size_t>(count) + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    // Converted into a buffer of its own because ICU reports an error when the target is too
    // small, while the caller is to get the part that fits. Five letters with a capacity of 3 give
    // the first 3 bytes.
    const int32_t length =
        ucnv_fromUChars(converter.get(), converted.data(), static_cast<int32_t>(converted.size()),
                        reinterpret_cast<const UChar*>(units), count, &status);
    if (U_FAILURE(status))
        return 0;
    const int32 written = std::min(static_cast<int32>(length), capacity);
    std::memcpy(bytes, converted.data(), static_cast<std::size_t>(written));
    return written;
}

int32 CTUnicodeTranslator::CharToTextChar(const char* bytes, int32 count, UTF16TextChar* units,
                                          int32 capacity) const {
    Converter converter = OpenMacRoman();
    if (!converter || !bytes || !units || count <= 0 || capacity <= 0)
        return 0;
    // A Mac Roman byte becomes one unit, 0x8E for instance U+00E9, so count units hold the text
    // and the extra one takes the terminator ICU adds.
    std::u16string converted(static_cast<std::size_t>(count) + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(converted.data()),
                                         static_cast<int32_t>(converted.size()), bytes, count, &status);
    if (U_FAILURE(status))
        return 0;
    const int32 written = std::min(static_cast<int32>(length), capacity);
    std::copy_n(converted.data(), written, units);
    return written;
}

// Tells whether the character has a Mac Roman byte of its own. byte may be null when only the
// answer is wanted, and it is left untouched on kFalse.
bool16 CTUnicodeTranslator::TextCharToChar_Exact(UTF32TextChar character, char* byte) const {
    Converter converter = OpenMacRoman();
    if (!converter || !host::IsScalarValue(character))
        return kFalse;
    UErrorCode status = U_ZERO_ERROR;
    // A character the set lacks stops the conversion instead of becoming '?'.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string units;
    host::AppendUTF16(units, character);
    char converted[4];
    const int32_t length = ucnv_fromUChars(converter.get(), converted, static_cast<int32_t>(sizeof converted),
                                           units.data(), static_cast<int32_t>(units.size()), &status);
    // ICU calls return at once when handed a failed status, so this one test also covers setting
    // the callback. A result of any length but 1, even an empty one without an error, is no exact
    // match.
    if (U_FAILURE(status) || length != 1)
        return kFalse;
    if (byte)
        *byte = converted[0];
    return kTrue;
}
