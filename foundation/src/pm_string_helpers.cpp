#include "foundation/pm_string_helpers.h"

#include <utility>

PMString MakePMStringFromUTF16(const UTF16TextChar* units, int32 count) {
    PMString text(units, count);
    text.SetTranslatable(kFalse);
    return text;
}

PMString MovePMString(PMString& source) { return PMString(std::move(source)); }
