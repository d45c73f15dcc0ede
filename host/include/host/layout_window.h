#pragma once
// The front layout window and its view's drawing, as far as documents stop and restart
// redrawing: each document's layout view stands for its window too. Every call is logged for
// tests (host::testing::ViewLog).

#include "host/database.h"
#include "host/host_ids.h"

class ILayoutWindow : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(22) };
    virtual void SetDrawingEnabled(bool16 enabled) = 0;  // 54
};

// The layout view as a control: which document it shows.
class ILayoutControlView : public IPMUnknown {
public:
    enum { kDefaultIID = 118796 };
    virtual IDataBase* GetDocumentDataBase() const = 0;  // 14
};

class IViewDrawing : public IPMUnknown {
public:
    enum { kDefaultIID = 118810 };
    virtual void SetVisible(bool16 visible) = 0;         // 5
    virtual void Invalidate(int32 what, int32 how) = 0;  // 7
    virtual void SetAutoDraw(bool16 autoDraw) = 0;       // 18
};

class IViewRefresh : public IPMUnknown {
public:
    enum { kDefaultIID = 1537 };
    virtual void Refresh(int32 what, int32 how) = 0;  // 49
};

class ILayoutWindowUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 118846 };
    // 3: the front layout window (the newest open document's), with one reference, or null.
    virtual ILayoutWindow* QueryFrontLayoutWindow() const = 0;
    // 9: that window's view as a control, with one reference, or null.
    virtual ILayoutControlView* QueryFrontLayoutView() const = 0;
};
