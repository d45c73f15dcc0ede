#pragma once
// The user-interface plug-in's string helpers: message keys with their parameters or in an
// error alert, texts of its string lists, a document's file name as people see it, and the
// script a text is shown in.

#include "host/pm_string.h"

class IDocument;

// The key's translation, marked not translatable.
void SetKeyUntranslatable(PMString* text, const char* key);
// The key's translation in the host's error alert.
void ShowErrorAlert(const char* key);
// As SetKeyUntranslatable, then ^1, ^2 and ^3 replaced by the parameters.
void SetKeyWithParameters(PMString* text, const char* key, const PMString& p1, const PMString& p2 = {},
                          const PMString& p3 = {});
// Appends entry `item` of the plug-in's string list `list` (at most 256 units; nothing for a
// missing one) and marks the text not translatable. Callers hold a ZqResourceContext around it.
void AppendResourceString(PMString* text, int16 list, int32 item);
// The name of the document's file: the file its record names, else the file its database was
// read from or saved to, else the document's own name. Not translatable.
void GetDocumentFileName(const IDocument* document, PMString* name);

// Classic script codes a text is shown in.
enum ScriptCode : int32 {
    kRomanScript = 0,
    kJapaneseScript = 1,
    kKoreanScript = 3,
    kArabicScript = 4,
    kHebrewScript = 5,
    kGreekScript = 6,
    kCyrillicScript = 7,
    kSimplifiedChineseScript = 25,
    kCentralEuropeanScript = 29,
};
// Gives the text the script of its first character at or above U+0100 that belongs to one
// (Roman when none does) and marks it not translatable.
void ChooseScriptEncoding(PMString* text);
