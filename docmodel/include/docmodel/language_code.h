#pragma once
// The language table shared with the XPress Tags reader: a code and the host's name of the
// language. Both directions search it from its last row.

#include <string_view>

#include "docmodel/document.h"

// The name for a code; null when the code is not in the table.
const char* LanguageNameForCode(LanguageCode code);
// The code for a name; false when the name is not in the table.
bool LanguageCodeForName(std::u16string_view name, LanguageCode* code);
