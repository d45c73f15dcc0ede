#pragma once
// Fonts by family and face: the FontSpec, finding a host font by its name, and the names of
// host fonts. Resolving bold and italic faces is the document's (ZqDocument::ResolveStyledFont).

#include "docmodel/document.h"
#include "foundation/u16_string.h"
#include "host/pm_string.h"

class IPMFont;

class FontSpec {
public:
    FontSpec() = default;
    FontSpec(UID family, const PMString& styleName);
    // The face's family in the document's font list (joining it with add) and its style name;
    // the empty FontSpec for no face.
    FontSpec(ZqDocument* document, const IPMFont* face, bool add);

    // Family 0 or an empty style name.
    bool IsEmpty() const { return fFamily == kInvalidUID || fStyleName.IsEmpty(); }
    UID GetFamily() const { return fFamily; }
    const PMString& GetStyleName() const { return fStyleName; }
    // Appends the style name of a FontSpec that is not empty; false otherwise.
    bool AppendStyleName(U16String& out) const;

private:
    UID fFamily = kInvalidUID;
    PMString fStyleName;  // not translatable
};

// The FontSpec that stands for no font.
const FontSpec& EmptyFontSpec();

// The host font named by the text "family", "family style" or a font's own name, in the
// document's fonts first (when given), then among all the host's; null when none. The caller
// releases the font.
IPMFont* FindFontByName(const UTF16TextChar* name, int32 count, ZqDocument* document);

// Appends "Regular", "Bold", "Italic" or "Bold Italic" for the low two bits of the flags.
void GetStyleNameForFlags(U16String& out, int32 styleFlags);

// A host font's names, not translated.
U16String& GetFontFamilyName(const IPMFont* font, U16String& out);
U16String& GetFontStyleName(const IPMFont* font, U16String& out);
// With the flag, its name in the form style names are parsed from (its PostScript name);
// without, its full name.
U16String& GetFontNameVariant(const IPMFont* font, U16String& out, bool parseForm);
