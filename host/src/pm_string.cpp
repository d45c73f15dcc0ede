/*
 * Holds the text of PMString and WideString as UTF-16 units and converts it from and to UTF-8
 * through ICU. Both classes use the same helpers for appending and converting; PMString also
 * carries a translatable flag, which a WideString made from it drops. Null text, or a count of
 * zero or less, gives an empty string.
 */
#include "host/pm_string.h"

#include <unicode/unistr.h>

#include <cstring>
#include <utility>

namespace {

void AppendCodePoint(std::u16string& units, UTF32TextChar codePoint) {
    if (codePoint > 0xFFFF) {
        // U+1F600 gives the offset F600, whose upper bits, 3D, make D83D and whose lower ten, 200,
        // make DE00.
        const char32_t offset = codePoint - 0x10000;
        units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        return;
    }
    units.push_back(static_cast<char16_t>(codePoint));
}

std::string ToUTF8(std::u16string_view units) {
    std::string text;
    icu::UnicodeString(false, units.data(), static_cast<int32_t>(units.size())).toUTF8String(text);
    return text;
}

std::u16string FromUTF8(const char* text) {
    if (!text)
        return {};
    const icu::UnicodeString decoded = icu::UnicodeString::fromUTF8(text);
    return std::u16string(decoded.getBuffer(), static_cast<std::size_t>(decoded.length()));
}

}  // namespace

PMString::PMString(const UTF16TextChar* units, int32 count) {
    if (units && count > 0)
        fUnits.assign(units, static_cast<std::size_t>(count));
}

PMString::PMString(const char* text, TranslateDuringCall) : fUnits(FromUTF8(text)) {}

// Moving leaves the source string valid but with unspecified content, so it is cleared and its
// flag set; a PMString that was moved from is empty and translatable.
PMString::PMString(PMString&& other) noexcept
    : fUnits(std::move(other.fUnits)), fTranslatable(other.fTranslatable) {
    other.fUnits.clear();
    other.fTranslatable = true;
}

PMString& PMString::operator=(PMString&& other) noexcept {
    // Without this test, assigning a string to itself would end with the clear below emptying it.
    if (this == &other)
        return *this;
    fUnits = std::move(other.fUnits);
    fTranslatable = other.fTranslatable;
    other.fUnits.clear();
    other.fTranslatable = true;
    return *this;
}

// Replaces the text alone; the translatable flag stays as it was.
void PMString::SetXString(const UTF16TextChar* units, int32 count) {
    fUnits.clear();
    if (units && count > 0)
        fUnits.assign(units, static_cast<std::size_t>(count));
}

void PMString::AppendW(UTF32TextChar codePoint) { AppendCodePoint(fUnits, codePoint); }

std::string PMString::GetUTF8String() const { return ToUTF8(fUnits); }

WideString::WideString(const UTF16TextChar* units, int32 count) {
    if (units && count > 0)
        fUnits.assign(units, static_cast<std::size_t>(count));
}

WideString::WideString(const PMString& text) : fUnits(text.View()) {}

// Counts code points rather than units: a letter followed by a surrogate pair is three units and
// counts 2. A surrogate without its partner counts as one.
int32 WideString::CharCount() const {
    int32 count = 0;
    for (std::size_t i = 0; i < fUnits.size(); ++i, ++count) {
        const bool pair = (fUnits[i] & 0xFC00) == 0xD800 && i + 1 < fUnits.size() &&
                          (fUnits[i + 1] & 0xFC00) == 0xDC00;
        if (pair)
            ++i;
    }
    return count;
}

void WideString::Append(UTF32TextChar codePoint) { AppendCodePoint(fUnits, codePoint); }

std::string WideString::GetUTF8String() const { return ToUTF8(fUnits); }
