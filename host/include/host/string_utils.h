#pragma once
// The host's string utilities.

#include "host/geometry.h"
#include "host/pm_string.h"

class IPMFont;

namespace StringUtils {

// Replaces each "^1" to "^7" in `text` by the matching parameter (an empty one removes it);
// a '^' followed by anything else stays.
void ReplaceStringParameters(PMString* text, const PMString& p1 = {}, const PMString& p2 = {},
                             const PMString& p3 = {}, const PMString& p4 = {}, const PMString& p5 = {},
                             const PMString& p6 = {}, const PMString& p7 = {});

// What ReadNumber found.
enum NumberError : int32 { kNumberRead = 0, kNotANumber = 1, kNumberOutOfRange = 2 };
// Reads the text as a whole decimal number: blanks around it, an optional sign, ASCII digits.
// `error` receives kNumberRead, kNotANumber (0 is answered) or kNumberOutOfRange (a number
// beyond 32 bits; the nearer limit is answered).
int32 ReadNumber(const PMString& text, int32* error = nullptr);

// The width (x) and height (y) of the text in a dialog's font; the stand-in's interface fonts
// are all 7.0 pt wide per UTF-16 unit with 12.0 pt lines, whatever `font` says.
PMPoint PMMeasureString(const PMString& text, const IPMFont* font = nullptr);

}  // namespace StringUtils
