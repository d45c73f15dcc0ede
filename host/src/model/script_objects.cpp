// Script objects: values naming a document, story, text range, frame or item by database and
// UID, answering the interfaces of the object they name.

#include "host/script_objects.h"

#include "host/boss.h"
#include "host/database.h"
#include "host/document.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/text_model.h"

namespace {

// A text range has no object of its own, only its story's, so Answers compares against these two
// IDs instead of asking the object.
constexpr PMIID kTextTargetIID{638};
constexpr PMIID kTextRangeReportIID{534};

Boss* FindBoss(const UIDRef& ref) {
    IDataBase* db = ref.GetDataBase();
    return db ? db->FindBoss(ref.GetUID()) : nullptr;
}

}  // namespace

// Without a database the result is the empty reference, which IsUsable rejects.
ScriptObjectRef ScriptObjectRef::Document(IDataBase* db) {
    if (!db)
        return {};
    return {ScriptObjectKind::kDocument, UIDRef(db, db->GetRootUID())};
}

ScriptObjectRef ScriptObjectRef::Story(const UIDRef& story) { return {ScriptObjectKind::kStory, story}; }

// The reference held is the story's, so a range stays usable as long as its story does; start and
// end are stored as given.
ScriptObjectRef ScriptObjectRef::Text(const UIDRef& story, int32 start, int32 end) {
    return {ScriptObjectKind::kText, story, start, end};
}

ScriptObjectRef ScriptObjectRef::Frame(const UIDRef& frame) { return {ScriptObjectKind::kFrame, frame}; }

ScriptObjectRef ScriptObjectRef::Item(const UIDRef& item) { return {ScriptObjectKind::kItem, item}; }

// Looked up anew on each call, so a reference kept after its object is deleted stops being usable.
bool ScriptObjectRef::IsUsable() const {
    if (IsEmpty())
        return false;
    IDataBase* db = fRef.GetDataBase();
    return db && db->IsValidUID(fRef.GetUID()) && FindBoss(fRef) != nullptr;
}

bool ScriptObjectRef::Answers(PMIID iid) const {
    if (!IsUsable())
        return false;
    if (fKind == ScriptObjectKind::kText)
        return iid == kTextTargetIID || iid == kTextRangeReportIID;
    return FindBoss(fRef)->HasInterface(iid);
}

// Null for a text range even where Answers says true: querying the story's object would answer for
// the whole story. The range itself is read with GetTextRange.
IPMUnknown* ScriptObjectRef::QueryInterface(PMIID iid) const {
    if (fKind == ScriptObjectKind::kText || !Answers(iid))
        return nullptr;
    return FindBoss(fRef)->Query(iid);
}

// The three outputs are written only when the result is true.
bool ScriptObjectRef::GetTextRange(UIDRef& story, int32& start, int32& end) const {
    if (fKind != ScriptObjectKind::kText || !IsUsable())
        return false;
    story = fRef;
    start = fStart;
    end = fEnd;
    return true;
}

// A text range ends up with an empty name, since QueryInterface gives it no label.
PMString ScriptObjectRef::GetName() const {
    if (fKind == ScriptObjectKind::kDocument) {
        InterfacePtr<IDocument> document(
            static_cast<IDocument*>(QueryInterface(PMIID{IDocument::kDefaultIID})));
        return document ? document->GetName() : PMString();
    }
    InterfacePtr<ILabelText> label(static_cast<ILabelText*>(QueryInterface(PMIID{ILabelText::kDefaultIID})));
    return label ? label->GetLabel() : PMString();
}

namespace host {

// The order of tests decides the kind: the root is a document whatever else it answers, then a
// text model makes a story, then frame data a frame, and the rest are items. A text range never
// comes from here, as a UID alone carries no start and end.
ScriptObjectRef ScriptObjectOf(const UIDRef& ref) {
    Boss* boss = FindBoss(ref);
    if (!boss)
        return {};
    if (ref.GetUID() == ref.GetDataBase()->GetRootUID())
        return ScriptObjectRef::Document(ref.GetDataBase());
    if (boss->HasInterface(PMIID{ITextModel::kDefaultIID}))
        return ScriptObjectRef::Story(ref);
    if (boss->HasInterface(PMIID{IGraphicFrameData::kDefaultIID}))
        return ScriptObjectRef::Frame(ref);
    return ScriptObjectRef::Item(ref);
}

}  // namespace host
