/*
 * Fills numbered placeholders in a string, reads a 32-bit number out of text and gives text a
 * nominal size, all over the UTF-16 units that View returns. The functions share no state.
 * ReadNumber tells failure through a code, which a caller may decline by passing null.
 */
#include "host/string_utils.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace StringUtils {

void ReplaceStringParameters(PMString* text, const PMString& p1, const PMString& p2, const PMString& p3,
                             const PMString& p4, const PMString& p5, const PMString& p6, const PMString& p7) {
    if (!text)
        return;
    const PMString* parameters[] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7};
    const std::u16string_view source = text->View();
    std::u16string result;
    // One pass over the old text fills a separate result, so a ^2 inside an inserted parameter
    // stays as it is. With p1 "A", "^1 ^8 ^" becomes "A ^8 ^".
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == u'^' && i + 1 < source.size() && source[i + 1] >= u'1' && source[i + 1] <= u'7') {
            result += parameters[source[i + 1] - u'1']->View();
            ++i;
        } else {
            result += source[i];
        }
    }
    const bool16 translatable = text->GetTranslatable();
    text->SetXString(result.data(), static_cast<int32>(result.size()));
    text->SetTranslatable(translatable);
}

int32 ReadNumber(const PMString& text, int32* error) {
    auto answer = [error](int32 code, int32 value) {
        if (error)
            *error = code;
        return value;
    };
    const std::u16string_view units = text.View();
    std::size_t at = 0, end = units.size();
    while (at < end && units[at] == u' ')
        ++at;
    while (end > at && units[end - 1] == u' ')
        --end;
    const bool negative = at < end && units[at] == u'-';
    if (at < end && (units[at] == u'-' || units[at] == u'+'))
        ++at;
    if (at == end)
        return answer(kNotANumber, 0);
    // Digits beyond 32 bits only keep the value out of range.
    constexpr int64 kBeyond = int64{1} << 32;
    int64 value = 0;
    for (; at < end; ++at) {
        if (units[at] < u'0' || units[at] > u'9')
            return answer(kNotANumber, 0);
        // The cap keeps value * 10 within int64 however long the text is, and the loop goes on so
        // that a later non-digit still answers kNotANumber.
        value = std::min(value * 10 + (units[at] - u'0'), kBeyond);
    }
    if (negative)
        value = -value;
    // Compared in 64 bits and after the sign is applied, so "-2147483648" is read while
    // "2147483648" is out of range.
    if (value > INT32_MAX || value < INT32_MIN)
        return answer(kNumberOutOfRange, negative ? INT32_MIN : INT32_MAX);
    return answer(kNumberRead, static_cast<int32>(value));
}

PMPoint PMMeasureString(const PMString& text, const IPMFont*) {
    constexpr PMReal kUnitWidth = 7.0;
    constexpr PMReal kLineHeight = 12.0;
    // "abc" measures 21 by 12; a surrogate pair counts as two units.
    return {kUnitWidth * static_cast<PMReal>(text.View().size()), kLineHeight};
}

}  // namespace StringUtils
