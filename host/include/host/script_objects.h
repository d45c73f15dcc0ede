#pragma once
// Script objects: what a script names (a document, a story, a range of text, a frame or another
// page item), held by document and UID and answering the host interfaces of what it names. An
// object whose UID is deleted stays a value but is no longer usable.

#include "host/pm_string.h"
#include "host/pm_unknown.h"

enum class ScriptObjectKind : uint8 { kNone, kDocument, kStory, kText, kFrame, kItem };

class ScriptObjectRef {
public:
    // The empty object: names nothing (a property's "no object" value).
    ScriptObjectRef() = default;
    static ScriptObjectRef Document(IDataBase* db);
    static ScriptObjectRef Story(const UIDRef& story);
    // Text from `start` to the exclusive `end` of a story.
    static ScriptObjectRef Text(const UIDRef& story, int32 start, int32 end);
    static ScriptObjectRef Frame(const UIDRef& frame);
    static ScriptObjectRef Item(const UIDRef& item);

    ScriptObjectKind GetKind() const { return fKind; }
    bool IsEmpty() const { return fKind == ScriptObjectKind::kNone; }
    // The object it names: the document's root, the story, the frame or the item.
    const UIDRef& GetRef() const { return fRef; }
    IDataBase* GetDataBase() const { return fRef.GetDataBase(); }

    // False once the named object is deleted (and for the empty object).
    bool IsUsable() const;
    // Whether the object answers `iid`. Text answers the text target (638) and the text range
    // report (534), nothing else; the others answer what the object they name answers.
    bool Answers(PMIID iid) const;
    // The interface with one reference; null when unusable, not answered, or answered only
    // through GetTextRange (638 and 534).
    IPMUnknown* QueryInterface(PMIID iid) const;
    // What 638 and 534 report for text: its story and range; false for other objects.
    bool GetTextRange(UIDRef& story, int32& start, int32& end) const;
    // The object's script name: a page item's label (30467), a document's name; empty otherwise.
    PMString GetName() const;

    friend bool operator==(const ScriptObjectRef& a, const ScriptObjectRef& b) {
        return a.fKind == b.fKind && a.fRef == b.fRef && a.fStart == b.fStart && a.fEnd == b.fEnd;
    }

private:
    ScriptObjectRef(ScriptObjectKind kind, const UIDRef& ref, int32 start = 0, int32 end = 0)
        : fKind(kind), fRef(ref), fStart(start), fEnd(end) {}

    ScriptObjectKind fKind = ScriptObjectKind::kNone;
    UIDRef fRef;
    int32 fStart = 0;
    int32 fEnd = 0;
};

namespace host {
// The script object of a page item or story: a frame for a frame (5837), an item for another page
// item, a story for a story, a document for a document's root.
ScriptObjectRef ScriptObjectOf(const UIDRef& ref);
}  // namespace host
