/*
 * Answers questions about single code points from ICU's character data: their class, case and
 * writing system. AsICU and Flag convert between the host's types and ICU's, and nothing is kept
 * between calls.
 */
#include "host/unicode_class.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace {

UChar32 AsICU(UTF32TextChar codePoint) { return static_cast<UChar32>(codePoint); }

bool16 Flag(bool value) { return value ? kTrue : kFalse; }

}  // namespace

namespace UnicodeClass {

bool16 IsLetter(UTF32TextChar codePoint) { return Flag(u_isalpha(AsICU(codePoint))); }

// Goes by the Unicode White_Space property, which takes in the no-break space U+00A0.
bool16 IsWhiteSpace(UTF32TextChar codePoint) { return Flag(u_isUWhiteSpace(AsICU(codePoint))); }

bool16 IsUppercase(UTF32TextChar codePoint) { return Flag(u_isUUppercase(AsICU(codePoint))); }

bool16 IsPunctuation(UTF32TextChar codePoint) { return Flag(u_ispunct(AsICU(codePoint))); }

bool16 IsIgnoredCharacter(UTF32TextChar codePoint, IgnoreCharacterDetails details) {
    if (details != kIgnoreDefaultIgnorablesAndFormatControls)
        return kFalse;
    const UChar32 c = AsICU(codePoint);
    // Neither test covers the other: variation selector U+FE0F is default-ignorable but no format
    // character, and U+0600 is a format character but not default-ignorable.
    return Flag(u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_charType(c) == U_FORMAT_CHAR);
}

UTF32TextChar ToLower(UTF32TextChar codePoint) {
    return static_cast<UTF32TextChar>(u_tolower(AsICU(codePoint)));
}

WritingSystem GetWritingSystem(UTF32TextChar codePoint) {
    const UChar32 c = AsICU(codePoint);
    // Kanbun marks have no script of their own, so the switch below would answer kOtherWriting for
    // them; the block has to be tested first.
    if (ublock_getCode(c) == UBLOCK_KANBUN)
        return kJapaneseWriting;
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(c, &status)) {
    // An ideograph counts as Chinese even in Japanese text, since one code point is all there is
    // to go by.
    case USCRIPT_HAN:
    case USCRIPT_BOPOMOFO:
        return kChineseWriting;
    case USCRIPT_ARABIC:
        return kArabicWriting;
    case USCRIPT_HEBREW:
        return kHebrewWriting;
    case USCRIPT_GREEK:
        return kGreekWriting;
    case USCRIPT_CYRILLIC:
        return kCyrillicWriting;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
        return kJapaneseWriting;
    case USCRIPT_HANGUL:
        return kKoreanWriting;
    // Latin letters end here, as do characters shared between scripts, such as digits.
    default:
        return kOtherWriting;
    }
}

// One code point in, one out: a letter whose capital takes several, such as U+00DF, comes back
// unchanged.
UTF32TextChar ToUpper(UTF32TextChar codePoint) {
    return static_cast<UTF32TextChar>(u_toupper(AsICU(codePoint)));
}

}  // namespace UnicodeClass
