#pragma once
// Layout views and their selection: each open document has a layout view (118800) with a
// selection manager (386) holding none, page items or a text range of a story; the active
// context is the view that was activated last. The utilities 411 and 90371 reach them.

#include <vector>

#include "host/database.h"
#include "host/host_ids.h"

// What a selection manager holds.
struct SelectionState {
    enum Kind { kNone, kLayout, kText };
    Kind kind = kNone;
    UIDList items;
    UIDRef story;
    int32 start = 0;
    int32 end = 0;
    friend bool operator==(const SelectionState&, const SelectionState&) = default;
};

class ILayoutView : public IPMUnknown {
public:
    enum { kDefaultIID = 118800 };
    virtual IDataBase* GetViewDataBase() const = 0;
    virtual void SetViewDataBase(IDataBase* db) = 0;
};

// The view as a widget that can be activated.
class IViewWidget : public IPMUnknown {
public:
    enum { kDefaultIID = 119555 };
    virtual ILayoutView* QueryView() const = 0;
};

// The view's selection object.
class IViewSelection : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(20) };
    virtual IPMUnknown* QuerySelectionManager() const = 0;  // 7: its 386
};

class ISelectionManager : public IPMUnknown {
public:
    enum { kDefaultIID = 386 };
    virtual void DeselectAll() = 0;                                  // 3
    virtual SelectionState GetSelection() const = 0;                 // 4
    virtual void SelectInView(const SelectionState& selection) = 0;  // 10
    // Whether everything may be deselected (a test can make the manager refuse).
    virtual bool16 CanDeselectAll() const = 0;  // through 119557
};

// The concrete selection of the current selection (host/selection_suites.h): for page items the
// objects of the layout selection classes, for text those of the text selection classes, each
// made anew on request. Nothing for no selection.
class ISuiteList : public IPMUnknown {
public:
    enum { kDefaultIID = 414 };
    virtual int32 GetSuiteCount() const = 0;
    // The n-th concrete selection object, with a reference; null outside the list.
    virtual IPMUnknown* QueryNthSuite(int32 n) const = 0;
    // The concrete suites `iid` of the current selection, in the list's order: the objects that
    // answer it. The caller owns the list.
    virtual std::vector<InterfacePtr<IPMUnknown>> QueryConcreteSuites(PMIID iid) const = 0;
};

class ITextTarget : public IPMUnknown {
public:
    enum { kDefaultIID = 638 };
    // 10: the text selection of its manager (kind none when there is no text selected).
    virtual SelectionState ReportSelection() const = 0;
    // Selects a range of a story (and shows it).
    virtual void SelectText(const UIDRef& story, int32 start, int32 end) = 0;
};

// Refusal to deselect, on the selection manager.
class IDeselectPermission : public IPMUnknown {
public:
    enum { kDefaultIID = 119557 };
    virtual bool16 CanDeselectAll() const = 0;  // 3
};

class ILayoutUIUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 411 };
    // 3: makes the widget's view the active context.
    virtual bool16 ActivateWidget(IPMUnknown* widget) = 0;
    // 8: the active context's view, or null.
    virtual ILayoutView* QueryActiveContextView() const = 0;
    // The front layout view (the newest open document's), or null.
    virtual ILayoutView* QueryFrontLayoutView() const = 0;
};

class ISelectionUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 90371 };
    // 19: the view's selection object.
    virtual IViewSelection* QueryViewSelection(const ILayoutView* view) const = 0;
    // The active context's selection manager, or null.
    virtual ISelectionManager* QueryActiveSelectionManager() const = 0;
    // The first concrete suite `iid` of the active selection (a reference for the caller), or
    // null.
    virtual IPMUnknown* QuerySuite(PMIID iid) const = 0;
};

namespace host {
// A document closes: its view goes.
void DropLayoutView(IDataBase* db);
// A document opens: its view becomes the active context.
void ActivateDocumentView(IDataBase* db);
}  // namespace host
