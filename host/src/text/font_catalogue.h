#pragma once
// The font catalogue behind the host's font objects.

#include <string>
#include <string_view>
#include <vector>

#include "host/ids.h"

namespace host {

struct FontFaceRecord {
    std::u16string styleName;
    std::u16string postScriptName;
    bool bold = false;
    bool italic = false;
    std::u16string variant;
    int32 status = 1;
    int32 compatibility = 0;
    // The name the platform knows the face by (font method 59); the PostScript name unless the
    // catalogue gives one.
    std::u16string platformName;
    // The ICML export writes the empty translatable string "$ID/" for it instead of its name.
    bool platformNameUnwritten = false;
};

struct FontFamilyRecord {
    std::u16string name;
    std::u16string otherName;
    // A symbol font: its private-use characters U+F020..U+F0FF stand for the codes 0x20..0xFF.
    bool symbol = false;
    std::vector<FontFaceRecord> faces;
};

// Reads a catalogue's text into `families`. False, with "font catalogue line N is malformed" in
// `error` and no families, for a malformed line.
bool ParseFontCatalogue(std::string_view text, std::vector<FontFamilyRecord>& families, std::string& error);

// The stand-in's catalogue, host/data/fonts.txt, compiled in by hostfonts, which refuses a
// malformed one.
extern const std::string_view kFontCatalogueText;

// The catalogue, read from kFontCatalogueText on first use unless a test loaded another.
const std::vector<FontFamilyRecord>& FontCatalogue();
const FontFamilyRecord* CatalogueFamily(int32 index);
const FontFaceRecord* CatalogueFace(int32 family, int32 face);
// The family with this name or other name; -1.
int32 FindCatalogueFamily(std::u16string_view name);

}  // namespace host
