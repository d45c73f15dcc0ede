#pragma once
// Character classes and case mapping of code points. ASCII letters and the common white-space
// characters are answered here; every other code point costs one call to the host.

#include "host/ids.h"

bool IsLetterChar(UTF32TextChar codePoint);
bool IsWhiteSpaceChar(UTF32TextChar codePoint);
bool IsPunctuationChar(UTF32TextChar codePoint);
// Control characters below 32 and DEL, then the host's default-ignorable code points and
// format controls.
bool IsIgnorableChar(UTF32TextChar codePoint);

UTF32TextChar ToLowerChar(UTF32TextChar codePoint);
UTF32TextChar ToUpperChar(UTF32TextChar codePoint);
