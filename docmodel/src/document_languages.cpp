// Languages of the document by name or code, copied in from the application when missing.

#include <algorithm>

#include "docmodel/document.h"
#include "docmodel/language_code.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/languages.h"
#include "host/session.h"

namespace {

// The longest language name compared with the table.
constexpr int32 kLanguageNameCapacity = 65;

// Translates a copy, so the name kept in the language object does not change.
PMString TranslatedName(const ILanguage* language) {
    PMString name = language->GetName();
    name.Translate();
    return name;
}

// The index of the first language of the list whose translated name equals the name; -1.
int32 FindLanguageInList(const ILanguageList* list, const PMString& name) {
    for (int32 i = 0; list && i < list->GetLanguageCount(); ++i) {
        InterfacePtr<ILanguage> language(list->QueryNthLanguage(i));
        if (language && TranslatedName(language.get()).IsEqual(name, kTrue, kFalse))
            return i;
    }
    return -1;
}

// The command carries the application's language in its own ILanguage data and adds it to the
// workspace given as its item. False means that the application lacks the name too, or that the
// command failed.
bool CopyApplicationLanguage(const UIDRef& workspace, const PMString& name) {
    InterfacePtr<ILanguageList> application(GetExecutionContextSession(), UseDefaultIID());
    const int32 index = FindLanguageInList(application.get(), name);
    if (index < 0)
        return false;
    InterfacePtr<ILanguage> language(application->QueryNthLanguage(index));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(host::kCopyLanguageCmdBoss));
    InterfacePtr<ILanguage> data(command.get(), UseDefaultIID());
    if (!data)
        return false;
    data->CopyFrom(language.get());
    command->SetItemList(UIDList(workspace));
    if (CmdUtils::ProcessCommand(command.get()) == kSuccess)
        return true;
    // A failed copy is treated as a language not found, so the global error must not linger and
    // disturb later commands.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return false;
}

UID FindLanguage(const UIDRef& workspace, const PMString& name, bool copy) {
    InterfacePtr<ILanguageList> list(workspace, UseDefaultIID());
    int32 index = FindLanguageInList(list.get(), name);
    // After a copy the list is searched again, because the position of the new language is not
    // known beforehand.
    if (index < 0 && copy && list && CopyApplicationLanguage(workspace, name))
        index = FindLanguageInList(list.get(), name);
    return index < 0 ? kInvalidUID : list->GetNthLanguageUID(index);
}

// Without a database or document the reference is invalid, and the searches using it end in
// kInvalidUID.
UIDRef WorkspaceOf(IDataBase* db) {
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    return document ? document->GetDocWorkSpace() : kInvalidUIDRef;
}

}  // namespace

// The list is compared by translated names, so the wanted name has to be translated as well. The
// output is written in either case, with kInvalidUID when nothing matches.
bool ZqDocument::FindLanguageByName(UID* language, const PMString& name, bool copy) const {
    PMString translated = name;
    translated.Translate();
    *language = FindLanguage(WorkspaceOf(fDataBase), translated, copy);
    return *language != kInvalidUID;
}

// The text is marked as not translatable and compared as it stands. A language missing from the
// document is always looked for in the application as well.
bool ZqDocument::FindLanguageByASCIIName(UID* language, const char* name) const {
    PMString text(name ? name : "");
    text.SetTranslatable(kFalse);
    *language = FindLanguage(WorkspaceOf(fDataBase), text, true);
    return *language != kInvalidUID;
}

bool ZqDocument::FindLanguageByCode(UID* language, LanguageCode code) const {
    const char* name = LanguageNameForCode(code);
    if (!name) {
        *language = kInvalidUID;
        return false;
    }
    return FindLanguageByASCIIName(language, name);
}

// Returns the buffer it was given. A buffer with room for at least one unit ends up terminated,
// and is empty when the language cannot be opened.
UTF16TextChar* ZqDocument::GetLanguageName(UTF16TextChar* buffer, int32 capacity, UID language) const {
    if (!buffer || capacity <= 0)
        return buffer;
    buffer[0] = 0;
    InterfacePtr<ILanguage> object(fDataBase, language, UseDefaultIID());
    if (!fDataBase || !object)
        return buffer;
    const PMString name = TranslatedName(object.get());
    // One unit is kept for the terminator: with a capacity of 65, a name of 70 units is cut to 64
    // and the zero goes to index 64.
    const int32 length = std::min(name.NumUTF16TextChars(), capacity - 1);
    std::copy_n(name.GetUTF16Buffer(), length, buffer);
    buffer[length] = 0;
    return buffer;
}

// The name array is sure to be terminated because its capacity is positive. A language without a
// name gives false before the table is asked, leaving the code untouched.
bool ZqDocument::GetLanguageCode(LanguageCode* code, UID language) const {
    UTF16TextChar name[kLanguageNameCapacity];
    GetLanguageName(name, kLanguageNameCapacity, language);
    const std::u16string_view view(name);
    return !view.empty() && LanguageCodeForName(view, code);
}
