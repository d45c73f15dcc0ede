/*
 * Implements UTF-16 strings: building them from UTF-8 or raw units, translating, comparing through
 * ICU, and converting to and from decimal numbers. A translatable string is its own key: its units
 * are looked up in the installed table first, then in the plug-ins' key tables, and the flag is
 * cleared so that the result is not translated again. Because the text is held in UTF-16 units,
 * counting characters has to treat a surrogate pair as one.
 */
#include "host/pm_string.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <map>

#include "host/resources.h"
#include "host/string_utils.h"
#include "host/testing/translations.h"
#include "utf_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

std::map<std::u16string, std::u16string, std::less<>>& Translations() {
    static std::map<std::u16string, std::u16string, std::less<>> table;
    return table;
}

// The translation of a key in the key tables of the loaded plug-ins, in load order.
bool FindPlugInTranslation(const std::string& key, std::string& text) {
    // The first table that has the key wins, so an earlier loaded plug-in hides the same key in a
    // later one.
    for (const PluginID plugin : host::LoadedResourcePlugIns()) {
        for (const CompiledResource& table : host::FindPlugInResources(plugin, kKeyTableResourceType)) {
            if (host::FindKeyTableText({table.bytes, table.size}, key, text))
                return true;
        }
    }
    return false;
}

}  // namespace

namespace host::testing {

void InstallTranslation(std::u16string_view key, std::u16string_view text) {
    Translations()[std::u16string(key)] = std::u16string(text);
}

void ClearTranslations() { Translations().clear(); }

}  // namespace host::testing

PMString::PMString(const UTF16TextChar* units, int32 count) {
    // Null units or a count of zero or less give an empty string.
    if (units && count > 0)
        fUnits.assign(units, static_cast<std::size_t>(count));
}

PMString::PMString(const char* text, TranslateDuringCall when)
    : fUnits(text ? host::UTF16FromUTF8(text) : std::u16string()) {
    if (when == kTranslateDuringCall)
        Translate();
}

PMString::PMString(PMString&& other) noexcept
    : fUnits(std::move(other.fUnits)),
      fTranslatable(other.fTranslatable),
      fKey(std::move(other.fKey)),
      fScript(other.fScript) {
    // A moved-from std::u16string is valid but its content is unspecified, so the source is reset
    // explicitly to an empty, translatable string.
    other.fUnits.clear();
    other.fTranslatable = true;
    other.fKey.clear();
    other.fScript = 0;
}

PMString& PMString::operator=(PMString&& other) noexcept {
    // Without this test, moving a string onto itself would end in the resets below and lose the
    // text.
    if (this == &other)
        return *this;
    fUnits = std::move(other.fUnits);
    fTranslatable = other.fTranslatable;
    fKey = std::move(other.fKey);
    fScript = other.fScript;
    other.fUnits.clear();
    other.fTranslatable = true;
    other.fKey.clear();
    other.fScript = 0;
    return *this;
}

void PMString::SetXString(const UTF16TextChar* units, int32 count) {
    // Clearing first makes null units or a count of zero or less leave an empty text. The key and
    // the translatable flag are kept.
    fUnits.clear();
    if (units && count > 0)
        fUnits.assign(units, static_cast<std::size_t>(count));
}

void PMString::Translate() {
    if (!fTranslatable)
        return;
    // The key is stored before the lookup replaces the units, and also when no translation is
    // found; the text then stays equal to the key.
    fKey = fUnits;
    if (const auto entry = Translations().find(fUnits); entry != Translations().end())
        fUnits = entry->second;
    else if (std::string text; FindPlugInTranslation(GetUTF8String(), text))
        fUnits = host::UTF16FromUTF8(text);
    // Cleared whether or not a translation was found, so a second call returns at once instead of
    // using the translated text as a key.
    fTranslatable = false;
}

std::string PMString::GetKey() const { return WideString(fKey).GetUTF8String(); }

int32 PMString::Compare(bool16 caseSensitive, const PMString& other) const {
    const auto* a = reinterpret_cast<const UChar*>(fUnits.data());
    const auto* b = reinterpret_cast<const UChar*>(other.fUnits.data());
    const auto lengthA = static_cast<int32_t>(fUnits.size());
    const auto lengthB = static_cast<int32_t>(other.fUnits.size());
    int32_t order = 0;
    if (caseSensitive) {
        // The last argument asks for code point order. U+10000 then sorts after U+FF5E, although
        // its first unit, 0xD800, is smaller than 0xFF5E.
        order = u_strCompare(a, lengthA, b, lengthB, true);
    } else {
        UErrorCode status = U_ZERO_ERROR;
        order = u_strCaseCompare(a, lengthA, b, lengthB, U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER,
                                 &status);
    }
    // ICU promises only the sign of the result, so it is reduced to -1, 0 or 1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool16 PMString::IsEqual(const PMString& other, bool16 caseSensitive, bool16) const {
    return Compare(caseSensitive, other) == 0 ? kTrue : kFalse;
}

void PMString::AppendW(UTF32TextChar codePoint) { host::AppendUTF16(fUnits, codePoint); }

void PMString::AsNumber(double value, int32 precision, bool16 round, bool16 dropZeros) {
    precision = std::clamp(precision, 0, 15);
    if (!std::isfinite(value)) {
        fUnits = host::UTF16FromUTF8(std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf");
        return;
    }
    // The shortest decimal form that reads back as the value, rounded as written: 2.675 to two
    // decimals is 2.68, whatever binary noise the value carries.
    char buffer[400];
    // In fixed form the largest double has 309 digits and the smallest takes 326 characters, so
    // the buffer holds any finite value. The sign is left out here and put back at the end.
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::fixed);
    std::string digits(buffer, written.ptr);
    std::size_t point = digits.find('.');
    if (point == std::string::npos) {
        point = digits.size();
        digits += '.';
    }
    // The padding guarantees that the digit after the last kept one exists, even for a whole
    // number. For 2.675 at precision 2 the digits are "2.675000" with the point at 1: index 4
    // holds the 5 that rounds up, and the cut leaves "2.67".
    digits.append(static_cast<std::size_t>(precision) + 1, '0');
    const bool up = round && digits[point + 1 + static_cast<std::size_t>(precision)] >= '5';
    digits.resize(point + 1 + static_cast<std::size_t>(precision));
    if (up) {
        std::size_t at = digits.size();
        // Carries from the right, stepping over the point: 9.995 at precision 2 is cut to "9.99",
        // each 9 turns to 0, and a 1 put in front gives "10.00".
        while (at > 0) {
            --at;
            if (digits[at] == '.')
                continue;
            if (digits[at] != '9') {
                ++digits[at];
                break;
            }
            digits[at] = '0';
            if (at == 0)
                digits.insert(digits.begin(), '1');
        }
    }
    // At precision 0 the cut leaves a bare point at the end, as in "3.".
    if (digits.back() == '.')
        digits.pop_back();
    if (!dropZeros && precision > 0 && digits.find('.') == std::string::npos)
        digits += '.' + std::string(static_cast<std::size_t>(precision), '0');
    // Zeros are stripped only when there is a point; without that condition "100" would shrink to
    // "1".
    if (dropZeros && digits.find('.') != std::string::npos) {
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    // A negative value that rounds to zero loses its sign: -0.001 at precision 2 gives "0.00".
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    fUnits = host::UTF16FromUTF8((value < 0 && !zero) ? "-" + digits : digits);
}

std::string PMString::GetUTF8String() const { return host::UTF8FromUTF16(fUnits); }

WideString::WideString(const UTF16TextChar* units, int32 count) {
    if (units && count > 0)
        fUnits.assign(units, static_cast<std::size_t>(count));
}

WideString::WideString(const PMString& text) : fUnits(text.View()) {}

int32 WideString::CharCount() const {
    int32 count = 0;
    for (std::size_t i = 0; i < fUnits.size(); ++i, ++count) {
        // A pair moves the index by two units but the count by one; an unpaired surrogate counts
        // as one character.
        if (host::IsSurrogatePairAt(fUnits, i))
            ++i;
    }
    return count;
}

void WideString::Append(UTF32TextChar codePoint) { host::AppendUTF16(fUnits, codePoint); }

std::string WideString::GetUTF8String() const { return host::UTF8FromUTF16(fUnits); }

int32 PMString::GetAsNumber(int32* error) const {
    // ReadNumber allows blanks around the number; a number here is the sign and digits alone.
    const std::u16string_view units = View();
    // Starts as a failure, so an empty text or one with a blank at either end reports error 1 and
    // value 0 without being read.
    int32 readError = StringUtils::kNotANumber;
    int32 value = 0;
    if (!units.empty() && units.front() != u' ' && units.back() != u' ')
        value = StringUtils::ReadNumber(*this, &readError);
    if (error)
        *error = readError == StringUtils::kNumberRead ? 0 : 1;
    return readError == StringUtils::kNumberRead ? value : 0;
}
