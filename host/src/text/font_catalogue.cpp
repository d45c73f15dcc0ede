// The font catalogue: the compiled-in one unless a test loaded another.

#include "font_catalogue.h"

#include "host/fonts.h"
#include "host/testing/fonts.h"

namespace host {
namespace {

struct CatalogueState {
    std::vector<FontFamilyRecord> families;
    // Tells a catalogue that loaded empty from one not loaded yet.
    bool loaded = false;
};

CatalogueState& State() {
    static CatalogueState state;
    return state;
}

}  // namespace

// Replaces the whole catalogue, so pointers to families or faces taken before do not outlive the
// call.
bool LoadFontCatalogueText(std::string_view text, std::string* error) {
    std::vector<FontFamilyRecord> families;
    std::string message;
    const bool read = ParseFontCatalogue(text, families, message);
    if (!read && error)
        *error = message;
    // Marked loaded even after a failed read, or the next FontCatalogue() would put the
    // compiled-in text in its place.
    State() = {std::move(families), true};
    return read;
}

const std::vector<FontFamilyRecord>& FontCatalogue() {
    if (!State().loaded)
        LoadFontCatalogueText(kFontCatalogueText);
    return State().families;
}

const FontFamilyRecord* CatalogueFamily(int32 index) {
    const auto& families = FontCatalogue();
    return index >= 0 && index < static_cast<int32>(families.size())
               ? &families[static_cast<std::size_t>(index)]
               : nullptr;
}

// A family index out of range gives a null record, tested before its faces are counted.
const FontFaceRecord* CatalogueFace(int32 family, int32 face) {
    const FontFamilyRecord* record = CatalogueFamily(family);
    return record && face >= 0 && face < static_cast<int32>(record->faces.size())
               ? &record->faces[static_cast<std::size_t>(face)]
               : nullptr;
}

// The first match in catalogue order wins: family 0's otherName goes before the same name on
// family 1.
int32 FindCatalogueFamily(std::u16string_view name) {
    const auto& families = FontCatalogue();
    for (std::size_t i = 0; i < families.size(); ++i) {
        if (families[i].name == name || families[i].otherName == name)
            return static_cast<int32>(i);
    }
    return -1;
}

}  // namespace host

namespace host::testing {
// Clears loaded too, so the next lookup parses the compiled-in text again.
void ResetFontCatalogue() { host::State() = {}; }
}  // namespace host::testing
