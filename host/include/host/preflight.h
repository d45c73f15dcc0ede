#pragma once
// Preflight, the host's live check of documents, as plug-ins reach it: whether it is on for a
// document and turning it on (the preflight utilities, 0x13A3D), and whether a panel is shown
// and showing it (the application's panel manager). Nothing is checked or drawn: the stand-in
// keeps the answers, which its users set through the same calls.

#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_unknown.h"

// The preflight panel, by the widget ID of its panel.
constexpr WidgetID kPreflightPanelWidgetID{0x20B65};

class IPreflightUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 0x13A3D };
    // Whether preflight checks the document; off for a new one.
    virtual bool16 IsPreflightOn(IDataBase* document) const = 0;
    virtual void SetPreflightOn(IDataBase* document, bool16 on) = 0;
};

// The application's panel manager: which panels are shown, by the widget ID of their panel.
// None is shown when the session starts.
class IPanelMgr : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2800) };
    virtual bool16 IsPanelWithWidgetIDShown(WidgetID panel) const = 0;
    virtual void ShowPanelByWidgetID(WidgetID panel) = 0;
};
