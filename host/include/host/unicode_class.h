#pragma once
// Character classes and simple case mapping of code points (ICU underneath).

#include "host/ids.h"

// What IsIgnoredCharacter counts as ignorable. Value 12 is the one Corvel asks for:
// default-ignorable code points and format controls (general category Cf).
enum IgnoreCharacterDetails : int32 { kIgnoreDefaultIgnorablesAndFormatControls = 12 };

namespace UnicodeClass {

bool16 IsLetter(UTF32TextChar codePoint);
bool16 IsWhiteSpace(UTF32TextChar codePoint);
bool16 IsUppercase(UTF32TextChar codePoint);
bool16 IsPunctuation(UTF32TextChar codePoint);
bool16 IsIgnoredCharacter(UTF32TextChar codePoint, IgnoreCharacterDetails details);
UTF32TextChar ToLower(UTF32TextChar codePoint);
// The writing systems the host tells apart when it picks a script to show text in.
enum WritingSystem : int32 {
    kOtherWriting,
    kChineseWriting,  // CJK ideographs and Bopomofo letters
    kArabicWriting,
    kHebrewWriting,
    kGreekWriting,
    kCyrillicWriting,
    kJapaneseWriting,  // Hiragana, Katakana and the Kanbun marks
    kKoreanWriting,    // Hangul syllables and Jamo
};
WritingSystem GetWritingSystem(UTF32TextChar codePoint);
UTF32TextChar ToUpper(UTF32TextChar codePoint);

}  // namespace UnicodeClass
