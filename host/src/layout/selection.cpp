// Layout views, their selection managers and the utilities that reach them. Every change of a
// selection and every activation is logged for tests.

#include "host/selection.h"

#include <map>
#include <string>
#include <vector>

#include "host/document.h"
#include "host/object_model.h"
#include "host/selection_suites.h"
#include "host/testing/recorders.h"
#include "host/testing/selection.h"
#include "host/text_focus.h"
#include "host/utils_boss.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Keeps the selection of each document's layout view and tracks which view is active. One shared
// state holds the views by database, the active database and the test log. A request goes from the
// active database to its view, made on first use, then to the view's selection object and its
// manager, which holds the selection and, for text, a focus in the story. The view map owns a
// reference to each view, given back by DropLayoutView. The testing functions at the end select
// through the same path.
struct SelectionWorld {
    // One view per open document that has been asked for, with the host's reference.
    std::map<IDataBase*, ILayoutView*> views;
    IDataBase* active = nullptr;
    bool refuseDeselect = false;
    std::vector<std::string> log;
};

// Built on the first call, so it does not depend on the order in which static objects are set up.
SelectionWorld& World() {
    static SelectionWorld world;
    return world;
}

void Log(std::string entry) {
    if (host::testing::IsRecording())
        World().log.push_back(std::move(entry));
}

// The document's view, made on first use; null for a document that is not open.
ILayoutView* ViewOf(IDataBase* db) {
    auto& views = World().views;
    // A view already in the map is returned without asking again whether its document is open, so
    // the entry has to be dropped when the document goes.
    if (auto found = views.find(db); found != views.end())
        return found->second;
    bool open = false;
    for (int32 i = 0; i < GetOpenDocumentCount(); ++i)
        open = open || GetNthOpenDocument(i) == db;
    if (!open)
        return nullptr;
    // The reference that comes with the new object stays with the map. Callers of this function
    // get a borrowed pointer and must not release it.
    auto* view = static_cast<ILayoutView*>(CreateObject(kLayoutViewBoss, PMIID{ILayoutView::kDefaultIID}));
    view->SetViewDataBase(db);
    views.emplace(db, view);
    return view;
}

// Unlike ViewOf, adds a reference that the caller has to release. A null database gives null.
ILayoutView* QueryView(IDataBase* db) {
    ILayoutView* view = db ? ViewOf(db) : nullptr;
    if (view)
        view->AddRef();
    return view;
}

class LayoutView final : public CPMUnknown<ILayoutView> {
public:
    using CPMUnknown::CPMUnknown;
    IDataBase* GetViewDataBase() const override { return fDataBase; }
    void SetViewDataBase(IDataBase* db) override { fDataBase = db; }

private:
    IDataBase* fDataBase = nullptr;
};

class ViewWidget final : public CPMUnknown<IViewWidget> {
public:
    using CPMUnknown::CPMUnknown;
    // The widget and the layout view are interfaces of one boss. forget() passes the reference on
    // to the caller instead of releasing it with the temporary.
    ILayoutView* QueryView() const override {
        return InterfacePtr<ILayoutView>(this, UseDefaultIID()).forget();
    }
};

// Holds the view's selection manager for the life of the view.
class ViewSelection final : public CPMUnknown<IViewSelection> {
public:
    using CPMUnknown::CPMUnknown;
    IPMUnknown* QuerySelectionManager() const override {
        // The manager is made at the first request, from a const method, which is why the field is
        // mutable. Later requests get the same manager and so see the same selection.
        if (!fManager)
            fManager.reset(static_cast<ISelectionManager*>(
                CreateObject(kSelectionManagerBoss, PMIID{ISelectionManager::kDefaultIID})));
        return fManager ? fManager->QueryInterface(PMIID{ISelectionManager::kDefaultIID}) : nullptr;
    }

private:
    mutable InterfacePtr<ISelectionManager> fManager;
};

// Gives the text used in the log: items 12 and 15 read "items 12 15", and characters 3 to 8 of
// story 40 read "text 40 3..8". Tests compare against these words, so a change of format shows up
// there.
std::string Describe(const SelectionState& s) {
    switch (s.kind) {
    case SelectionState::kNone:
        return "none";
    case SelectionState::kLayout: {
        std::string text = "items";
        for (UID uid : s.items.UIDs())
            text += " " + std::to_string(uid);
        return text;
    }
    case SelectionState::kText:
        return "text " + std::to_string(s.story.GetUID()) + " " + std::to_string(s.start) + ".." +
               std::to_string(s.end);
    }
    return {};
}

class SelectionManager final : public CPMUnknown<ISelectionManager> {
public:
    using CPMUnknown::CPMUnknown;
    // Clears without consulting CanDeselectAll; a caller that wants to respect a refusal asks
    // first. The entry is logged even when nothing was selected.
    void DeselectAll() override {
        DropFocus();
        fState = {};
        Log("deselect all");
    }
    // A text selection's range is its focus's, which others may have moved.
    SelectionState GetSelection() const override {
        SelectionState state = fState;
        // If 3..8 was selected and the focus has since moved to 5..10, the result says 5..10 while
        // the stored state keeps 3..8. Without a focus, or when its story has no database, the
        // stored range is returned.
        if (fFocus && fFocus->GetStoryRef().GetDataBase()) {
            state.start = fFocus->GetStart(0);
            state.end = fFocus->GetEnd();
        }
        return state;
    }
    void SelectInView(const SelectionState& selection) override {
        // The old focus must leave its story's list before a new one replaces the pointer, or that
        // list would keep a focus that no selection uses.
        DropFocus();
        fState = selection;
        if (selection.kind == SelectionState::kText) {
            InterfacePtr<ITextFocusList> focuses(selection.story, UseDefaultIID());
            // A story without a focus list still becomes the selection; its range then stays as
            // given here.
            if (focuses)
                fFocus = InterfacePtr<ITextFocus>(focuses->NewFocus({selection.start, selection.end, 0}));
        }
        Log("select " + Describe(selection));
    }
    bool16 CanDeselectAll() const override {
        // A manager without a permission interface may be deselected.
        InterfacePtr<IDeselectPermission> permission(this, UseDefaultIID());
        return permission ? permission->CanDeselectAll() : kTrue;
    }

private:
    // A text selection's focus leaves its story's focus list.
    void DropFocus() {
        if (!fFocus)
            return;
        // The list is looked up from the focus's own story, so this works whatever the stored
        // state says.
        InterfacePtr<ITextFocusList> focuses(fFocus->GetStoryRef(), UseDefaultIID());
        if (focuses)
            focuses->RemoveFocus(fFocus.get());
        // Let go last, since the removal above still needs the pointer.
        fFocus = InterfacePtr<ITextFocus>(nullptr);
    }

    SelectionState fState;
    InterfacePtr<ITextFocus> fFocus{nullptr};
};

class TextTarget final : public CPMUnknown<ITextTarget> {
public:
    using CPMUnknown::CPMUnknown;
    SelectionState ReportSelection() const override {
        InterfacePtr<ISelectionManager> manager(QueryServingSelectionManager(this));
        SelectionState state = manager ? manager->GetSelection() : SelectionState{};
        // A selection of layout items is reported as an empty state, so callers never take it for
        // a text range.
        return state.kind == SelectionState::kText ? state : SelectionState{};
    }
    void SelectText(const UIDRef& story, int32 start, int32 end) override {
        InterfacePtr<ISelectionManager> manager(QueryServingSelectionManager(this));
        if (!manager)
            return;
        SelectionState state;
        state.kind = SelectionState::kText;
        state.story = story;
        state.start = start;
        state.end = end;
        manager->SelectInView(state);
        // Comes after the manager's own entry, so while recording one call logs "select text ..."
        // and then "show text ...".
        Log("show " + Describe(state));
    }
};

class DeselectPermission final : public CPMUnknown<IDeselectPermission> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanDeselectAll() const override { return World().refuseDeselect ? kFalse : kTrue; }
};

class LayoutUIUtils final : public CPMUnknown<ILayoutUIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 ActivateWidget(IPMUnknown* widget) override {
        InterfacePtr<IViewWidget> viewWidget(widget, UseDefaultIID());
        InterfacePtr<ILayoutView> view(viewWidget ? viewWidget->QueryView() : nullptr);
        if (!view)
            return kFalse;
        // Reached only when the widget leads to a view; otherwise the view that was active stays
        // so.
        World().active = view->GetViewDataBase();
        Log("activate view");
        return kTrue;
    }
    ILayoutView* QueryActiveContextView() const override { return QueryView(World().active); }
    // The last document in the open list counts as the front one: with three open, that is index
    // 2.
    ILayoutView* QueryFrontLayoutView() const override {
        return QueryView(GetNthOpenDocument(GetOpenDocumentCount() - 1));
    }
};

class SelectionUtils final : public CPMUnknown<ISelectionUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IViewSelection* QueryViewSelection(const ILayoutView* view) const override {
        return view ? InterfacePtr<IViewSelection>(view, UseDefaultIID()).forget() : nullptr;
    }
    // Each step passes a null on to the next, so the result is null when no document is active or
    // the active one is not open. The caller owns the reference returned.
    ISelectionManager* QueryActiveSelectionManager() const override {
        InterfacePtr<ILayoutView> view(QueryView(World().active));
        InterfacePtr<IViewSelection> selection(QueryViewSelection(view.get()));
        return selection ? static_cast<ISelectionManager*>(selection->QuerySelectionManager()) : nullptr;
    }
    IPMUnknown* QuerySuite(PMIID iid) const override {
        InterfacePtr<ISelectionManager> manager(QueryActiveSelectionManager());
        InterfacePtr<ISuiteList> suites(manager.get(), UseDefaultIID());
        if (!suites)
            return nullptr;
        std::vector<InterfacePtr<IPMUnknown>> found = suites->QueryConcreteSuites(iid);
        // Only the first suite found is handed out, with its reference; those of the others are
        // released as the vector goes.
        return found.empty() ? nullptr : found.front().forget();
    }
};

}  // namespace

void RegisterSelectionClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kLayoutViewImpl, &MakeImplementation<LayoutView>},
        {kViewWidgetImpl, &MakeImplementation<ViewWidget>},
        {kViewSelectionImpl, &MakeImplementation<ViewSelection>},
        {kSelectionManagerImpl, &MakeImplementation<SelectionManager>},
        {kTextTargetImpl, &MakeImplementation<TextTarget>},
        {kDeselectPermissionImpl, &MakeImplementation<DeselectPermission>},
        {kLayoutUIUtilsImpl, &MakeImplementation<LayoutUIUtils>},
        {kSelectionUtilsImpl, &MakeImplementation<SelectionUtils>},
    };
    // Interfaces listed under one class reach each other by a query on `this`: the widget finds
    // its layout view, and the manager its deselect permission. Moving an entry to another class
    // would break those lookups.
    static const ClassDescription kClasses[] = {
        {kLayoutViewBoss,
         ClassID{},
         {{PMIID{ILayoutView::kDefaultIID}, kLayoutViewImpl},
          {PMIID{IViewWidget::kDefaultIID}, kViewWidgetImpl},
          {PMIID{IViewSelection::kDefaultIID}, kViewSelectionImpl}}},
        {kSelectionManagerBoss,
         ClassID{},
         {{PMIID{ISelectionManager::kDefaultIID}, kSelectionManagerImpl},
          {PMIID{ISuiteList::kDefaultIID}, kSuiteListImpl},
          {PMIID{ITextTarget::kDefaultIID}, kTextTargetImpl},
          {PMIID{IDeselectPermission::kDefaultIID}, kDeselectPermissionImpl}}},
    };
    static const AddIn kAddIns[] = {{kUtilsBoss,
                                     {{PMIID{ILayoutUIUtils::kDefaultIID}, kLayoutUIUtilsImpl},
                                      {PMIID{ISelectionUtils::kDefaultIID}, kSelectionUtilsImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

// Gives back the map's reference from ViewOf; a holder of another reference can still keep the
// view alive. The active database is cleared as well, so that later queries do not start from a
// document that has gone.
void DropLayoutView(IDataBase* db) {
    auto& views = World().views;
    if (auto found = views.find(db); found != views.end()) {
        found->second->Release();
        views.erase(found);
    }
    if (World().active == db)
        World().active = nullptr;
}

// Only records the database; the view is made when first queried. Nothing is logged, unlike in
// ActivateWidget.
void ActivateDocumentView(IDataBase* db) { World().active = db; }

}  // namespace host

namespace host::testing {

const std::vector<std::string>& SelectionLog() { return World().log; }

void SetActiveContext(IDataBase* db) { World().active = db; }

void RefuseDeselect(bool refuse) { World().refuseDeselect = refuse; }

namespace {
// Does nothing when there is no active view to select in, so a test has to set the active context
// first.
void SelectInActiveView(const SelectionState& selection) {
    InterfacePtr<ISelectionUtils> utils = UtilsBoss::QueryUtils<ISelectionUtils>();
    InterfacePtr<ISelectionManager> manager(utils ? utils->QueryActiveSelectionManager() : nullptr);
    if (manager)
        manager->SelectInView(selection);
}
}  // namespace

void SelectTextInActiveView(const UIDRef& story, int32 start, int32 end) {
    SelectInActiveView({SelectionState::kText, {}, story, start, end});
}

// An empty list of items selects nothing and is logged as "select none". The database belongs to
// the item list alone; the selection goes to the active view, whichever document that shows.
void SelectItemsInActiveView(IDataBase* db, const std::vector<UID>& items) {
    UIDList list(db);
    for (UID uid : items)
        list.Append(uid);
    SelectInActiveView({items.empty() ? SelectionState::kNone : SelectionState::kLayout, list, {}, 0, 0});
}

// Returns the log, the refusal flag and the active database to their starting values. Views stay
// in the map and keep their managers; DropLayoutView is what removes them.
void ResetSelection() {
    ResetConcreteSelectionClasses();
    World().log.clear();
    World().refuseDeselect = false;
    World().active = nullptr;
}

}  // namespace host::testing
