/*
 * Makes PMString values from raw UTF-16 or by taking over another string, and compares two of them
 * without regard to case, with a quick path for plain ASCII.
 */
#include "foundation/pm_string_helpers.h"
#include "foundation/ascii.h"

#include <algorithm>
#include <utility>

PMString MakePMStringFromUTF16(const UTF16TextChar* units, int32 count) {
    PMString text(units, count);
    text.SetTranslatable(kFalse);
    return text;
}

PMString MovePMString(PMString& source) { return PMString(std::move(source)); }

bool PMStringsEqualIgnoringCase(const PMString& a, const PMString& b) {
    const std::u16string_view x = a.View();
    const std::u16string_view y = b.View();
    const auto ascii = [](std::u16string_view text) {
        return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
    };
    // A single unit of 0x80 or more on either side sends the pair to PMString's own comparison.
    if (!ascii(x) || !ascii(y))
        return a.IsEqual(b, kFalse, kFalse) != kFalse;
    // The four-iterator form compares lengths too, so "ab" and "abc" differ.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](char16_t p, char16_t q) { return ToAsciiLower(p) == ToAsciiLower(q); });
}
