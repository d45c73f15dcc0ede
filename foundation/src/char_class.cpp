/*
 * Classifies and converts code points through UnicodeClass, settling some ASCII cases directly.
 * The classes are not exclusive: a tab is both white space and ignorable, so the order in which a
 * caller tests them matters.
 */
#include "foundation/char_class.h"

#include "host/unicode_class.h"

bool IsLetterChar(UTF32TextChar codePoint) {
    if ((codePoint >= 'A' && codePoint <= 'Z') || (codePoint >= 'a' && codePoint <= 'z'))
        return true;
    return UnicodeClass::IsLetter(codePoint) != 0;
}

bool IsWhiteSpaceChar(UTF32TextChar codePoint) {
    switch (codePoint) {
    case '\t':
    case '\n':
    case '\v':
    case '\r':
    case ' ':
        return true;
    default:
        break;
    }
    // Printable ASCII other than the space is ruled out without a lookup.
    if (codePoint >= '!' && codePoint <= '~')
        return false;
    return UnicodeClass::IsWhiteSpace(codePoint) != 0;
}

bool IsPunctuationChar(UTF32TextChar codePoint) { return UnicodeClass::IsPunctuation(codePoint) != 0; }

bool IsIgnorableChar(UTF32TextChar codePoint) {
    if (codePoint < 32 || codePoint == 127)
        return true;
    return UnicodeClass::IsIgnoredCharacter(codePoint, kIgnoreDefaultIgnorablesAndFormatControls) != 0;
}

UTF32TextChar ToLowerChar(UTF32TextChar codePoint) { return UnicodeClass::ToLower(codePoint); }

UTF32TextChar ToUpperChar(UTF32TextChar codePoint) { return UnicodeClass::ToUpper(codePoint); }
