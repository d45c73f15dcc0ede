#pragma once
// The small conversions that the import dialogs and the preference panels share: the format
// presets of a delimited-text block, the pop-up index of a replacement character and of a
// character set, and the record range as the user types it, with its end words ("end", "last",
// ...) standing for "through the last record".

#include "foundation/delimited_text.h"
#include "host/pm_string.h"

class IDataImportPreferences;

// The format pop-up's entries.
enum FormatPreset : int32 {
    kTabPreset = 0,
    kCommaPreset = 1,
    kCommaHeaderPreset = 2,
    kTabHeaderPreset = 3,
    kOtherPreset = 4,
};

// What ValidateRange finds wrong, if anything.
enum RangeProblem : int32 {
    kRangeValid = 0,
    kFirstRecordInvalid = 1,
    kLastRecordInvalid = 2,
    kLastBeforeFirst = 3,
};

// The preset the block matches: tab or comma fields, each with or without the header flag (the
// low 16 bits of the flags), records ended by CR and quoted by '"'; kOtherPreset otherwise.
FormatPreset DetectPreset(const ZqDelimitedTextOptions& options);
// Gives the block the preset's separators, sub-field separator 29, record separator CR, quote
// '"' and header flag; the other fields stay. kOtherPreset and above change nothing.
void ApplyPreset(ZqDelimitedTextOptions* options, int32 preset);

// The replacement pop-ups: CR, LF, space, or "other" (stored as -1: the character is dropped).
int32 CharToIndex(int32 character);
int32 IndexToChar(int32 index);
// The character-set pop-up: Mac Roman, Windows-1252, or UTF-8 for any other value.
int32 ClampCharset(int32 index);

// The range's texts: numbers, the last as the end word ("1579kEnd") when it is 0.
void FormatRange(int32 first, int32 last, PMString* firstText, PMString* lastText);
// Whether the text is one of the end words of "1579kEndList" (entries each ended by ';'),
// whole: a part of a word is none.
bool IsEndWord(const PMString& text);
// First: the number, 1 when it is none or below 1. Last: 0 (through the last record) for an end
// word, a text that is no number, or a number below the first; else the number.
void ParseRange(const PMString& firstText, const PMString& lastText, int32* first, int32* last);
// What is wrong with the texts, in the order a user meets it: the first, then the last, then
// their order. An end word is always a valid last record.
RangeProblem ValidateRange(const PMString& firstText, const PMString& lastText);
// ParseRange into the preferences' record range.
void ApplyRange(IDataImportPreferences* preferences, const PMString& firstText, const PMString& lastText);
// The message key of a problem ValidateRange found ("1579M11", "1579M12", "1579M13"); null
// for a valid range.
const char* RangeProblemKey(RangeProblem problem);
