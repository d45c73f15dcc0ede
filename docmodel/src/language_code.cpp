/*
 * Translates language codes to names and back through a single table, so a new row serves both
 * directions. Codes and names are each unique there, which makes the order of the search
 * irrelevant.
 */
#include "docmodel/language_code.h"

#include <iterator>

namespace {

struct LanguageRow {
    LanguageCode code;
    const char* name;
};

constexpr LanguageRow kLanguageTable[] = {
    {9, "Danish"},
    {5, "Dutch"},
    {1, "French"},
    {3, "German: Old Rules"},
    {70, "German: 1996 Reform"},
    {2, "English: UK"},
    {4, "Italian"},
    {12, "Norwegian: Bokmal"},
    {8, "Spanish"},
    {7, "Swedish"},
    {19, "German: Swiss"},
    {0, "English: USA"},
};

// The match is exact and case-sensitive; the final length test rejects a name that only begins
// with the ASCII text.
bool EqualsASCII(std::u16string_view name, const char* ascii) {
    std::size_t i = 0;
    for (; ascii[i]; ++i) {
        if (i >= name.size() || name[i] != static_cast<unsigned char>(ascii[i]))
            return false;
    }
    return i == name.size();
}

}  // namespace

const char* LanguageNameForCode(LanguageCode code) {
    for (auto row = std::rbegin(kLanguageTable); row != std::rend(kLanguageTable); ++row) {
        if (row->code == code)
            return row->name;
    }
    return nullptr;
}

// When nothing matches, *code is not written; callers must check the result, as 0 is itself a
// valid code.
bool LanguageCodeForName(std::u16string_view name, LanguageCode* code) {
    for (auto row = std::rbegin(kLanguageTable); row != std::rend(kLanguageTable); ++row) {
        if (EqualsASCII(name, row->name)) {
            *code = row->code;
            return true;
        }
    }
    return false;
}
