/*
 * Prepares text for the plug-in's interface: translated keys, with or without parameters, resource
 * list entries, file names and the script code for display. The key helpers build on
 * SetKeyUntranslatable, which translates at once and then clears the translatable mark, so the
 * finished text is not taken for a key again. ChooseScriptEncoding scans a text and leaves the
 * decision for each code point to ScriptOf.
 */
#include "dialogs/ui_strings.h"

#include <optional>

#include "foundation/resource_strings.h"
#include "foundation/unicode_codec.h"
#include "host/alerts.h"
#include "host/document.h"
#include "host/document_file_record.h"
#include "host/files.h"
#include "host/string_utils.h"
#include "host/unicode_class.h"

namespace {

// The script a code point decides, in the order the tests run; nothing for one that decides
// none.
std::optional<ScriptCode> ScriptOf(UTF32TextChar c) {
    // Tested before the writing system, so U+0159 gives Central European whatever class the host
    // reports for it.
    if (c >= 0x100 && c <= 0x24F)
        return kCentralEuropeanScript;
    switch (UnicodeClass::GetWritingSystem(c)) {
    case UnicodeClass::kChineseWriting:
        return kSimplifiedChineseScript;
    case UnicodeClass::kArabicWriting:
        // Only letters decide for Arabic and Hebrew; a digit or punctuation mark of these systems
        // yields nothing, and the caller's scan moves on to the next character.
        return UnicodeClass::IsLetter(c) ? std::optional(kArabicScript) : std::nullopt;
    case UnicodeClass::kHebrewWriting:
        return UnicodeClass::IsLetter(c) ? std::optional(kHebrewScript) : std::nullopt;
    case UnicodeClass::kGreekWriting:
        return kGreekScript;
    case UnicodeClass::kCyrillicWriting:
        return kCyrillicScript;
    case UnicodeClass::kJapaneseWriting:
        return kJapaneseScript;
    case UnicodeClass::kKoreanWriting:
        return kKoreanScript;
    case UnicodeClass::kOtherWriting:
        break;
    }
    return std::nullopt;
}

}  // namespace

void SetKeyUntranslatable(PMString* text, const char* key) {
    *text = PMString(key, kTranslateDuringCall);
    text->SetTranslatable(kFalse);
}

void ShowErrorAlert(const char* key) {
    PMString message;
    SetKeyUntranslatable(&message, key);
    CAlert::ErrorAlert(message);
}

void SetKeyWithParameters(PMString* text, const char* key, const PMString& p1, const PMString& p2,
                          const PMString& p3) {
    SetKeyUntranslatable(text, key);
    // Runs after the translation, because the placeholders stand in the translated text and not in
    // the key.
    StringUtils::ReplaceStringParameters(text, p1, p2, p3);
}

void AppendResourceString(PMString* text, int16 list, int32 item) {
    UTF16TextChar units[kResourceStringCapacity] = {};
    const int32 count = GetResourceString(units, kResourceStringCapacity, list, item);
    if (count > 0)
        text->Append(PMString(units, count));
    text->SetTranslatable(kFalse);
}

void GetDocumentFileName(const IDocument* document, PMString* name) {
    name->clear();
    name->SetTranslatable(kFalse);
    if (!document)
        return;
    InterfacePtr<IDocumentFileRecord> record(document, UseDefaultIID());
    // A record whose file yields no name, or an empty one, falls through to the database's file
    // and finally to the document's own name.
    if (record && FileUtils::GetFileName(record->GetFile(), *name) && !name->IsEmpty()) {
        name->SetTranslatable(kFalse);
        return;
    }
    const IDataBase* db = document->GetDocDataBase();
    if (db && db->GetSysFile() && FileUtils::GetFileName(*db->GetSysFile(), *name) && !name->IsEmpty()) {
        name->SetTranslatable(kFalse);
        return;
    }
    *name = document->GetName();
    name->SetTranslatable(kFalse);
}

void ChooseScriptEncoding(PMString* text) {
    const std::u16string_view units = text->View();
    ScriptCode script = kRomanScript;
    for (std::size_t i = 0; i < units.size(); ++i) {
        UTF32TextChar c = units[i];
        // A surrogate pair is joined and its low half skipped by the increment: D842 DFB7 becomes
        // U+20BB7. A high surrogate at the end of the text, or without a low one after it, is
        // looked up as it stands.
        if (IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
            c = CombineSurrogates(c, units[++i]);
        if (c < 0x100)
            continue;
        if (const std::optional<ScriptCode> found = ScriptOf(c)) {
            // The first deciding character wins: "a", U+0159, U+0416 gives 29, and the Cyrillic
            // letter is never reached.
            script = *found;
            break;
        }
    }
    text->SetScriptCode(script);
    text->SetTranslatable(kFalse);
}
