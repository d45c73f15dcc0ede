// The font catalogue and its data file.

#include "font_catalogue.h"

#include <unicode/unistr.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "host/fonts.h"
#include "host/testing/fonts.h"

namespace host {
namespace {

// Parses a line-based text into font families with their faces, keeps the result in one
// process-wide state and answers lookups by index or name. A family line opens a family, and the
// face lines after it join that family until the next one opens. A load builds its list apart and
// then replaces the state whole. A failed load also counts as loaded, with no families, so lookups
// do not retry the default file. The references and pointers handed out lead into the state, so
// they hold only until the next load or reset.
struct CatalogueState {
    std::vector<FontFamilyRecord> families;
    bool loaded = false;
};

CatalogueState& State() {
    static CatalogueState state;
    return state;
}

std::u16string FromUTF8(std::string_view text) {
    const icu::UnicodeString decoded =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    return std::u16string(decoded.getBuffer(), static_cast<std::size_t>(decoded.length()));
}

// Dropping the carriage return lets lines that end in CR LF parse like those that end in LF alone.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// There is at least one field, even for empty text, so callers may look at the first unchecked.
// Empty fields keep their place: "A||B" gives "A", "" and "B". The views point into the caller's
// text.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t bar = text.find('|', start);
        fields.push_back(
            Trim(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
        if (bar == std::string_view::npos)
            return fields;
        start = bar + 1;
    }
}

// The number must fill the whole field: "12x", an empty field and a value too large for int32 all
// fail.
bool ParseInt(std::string_view text, int32& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "-" leaves both flags at their defaults; the letters have a fixed order, so "IB" is refused.
bool ParseStyle(std::string_view text, FontFaceRecord& face) {
    if (text == "-")
        return true;
    if (text != "B" && text != "I" && text != "BI")
        return false;
    face.bold = text.find('B') != std::string_view::npos;
    face.italic = text.find('I') != std::string_view::npos;
    return true;
}

// Reads one line into the families; false for a malformed line.
bool ParseLine(std::string_view line, std::vector<FontFamilyRecord>& families) {
    line = Trim(line);
    if (line.empty() || line.front() == '#')
        return true;
    if (line.starts_with("family ")) {
        const std::vector<std::string_view> fields = Fields(line.substr(7));
        if (fields.size() > 2 || fields[0].empty())
            return false;
        FontFamilyRecord family;
        family.name = FromUTF8(fields[0]);
        // Without a second name the first stands in for it, so otherName is not left empty.
        family.otherName = fields.size() == 2 && !fields[1].empty() ? FromUTF8(fields[1]) : family.name;
        families.push_back(std::move(family));
        return true;
    }
    if (!line.starts_with("face ") || families.empty())
        return false;
    const std::vector<std::string_view> fields = Fields(line.substr(5));
    FontFaceRecord face;
    // The first three fields are required and up to three more may follow. An empty style field
    // fails in ParseStyle.
    if (fields.size() < 3 || fields.size() > 6 || fields[0].empty() || fields[1].empty() ||
        !ParseStyle(fields[2], face))
        return false;
    face.styleName = FromUTF8(fields[0]);
    face.postScriptName = FromUTF8(fields[1]);
    if (fields.size() > 3)
        face.variant = FromUTF8(fields[3]);
    // A number left out keeps the record's default, but one present and empty is malformed.
    // "Bold|X-Bold|B||2" gives an empty variant, status 2 and the default compatibility.
    if ((fields.size() > 4 && !ParseInt(fields[4], face.status)) ||
        (fields.size() > 5 && !ParseInt(fields[5], face.compatibility)))
        return false;
    families.back().faces.push_back(std::move(face));
    return true;
}

}  // namespace

bool LoadFontCatalogueText(std::string_view text, std::string* error) {
    std::vector<FontFamilyRecord> families;
    int32 number = 0;
    // The bound includes the text's size, so empty text, or the end of a text after its last line
    // break, is read as one more empty line, which ParseLine accepts.
    for (std::size_t start = 0; start <= text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (!ParseLine(text.substr(start, end - start), families)) {
            if (error)
                *error = "font catalogue line " + std::to_string(number + 1) + " is malformed";
            // One malformed line discards the families read so far and also the catalogue held
            // before.
            State() = {{}, true};
            return false;
        }
        start = end + 1;
    }
    State() = {std::move(families), true};
    return true;
}

bool LoadFontCatalogue(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error)
            *error = "cannot read " + path;
        State() = {{}, true};
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return LoadFontCatalogueText(text.str(), error);
}

const std::vector<FontFamilyRecord>& FontCatalogue() {
    if (!State().loaded)
        LoadFontCatalogue(HOST_DATA_DIR "/fonts.txt");
    return State().families;
}

const FontFamilyRecord* CatalogueFamily(int32 index) {
    const auto& families = FontCatalogue();
    return index >= 0 && index < static_cast<int32>(families.size())
               ? &families[static_cast<std::size_t>(index)]
               : nullptr;
}

const FontFaceRecord* CatalogueFace(int32 family, int32 face) {
    const FontFamilyRecord* record = CatalogueFamily(family);
    return record && face >= 0 && face < static_cast<int32>(record->faces.size())
               ? &record->faces[static_cast<std::size_t>(face)]
               : nullptr;
}

// Names must match exactly, case included; where several families share a name, the first in file
// order wins.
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
// Clears the loaded mark too, so the next lookup reads the default file again.
void ResetFontCatalogue() { host::State() = {}; }
}  // namespace host::testing
