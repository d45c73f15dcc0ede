// Preflight's answers: a flag on each document (not saved with it) and the panels the
// application shows.

#include "host/preflight.h"

#include <set>

#include "host/application.h"
#include "host/object_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace {

// Whether preflight checks the document: an interface of the document's root, not persistent.
class IPreflightState : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2801) };
    bool on = false;
};

class PreflightState final : public CPMUnknown<IPreflightState> {
public:
    using CPMUnknown::CPMUnknown;
};

class PreflightUtils final : public CPMUnknown<IPreflightUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsPreflightOn(IDataBase* document) const override {
        InterfacePtr<IPreflightState> state = StateOf(document);
        return state && state->on ? kTrue : kFalse;
    }
    void SetPreflightOn(IDataBase* document, bool16 on) override {
        if (InterfacePtr<IPreflightState> state = StateOf(document))
            state->on = on != kFalse;
    }

private:
    static InterfacePtr<IPreflightState> StateOf(IDataBase* document) {
        return document ? InterfacePtr<IPreflightState>(document, document->GetRootUID(), UseDefaultIID())
                        : InterfacePtr<IPreflightState>(nullptr);
    }
};

// Kept by the application object, which lives as long as the session.
class PanelMgr final : public CPMUnknown<IPanelMgr> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsPanelWithWidgetIDShown(WidgetID panel) const override {
        return fShown.count(static_cast<uint32>(panel)) ? kTrue : kFalse;
    }
    void ShowPanelByWidgetID(WidgetID panel) override { fShown.insert(static_cast<uint32>(panel)); }

private:
    std::set<uint32> fShown;
};

}  // namespace

namespace host {

void RegisterPreflightClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kPreflightStateImpl, &MakeImplementation<PreflightState>},
        {kPreflightUtilsImpl, &MakeImplementation<PreflightUtils>},
        {kPanelMgrImpl, &MakeImplementation<PanelMgr>},
    };
    static const AddIn kAddIns[] = {
        {kDocBoss, {{PMIID{IPreflightState::kDefaultIID}, kPreflightStateImpl}}},
        {kUtilsBoss, {{PMIID{IPreflightUtils::kDefaultIID}, kPreflightUtilsImpl}}},
        {kApplicationBoss, {{PMIID{IPanelMgr::kDefaultIID}, kPanelMgrImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host
