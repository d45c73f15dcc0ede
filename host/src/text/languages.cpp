// The application's and the documents' languages and the copy-language command.

#include "host/languages.h"

#include <string>
#include <vector>

#include "host/command.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/session.h"
#include "host/stream_xfer.h"
#include "host/testing/languages.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/uid_vector.h"

namespace host {
namespace {

// One list for the whole process, created on first use. The application's list reads it, and the
// testing functions at the end of this file change it.
std::vector<std::u16string>& AddedLanguages() {
    static std::vector<std::u16string> added;
    return added;
}

// Built anew on each call, fixed names first, so adding or clearing names never shifts the index
// of a fixed one. With N fixed names, the first added name has index N.
std::vector<std::u16string> ApplicationLanguageNames() {
    std::vector<std::u16string> names(std::begin(kApplicationLanguages), std::end(kApplicationLanguages));
    names.insert(names.end(), AddedLanguages().begin(), AddedLanguages().end());
    return names;
}

// The length is passed because a string view need not end in a null character.
PMString LanguageKey(std::u16string_view name) {
    return PMString(name.data(), static_cast<int32>(name.size()));
}

class Language final : public CPMUnknown<ILanguage> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override {
        PreDirty();
        fName = name;
    }
    // Goes through SetName so that a copy also calls PreDirty before the name changes; `other`
    // must not be null.
    void CopyFrom(const ILanguage* other) override { SetName(other->GetName()); }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // On version 0 the name is not transferred and fName stays as it was.
        if (XferVersion(stream, 1) == 0)
            return;
        XferPMString(stream, fName);
    }

private:
    PMString fName;
};

// Holds only the UIDs, in the order they were added; the languages are objects of their own in the
// same database.
class DocumentLanguageList final : public CPMUnknown<ILanguageList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetLanguageCount() const override { return static_cast<int32>(fLanguages.size()); }
    ILanguage* QueryNthLanguage(int32 index) const override {
        // forget() hands the reference to the caller, who must release it.
        return InterfacePtr<ILanguage>(GetBoss()->GetDataBase(), GetNthLanguageUID(index), UseDefaultIID())
            .forget();
    }
    UID GetNthLanguageUID(int32 index) const override { return UIDAt(fLanguages, index); }
    void AddLanguage(UID language) override {
        PreDirty();
        fLanguages.push_back(language);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferUIDListData(stream, fLanguages); }

private:
    std::vector<UID> fLanguages;
};

// Keeps no state of its own: count and names are worked out on each call, so both follow names
// added or cleared in between.
class ApplicationLanguageList final : public CPMUnknown<ILanguageList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetLanguageCount() const override { return static_cast<int32>(ApplicationLanguageNames().size()); }
    ILanguage* QueryNthLanguage(int32 index) const override {
        const std::vector<std::u16string> names = ApplicationLanguageNames();
        if (index < 0 || index >= static_cast<int32>(names.size()))
            return nullptr;
        // Every query makes a new object, so asking twice for one index gives two separate
        // languages, each owned by its caller.
        auto* language = static_cast<ILanguage*>(CreateObject(kLanguageBoss, PMIID{ILanguage::kDefaultIID}));
        language->SetName(LanguageKey(names[static_cast<std::size_t>(index)]));
        return language;
    }
    // These languages are not stored in a database and have no UID; callers must reach them by
    // QueryNthLanguage.
    UID GetNthLanguageUID(int32) const override { return kInvalidUID; }
    void AddLanguage(UID) override {}
};

// Names the language before listing it. Existing names are not looked up, so a second call with
// the same name adds a second language.
UID NewLanguage(IDataBase* db, UID workspace, const PMString& name) {
    const UID language = db->NewUID(kLanguageBoss);
    InterfacePtr<ILanguage>(db, language, UseDefaultIID())->SetName(name);
    InterfacePtr<ILanguageList>(db, workspace, UseDefaultIID())->AddLanguage(language);
    return language;
}

// Copies the data's language into the workspace of its item list; refused without a workspace.
class CopyLanguageCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ILanguage> data(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        // The order matters: items[0] is read only when there is exactly one item, and the class
        // only when there is a database. An empty list or two workspaces set kFailure and change
        // nothing.
        if (items.Length() != 1 || !db || db->GetClass(items[0]) != kDocWorkspaceBoss) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        NewLanguage(db, items[0], data->GetName());
    }
    std::string Describe() const override {
        InterfacePtr<ILanguage> data(this, UseDefaultIID());
        return "language=" + data->GetName().GetUTF8String();
    }
};

}  // namespace

void RegisterLanguageClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kLanguageImpl, &MakeImplementation<Language>, &ReadWriteImplementation<Language>},
        {kDocumentLanguageListImpl, &MakeImplementation<DocumentLanguageList>,
         &ReadWriteImplementation<DocumentLanguageList>},
        {kApplicationLanguageListImpl, &MakeImplementation<ApplicationLanguageList>},
        {kCopyLanguageCmdImpl, &MakeImplementation<CopyLanguageCmd>},
    };
    // kLanguageImpl serves twice: as the stored language and as the command's own data, which Do
    // reads through ILanguage.
    static const ClassDescription kClasses[] = {
        {kLanguageBoss, ClassID{}, {{PMIID{ILanguage::kDefaultIID}, kLanguageImpl}}},
        {kCopyLanguageCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kCopyLanguageCmdImpl},
          {PMIID{ILanguage::kDefaultIID}, kLanguageImpl}}},
    };
    // The same interface ID yields the stored list on a workspace and the computed one on the
    // session.
    static const AddIn kAddIns[] = {
        {kDocWorkspaceBoss, {{PMIID{ILanguageList::kDefaultIID}, kDocumentLanguageListImpl}}},
        {kSessionBoss, {{PMIID{ILanguageList::kDefaultIID}, kApplicationLanguageListImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

// Needs a root document that already has its workspace. Only the fixed names are used; names added
// for tests do not enter new documents this way.
void SetUpLanguages(IDataBase* db) {
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    for (std::u16string_view name : kApplicationLanguages)
        NewLanguage(db, document->GetDocWorkSpace().GetUID(), LanguageKey(name));
}

}  // namespace host

namespace host::testing {

// Stores its own copy of the characters, so the view need only last for the call.
void AddApplicationLanguage(std::u16string_view name) { host::AddedLanguages().emplace_back(name); }

void ClearApplicationLanguages() { host::AddedLanguages().clear(); }

}  // namespace host::testing
