// Stroke styles, their list and their utility.

#include "host/stroke_styles.h"

#include <vector>

#include "host/document.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/uid_vector.h"

namespace host {
namespace {

// Keeps a document's stroke styles as objects in its database, each a name with a type number, and
// lists their UIDs on the document workspace. AddStrokeStyle makes the object, fills it and then
// appends it to the list; the built-in styles and the ones made by name both go through it. The
// lookup class holds no state of its own: it reaches the list through the root document and walks
// it in order, so the first match wins. Position in the list is the index that callers pass and
// get back.
class StrokeStyle final : public CPMUnknown<IStrokeStyle> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return fName; }
    uint32 GetStrokeType() const override { return fStrokeType; }
    void Init(const PMString& name, uint32 strokeType) override {
        // Announces the change before the first field is touched; AddStyle below keeps the same
        // order.
        PreDirty();
        fName = name;
        fStrokeType = strokeType;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // Version 0 ends the transfer with the fields left as they were.
        if (XferVersion(stream, 1) == 0)
            return;
        XferPMString(stream, fName);
        // Built-in styles' names are keys to translate; a style's own name is not.
        bool16 translatable = fName.GetTranslatable();
        // The flag travels through a local because the string offers it only by getter and setter.
        // On a write the setter below just puts the same value back.
        XferBool16(stream, translatable);
        fName.SetTranslatable(translatable);
        XferUInt32(stream, fStrokeType);
    }

private:
    PMString fName;
    uint32 fStrokeType = 0;
};

class StrokeStyleList final : public CPMUnknown<IStrokeStyleList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetStyleCount() const override { return static_cast<int32>(fStyles.size()); }
    bool16 GetStyleIdentity(int32 index, UID* uid, uint32* strokeType) const override {
        // The test for a null style comes before the direct subscript further down, so an index
        // with no style behind it returns kFalse and leaves both outputs untouched.
        InterfacePtr<IStrokeStyle> style(GetBoss()->GetDataBase(), UIDAt(fStyles, index), UseDefaultIID());
        if (!style)
            return kFalse;
        *uid = fStyles[static_cast<std::size_t>(index)];
        *strokeType = style->GetStrokeType();
        return kTrue;
    }
    IStrokeStyle* QueryNthStyle(int32 index) const override {
        // forget() gives the reference up to the caller, who has to release it.
        return InterfacePtr<IStrokeStyle>(GetBoss()->GetDataBase(), UIDAt(fStyles, index), UseDefaultIID())
            .forget();
    }
    void AddStyle(UID style) override {
        PreDirty();
        // Duplicates are not looked for: a UID added twice takes two positions.
        fStyles.push_back(style);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferUIDListData(stream, fStyles); }

private:
    std::vector<UID> fStyles;
};

class StrokeStyleUtils final : public CPMUnknown<IStrokeStyleUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IStrokeStyleList* QueryStrokeStyleList(IDataBase* db) const override {
        // A null database or a root that is no document runs on as an invalid UID, and the caller
        // gets a null list instead of a crash.
        InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
        InterfacePtr<IStrokeStyleList> list(document ? document->GetDocWorkSpace() : kInvalidUIDRef,
                                            UseDefaultIID());
        return list.forget();
    }
    bool16 FindByName(const IStrokeStyleList* list, const PMString& name, int32* index,
                      bool16) const override {
        // The list is tested in the loop condition, so a null list means no passes and a plain
        // kFalse.
        for (int32 i = 0; list && i < list->GetStyleCount(); ++i) {
            InterfacePtr<IStrokeStyle> style(list->QueryNthStyle(i));
            PMString styleName = style ? style->GetName() : PMString();
            // Translates a copy, so the style keeps its key. The name passed in is compared as it
            // stands and must already be in its translated form.
            styleName.Translate();
            // The style is tested again because a missing one was given a default string above,
            // which could equal a default string passed as the name.
            if (style && styleName == name) {
                *index = i;
                return kTrue;
            }
        }
        return kFalse;
    }
    IStrokeStyle* QueryStrokeStyle(const IStrokeStyleList* list, UID uid, uint32 strokeType) const override {
        for (int32 i = 0; list && i < list->GetStyleCount(); ++i) {
            UID styleUID = kInvalidUID;
            uint32 type = 0;
            // Both the UID and the type have to agree; a style whose type differs from the one
            // asked for is passed over.
            if (list->GetStyleIdentity(i, &styleUID, &type) && styleUID == uid && type == strokeType)
                return list->QueryNthStyle(i);
        }
        return nullptr;
    }
};

// The root document and the list on its workspace must exist by now, as both are used without a
// test. The style is filled before it is listed, so the list does not refer to an unnamed style.
UID AddStrokeStyle(IDataBase* db, const PMString& name, uint32 strokeType) {
    const UID style = db->NewUID(kStrokeStyleBoss);
    InterfacePtr<IStrokeStyle>(db, style, UseDefaultIID())->Init(name, strokeType);
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IStrokeStyleList>(document->GetDocWorkSpace(), UseDefaultIID())->AddStyle(style);
    return style;
}

}  // namespace

void RegisterStrokeStyleClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kStrokeStyleImpl, &MakeImplementation<StrokeStyle>, &ReadWriteImplementation<StrokeStyle>},
        {kStrokeStyleListImpl, &MakeImplementation<StrokeStyleList>,
         &ReadWriteImplementation<StrokeStyleList>},
        {kStrokeStyleUtilsImpl, &MakeImplementation<StrokeStyleUtils>},
    };
    static const ClassDescription kClasses[] = {
        {kStrokeStyleBoss, ClassID{}, {{PMIID{IStrokeStyle::kDefaultIID}, kStrokeStyleImpl}}},
    };
    // The list and the utility are added to existing classes, the workspace and the utils object;
    // only the style itself gets a class of its own.
    static const AddIn kAddIns[] = {
        {kDocWorkspaceBoss, {{PMIID{IStrokeStyleList::kDefaultIID}, kStrokeStyleListImpl}}},
        {kUtilsBoss, {{PMIID{IStrokeStyleUtils::kDefaultIID}, kStrokeStyleUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

UID NewStrokeStyle(IDataBase* db, std::u16string_view name) {
    PMString text(name.data(), static_cast<int32>(name.size()));
    // Marks the text as a literal name, so that it is not taken for a key when FindByName
    // translates it.
    text.SetTranslatable(kFalse);
    return AddStrokeStyle(db, text, 0);
}

void SetUpStrokeStyles(IDataBase* db) {
    // Types follow the order of the keys: the first gets 1, the second 2. Moving a key changes the
    // numbers of those after it, while 0 is left for styles made by NewStrokeStyle.
    uint32 strokeType = 1;
    for (const char* key : kBuiltInStrokeStyleKeys)
        AddStrokeStyle(db, PMString(key), strokeType++);
}

}  // namespace host
