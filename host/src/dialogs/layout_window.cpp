// The layout window's drawing switches on each document's view and the front-window utility.

#include "host/layout_window.h"

#include <charconv>

#include <string>
#include <vector>

#include "host/adornment_shapes.h"
#include "host/document.h"
#include "host/ns_window.h"
#include "host/object_model.h"
#include "host/selection.h"
#include "host/testing/recorders.h"
#include "host/testing/view_log.h"
#include "host/utils_boss.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// One log for all views and windows, so entries stand in the order of the calls, and nothing in an
// entry tells which document it came from.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

std::string Flag(bool16 value) { return value ? "1" : "0"; }

// Entries made while recording is off are dropped, not kept for later.
void Record(std::string entry) {
    if (testing::IsRecording())
        Log().push_back(std::move(entry));
}

// Without a precision, to_chars writes the shortest text that reads back as the same value,
// whatever the locale: 100.0 gives "100" and 12.5 gives "12.5". This keeps log entries stable
// enough to compare as strings.
std::string Number(PMReal value) {
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return error == std::errc() ? std::string(digits, end) : "?";
}

// The view's redrawing: each area it is asked to draw again, in the pasteboard's coordinates
// (the view's, at 100 %).
class ViewInvalidation final : public InvalidationTarget {
public:
    // The order is left, top, right, bottom: an area from 0, 0 to 12.5, 20 is logged as "view
    // invalidate rect 0 0 12.5 20".
    void InvalidateRect(const PMRect& r) override {
        Record("view invalidate rect " + Number(r.left) + " " + Number(r.top) + " " + Number(r.right) + " " +
               Number(r.bottom));
    }
};

class LayoutWindow final : public CPMUnknown<ILayoutWindow> {
public:
    using CPMUnknown::CPMUnknown;
    void SetDrawingEnabled(bool16 enabled) override { Record("window drawing " + Flag(enabled)); }
};

class LayoutControlView final : public CPMUnknown<ILayoutControlView> {
public:
    using CPMUnknown::CPMUnknown;
    // Asks the layout view interface on the same object, so the answer follows that view; without
    // one it is null.
    IDataBase* GetDocumentDataBase() const override {
        InterfacePtr<ILayoutView> view(this, UseDefaultIID());
        return view ? view->GetViewDataBase() : nullptr;
    }
};

// The switches are only logged. No state is kept, so setting the same value twice gives two
// entries.
class ViewDrawing final : public CPMUnknown<IViewDrawing> {
public:
    using CPMUnknown::CPMUnknown;
    void SetVisible(bool16 visible) override { Record("view visible " + Flag(visible)); }
    void Invalidate(int32 what, int32 how) override {
        Record("view invalidate " + std::to_string(what) + " " + std::to_string(how));
    }
    void SetAutoDraw(bool16 autoDraw) override { Record("view autodraw " + Flag(autoDraw)); }
};

class ViewRefresh final : public CPMUnknown<IViewRefresh> {
public:
    using CPMUnknown::CPMUnknown;
    void Refresh(int32 what, int32 how) override {
        Record("view refresh " + std::to_string(what) + " " + std::to_string(how));
    }
};

class LayoutWindowUtils final : public CPMUnknown<ILayoutWindowUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // The window and control view interfaces are added to the layout view's own class, so both
    // queries start from the front view and reach the same object. The caller owns the reference,
    // and gets null when there is no front view.
    ILayoutWindow* QueryFrontLayoutWindow() const override {
        return InterfacePtr<ILayoutWindow>(FrontView().get(), UseDefaultIID()).forget();
    }
    ILayoutControlView* QueryFrontLayoutView() const override {
        return InterfacePtr<ILayoutControlView>(FrontView().get(), UseDefaultIID()).forget();
    }

private:
    static InterfacePtr<ILayoutView> FrontView() {
        InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::QueryUtils<ILayoutUIUtils>();
        return InterfacePtr<ILayoutView>(layout ? layout->QueryFrontLayoutView() : nullptr);
    }
};

}  // namespace

// Does nothing for a database that is not among the open documents. The search compares addresses
// only, so `db` is not used before it is known to be open.
void InvalidateViewAdornments(IDataBase* db) {
    bool open = false;
    for (int32 i = 0; i < GetOpenDocumentCount(); ++i)
        open = open || GetNthOpenDocument(i) == db;
    if (!open)
        return;
    // The target lives only for this call, so InvalidateDocumentAdornments must not keep the
    // pointer.
    ViewInvalidation view;
    InvalidateDocumentAdornments(db, &view);
}

void RegisterLayoutWindowClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kLayoutWindowImpl, &MakeImplementation<LayoutWindow>},
        {kLayoutControlViewImpl, &MakeImplementation<LayoutControlView>},
        {kViewDrawingImpl, &MakeImplementation<ViewDrawing>},
        {kViewRefreshImpl, &MakeImplementation<ViewRefresh>},
        {kLayoutWindowUtilsImpl, &MakeImplementation<LayoutWindowUtils>},
    };
    // The four view interfaces join the existing layout view class rather than a class of their
    // own, which lets LayoutControlView and LayoutWindowUtils move between them by query.
    static const AddIn kAddIns[] = {
        {kLayoutViewBoss,
         {{PMIID{ILayoutWindow::kDefaultIID}, kLayoutWindowImpl},
          {PMIID{ILayoutControlView::kDefaultIID}, kLayoutControlViewImpl},
          {PMIID{IViewDrawing::kDefaultIID}, kViewDrawingImpl},
          {PMIID{IViewRefresh::kDefaultIID}, kViewRefreshImpl}}},
        {kUtilsBoss, {{PMIID{ILayoutWindowUtils::kDefaultIID}, kLayoutWindowUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host

namespace host::testing {

// Returns the live log, not a copy: it grows with later calls and is emptied by ResetViews. Copy
// it to compare before and after.
const std::vector<std::string>& ViewLog() { return host::Log(); }

// Also puts the main window back to a newly made one. The window object itself stays, so pointers
// to it keep working.
void ResetViews() {
    host::Log().clear();
    *host::GetMainWindow() = NSWindow();
}

}  // namespace host::testing
