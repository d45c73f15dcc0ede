#pragma once
// What the stand-in keeps of a dialog and of each widget, behind their public interfaces.

#include <string>
#include <vector>

#include "host/dialog_views.h"

namespace host {

class IWidgetState : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(2704) };
    virtual WidgetRecord& Record() = 0;
    virtual std::vector<bool>& ItemsOn() = 0;
    virtual int32& RedrawCount() = 0;
    virtual int32& Value() = 0;
    // The lines a static text's line breaker gave for its text.
    virtual std::vector<std::string>& Lines() = 0;
};

class IDialogState : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(2705) };
    virtual void SetUp(const RsrcSpec& spec, const ViewRecord& view) = 0;
    virtual const RsrcSpec& Spec() const = 0;
    virtual bool IsModeless() const = 0;
    virtual WidgetID& Focus() = 0;
    virtual std::string& LastAlert() = 0;
    virtual int32 UpdateCount() const = 0;
};

// Each open dialog hears of every alert shown while it is open.
void NoteAlertForOpenDialogs(const std::string& text);

constexpr ClassID kDialogBoss = HostClass(2700);
constexpr ClassID kWidgetBoss = HostClass(2701);
constexpr ClassID kDialogWindowBoss = HostClass(2702);

}  // namespace host
