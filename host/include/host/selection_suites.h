#pragma once
// The concrete side of a selection: for the kind of what is selected (page items or text) the
// selection manager hands out concrete selection objects, one per concrete selection class of
// that kind. Each carries the host's suites for its kind (383 for page items; 638, 654 and 631
// for text), and plug-ins add their own suites to the classes. The objects hold no state: each
// reads the selection afresh from the manager it was made for.

#include "host/attributes.h"
#include "host/database.h"
#include "host/host_ids.h"
#include "host/selection.h"

class ISelectionManager;

namespace host {
// The host's concrete selection classes, where plug-ins add the suites of a layout selection
// and of a text selection.
constexpr ClassID kLayoutSelectionBoss = HostClass(2300);
constexpr ClassID kTextSelectionBoss = HostClass(2301);
}  // namespace host

// What a concrete selection object was made for.
class IConcreteSelection : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2300) };
    // The selection manager (386) the object serves, with a reference; null when it has none.
    virtual ISelectionManager* QuerySelectionManager() const = 0;
    virtual void SetSelectionManager(ISelectionManager* manager) = 0;
};

// The page items of a layout selection.
class ILayoutTarget : public IPMUnknown {
public:
    enum { kDefaultIID = 383 };
    // The selected items in the order they were selected. `validOnly` 1 leaves out items deleted
    // since; `groupsAsMembers` 1 lists a group as the items inside it, down to items that are
    // no groups. 0 lists them as selected.
    virtual UIDList GetItemList(int32 validOnly, int32 groupsAsMembers) const = 0;
};

// Typing into a text selection.
class ITextEditSuite : public IPMUnknown {
public:
    enum { kDefaultIID = 654 };
    // 3: whether the selection's text can be edited: it lies in a story that exists, inside
    // its text (the story's last CR excluded).
    virtual bool16 CanEditText() const = 0;
    // Types the text at the selection: it replaces a selected range, and the caret then stands
    // after it. The command's result; 1 when the selection's text cannot be edited.
    virtual ErrorCode InsertText(const WideString& text) = 0;
};

// The text attributes of a text selection.
class ITextAttributeSuite : public IPMUnknown {
public:
    enum { kDefaultIID = 631 };
    // Whether attributes of the selection can be changed: as ITextEditSuite::CanEditText.
    virtual bool16 CanApplyAttributes() const = 0;
    // The distinct values of class `cls` in the selection, in text order: over a range each
    // value some of its characters carry; at an insertion point the one value that text typed
    // there takes (what was applied at it, else the character before's, at a paragraph start
    // the character after's). Values without an override of their own are the class's default.
    virtual int32 GetValueCount(ClassID cls) const = 0;
    // The n-th of them as `iid` (a reference for the caller), or null.
    virtual IPMUnknown* QueryNthValue(ClassID cls, int32 n, PMIID iid) const = 0;
    // Applies the attribute object over the selected range through a text command; at an
    // insertion point it becomes the attribute of the text typed there next. The command's
    // result; 1 without a text selection, a story or a command.
    virtual ErrorCode ApplyAttribute(const IPMUnknown* value) = 0;
};

namespace host {
// The selection manager serving `object`: the object itself when it is one, else the manager
// its concrete selection was made for. Null for neither.
ISelectionManager* QueryServingSelectionManager(const IPMUnknown* object);
}  // namespace host
