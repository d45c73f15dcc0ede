#pragma once
// The font catalogue behind the host's font objects.

#include <string>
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
};

struct FontFamilyRecord {
    std::u16string name;
    std::u16string otherName;
    std::vector<FontFaceRecord> faces;
};

// The catalogue, read from the default file on first use.
const std::vector<FontFamilyRecord>& FontCatalogue();
const FontFamilyRecord* CatalogueFamily(int32 index);
const FontFaceRecord* CatalogueFace(int32 family, int32 face);
// The family with this name or other name; -1.
int32 FindCatalogueFamily(std::u16string_view name);

}  // namespace host
