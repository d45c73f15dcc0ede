#pragma once
// Font style (face) names: the parser that strips the bold and italic words from a style name,
// however a font maker spells them, and reports them as style flags.

#include "foundation/u16_string.h"

// Style flags of a face: bit 1 bold, bit 2 italic.
enum FontStyleFlags : int32 { kFontStylePlain = 0, kFontStyleBold = 1, kFontStyleItalic = 2 };

// Removes the style words from `styleName` and answers their flags: 1 bold, 2 italic, 3 both,
// 0 neither. A plain word ("Regular", "Book", ...) that ends the name stops the search for
// italic and bold words. "Condensed" and "Cond" become "Cn"; hyphens go, and spaces go when the
// name had one. What remains identifies the face's weight and width, so two faces of a family
// can be compared without their style words.
int32 ParseFontStyleName(U16String& styleName);
