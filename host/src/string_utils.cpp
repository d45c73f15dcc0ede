/*
 * Replaces the markers ^1 to ^7 in a text with seven given strings. One pass builds a separate
 * result, so markers inside an inserted string stay as they are: with p1 "A^2", "^1 ^9" becomes
 * "A^2 ^9".
 */
#include "host/string_utils.h"

#include <string>

namespace StringUtils {

void ReplaceStringParameters(PMString* text, const PMString& p1, const PMString& p2, const PMString& p3,
                             const PMString& p4, const PMString& p5, const PMString& p6, const PMString& p7) {
    if (!text)
        return;
    const PMString* parameters[] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7};
    const std::u16string_view source = text->View();
    std::u16string result;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == u'^' && i + 1 < source.size() && source[i + 1] >= u'1' && source[i + 1] <= u'7') {
            result += parameters[source[i + 1] - u'1']->View();
            ++i;
        } else {
            result += source[i];
        }
    }
    // The flag is carried across the replacement of the text.
    const bool16 translatable = text->GetTranslatable();
    text->SetXString(result.data(), static_cast<int32>(result.size()));
    text->SetTranslatable(translatable);
}

}  // namespace StringUtils
