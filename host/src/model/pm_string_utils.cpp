#include "host/pm_string_utils.h"

#include <string>

namespace host {

void AppendNumber(PMString& text, int32 number) {
    const std::string digits = std::to_string(number);
    const std::u16string units(digits.begin(), digits.end());
    PMString appended(units.data(), static_cast<int32>(units.size()));
    const bool16 translatable = text.GetTranslatable();
    text.Append(appended);
    text.SetTranslatable(translatable);
}

void WipeUnits(PMString& text) {
    // The string owns its units; stores through a volatile pointer are not dropped as dead.
    volatile UTF16TextChar* units = const_cast<UTF16TextChar*>(text.GetUTF16Buffer());
    for (int32 i = 0; i < text.NumUTF16TextChars(); ++i)
        units[i] = 0;
    text.clear();
}

}  // namespace host
