// Dialogs with switchable panels: the switcher that makes and keeps a dialog's panels, the
// controller that shows one of them, and what the panels take part in when the dialog opens,
// closes, and is confirmed or cancelled.

#include "host/selectable_dialogs.h"

#include <algorithm>

#include "dialog_state.h"
#include "host/object_model.h"
#include "host/services.h"
#include "host/session.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// One entry of the switcher's list; the interface pointer holds a reference, so the panel lives at
// least as long as its entry.
struct Panel {
    WidgetID id{};
    InterfacePtr<IPanelControlData> panel;
    // Initialised and attached since the dialog opened.
    bool shown = false;
};

// The panel IDs of every dialog creator's list, each where it first appears.
std::vector<WidgetID> OrderedPanelIDs(IServiceRegistry* registry) {
    std::vector<WidgetID> order;
    const int32 creators = registry->GetServiceProviderCount(kDialogCreatorService);
    for (int32 n = 0; n < creators; ++n) {
        InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kDialogCreatorService, n));
        InterfacePtr<IDialogCreator> creator(provider.get(), UseDefaultIID());
        if (!creator)
            continue;
        // Lists are merged in registry order and a repeated ID keeps its first place: {A, B}
        // followed by {B, C} gives A, B, C.
        for (const WidgetID id : creator->GetOrderedPanelIDs()) {
            if (std::find(order.begin(), order.end(), id) == order.end())
                order.push_back(id);
        }
    }
    return order;
}

// Keeps a dialog's panels from one SetUpPanels to the next. A panel is initialised and attached
// when it is first shown in an open dialog, and stays so while others become current, until
// HideAll. Confirming and cancelling work on ShownControllers, so a panel that was not shown takes
// no part in them.
class PanelSwitcher final : public CPMUnknown<ISelectableDialogSwitcher> {
public:
    using CPMUnknown::CPMUnknown;

    // Makes one panel for each provider of the service that has the creator interface, and
    // replaces the list kept so far. While the dialog is open, or without a registry, the old list
    // and its current panel stay as they are.
    void SetUpPanels(ServiceID panelService, PMIID creatorIID, PMIID panelIID, PMIID controllerIID) override {
        InterfacePtr<IDialog> dialog(this, UseDefaultIID());
        InterfacePtr<IDialogState> state(this, UseDefaultIID());
        InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        if (dialog->IsOpen() || !registry)
            return;
        fPanels.clear();
        // The old index may lie beyond the new list; 0 is the first panel once the list is sorted.
        fCurrent = 0;
        fControllerIID = controllerIID;
        const int32 providers = registry->GetServiceProviderCount(panelService);
        for (int32 n = 0; n < providers; ++n) {
            InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(panelService, n));
            InterfacePtr<IPanelCreator> creator(
                static_cast<IPanelCreator*>(provider ? provider->QueryInterface(creatorIID) : nullptr));
            if (!creator)
                continue;
            // A copy of the dialog's own spec in which only the ID changes, so the panel resource
            // is looked up with the dialog's other settings, its plug-in among them.
            RsrcSpec spec = state->Spec();
            spec.id = creator->GetPanelRsrcID();
            InterfacePtr<IPanelControlData> made(MakePanel(spec, dialog.get()));
            InterfacePtr<IPanelControlData> panel(
                static_cast<IPanelControlData*>(made ? made->QueryInterface(panelIID) : nullptr));
            if (!panel)
                continue;
            // The ID is known only from the finished panel, so a duplicate is found after it was
            // made and is then let go.
            InterfacePtr<IDialogState> panelState(panel.get(), UseDefaultIID());
            const WidgetID id = panelState->PanelID();
            // Two creators of one panel make it once.
            if (!GetPanel(id))
                fPanels.push_back({id, panel, false});
        }
        const std::vector<WidgetID> order = OrderedPanelIDs(registry.get());
        // A panel missing from the order ranks as order.size(), behind the listed ones, and the
        // stable sort keeps such panels in provider order. With the order {7, 3}, panels made as
        // 3, 9, 7 rank 1, 2, 0 and end as 7, 3, 9.
        auto rank = [&order](const Panel& panel) {
            return std::find(order.begin(), order.end(), panel.id) - order.begin();
        };
        std::stable_sort(fPanels.begin(), fPanels.end(),
                         [&rank](const Panel& a, const Panel& b) { return rank(a) < rank(b); });
    }
    int32 GetPanelCount() const override { return static_cast<int32>(fPanels.size()); }
    // With an empty list, index 0 is out of range too, so GetCurrentPanelID then answers an empty
    // ID.
    WidgetID GetNthPanelID(int32 n) const override {
        return n >= 0 && n < GetPanelCount() ? fPanels[static_cast<std::size_t>(n)].id : WidgetID{};
    }
    // Lends the pointer without adding a reference; the list's entry is what holds the panel.
    IPanelControlData* GetPanel(WidgetID panelID) const override {
        const Panel* panel = Find(panelID);
        return panel ? panel->panel.get() : nullptr;
    }
    WidgetID GetCurrentPanelID() const override { return GetNthPanelID(fCurrent); }

    // Makes the panel the current one; an open dialog initialises it when it was not shown yet.
    bool SwitchTo(WidgetID panelID) {
        Panel* panel = Find(panelID);
        if (!panel)
            return false;
        // The vector's entries lie side by side, so the distance from the first one is the index.
        fCurrent = static_cast<int32>(panel - fPanels.data());
        InterfacePtr<IDialog> dialog(this, UseDefaultIID());
        // In a closed dialog only the index changes; ShowCurrent shows that panel later.
        if (dialog->IsOpen())
            Show(*panel);
        return true;
    }
    void ShowCurrent() {
        if (!fPanels.empty())
            Show(fPanels[static_cast<std::size_t>(fCurrent)]);
    }
    void HideAll() {
        for (Panel& panel : fPanels) {
            // Reads and clears the flag in one step, so a second call detaches nothing, and the
            // next Show initialises the panel afresh.
            if (!std::exchange(panel.shown, false))
                continue;
            // Undoes Show in reverse: the widgets' observers first, then the panel's own.
            AttachWidgetObservers(panel.panel.get(), false);
            if (InterfacePtr<IObserver> observer{panel.panel.get(), UseDefaultIID()})
                observer->AutoDetach();
        }
    }
    // The controllers of the panels shown, in list order.
    std::vector<std::pair<WidgetID, InterfacePtr<IDialogController>>> ShownControllers() const {
        // A list of its own with its own references, so callers can switch panels while they walk
        // it. A controller in it may be null.
        std::vector<std::pair<WidgetID, InterfacePtr<IDialogController>>> controllers;
        for (const Panel& panel : fPanels) {
            if (panel.shown)
                controllers.emplace_back(panel.id, Controller(panel));
        }
        return controllers;
    }

private:
    const Panel* Find(WidgetID id) const {
        const auto found =
            std::find_if(fPanels.begin(), fPanels.end(), [id](const Panel& panel) { return panel.id == id; });
        return found == fPanels.end() ? nullptr : &*found;
    }
    Panel* Find(WidgetID id) { return const_cast<Panel*>(std::as_const(*this).Find(id)); }
    // Takes over the reference QueryInterface returns; null when the panel has no interface of the
    // ID given to SetUpPanels.
    InterfacePtr<IDialogController> Controller(const Panel& panel) const {
        return InterfacePtr<IDialogController>(
            static_cast<IDialogController*>(panel.panel->QueryInterface(fControllerIID)));
    }
    void Show(Panel& panel) {
        // The flag is set before the controller runs, so a switch to this same panel during its
        // initialisation does not start it again.
        if (std::exchange(panel.shown, true))
            return;
        // Initialising comes before attaching, so the observers attached below are not told of the
        // values the controller puts in.
        if (InterfacePtr<IDialogController> controller = Controller(panel))
            controller->InitializeDialog(QueryCurrentActiveContext().get());
        if (InterfacePtr<IObserver> observer{panel.panel.get(), UseDefaultIID()})
            observer->AutoAttach();
        AttachWidgetObservers(panel.panel.get(), true);
    }

    std::vector<Panel> fPanels;
    // Index into the sorted fPanels; in range whenever the list is not empty, which ShowCurrent
    // relies on.
    int32 fCurrent = 0;
    PMIID fControllerIID{IDialogController::kDefaultIID};
};

class SelectableDialogController final : public CPMUnknown<ISelectableDialogController> {
public:
    using CPMUnknown::CPMUnknown;
    // The parent is kept as a plain pointer without a reference, so it has to outlive its use
    // here.
    void SetParentPanel(IPanelControlData* parent) override { fParent = parent; }
    IPanelControlData* GetParentPanel() const override { return fParent; }
    bool16 SwitchToPanel(WidgetID panelID) override {
        InterfacePtr<ISelectableDialogSwitcher> switcher(this, UseDefaultIID());
        // The cast relies on the switcher of this object being a PanelSwitcher, the class that
        // declares SwitchTo.
        return static_cast<PanelSwitcher*>(switcher.get())->SwitchTo(panelID);
    }

private:
    IPanelControlData* fParent = nullptr;
};

// Null when the dialog has no switcher, which the callers take as nothing to do. The reference
// taken here ends on return, so the caller must keep the dialog while it uses the pointer.
PanelSwitcher* SwitcherOf(IDialog* dialog) {
    InterfacePtr<ISelectableDialogSwitcher> switcher(dialog, UseDefaultIID());
    return static_cast<PanelSwitcher*>(switcher.get());
}

}  // namespace

void ShowCurrentPanel(IDialog* dialog) {
    if (PanelSwitcher* switcher = SwitcherOf(dialog))
        switcher->ShowCurrent();
}

void HidePanels(IDialog* dialog) {
    if (PanelSwitcher* switcher = SwitcherOf(dialog))
        switcher->HideAll();
}

// Asks the shown panels in list order and stops at the first that refuses, answering the widget it
// names. A panel without a controller counts as accepting.
WidgetID ValidateShownPanels(IDialog* dialog) {
    PanelSwitcher* switcher = SwitcherOf(dialog);
    if (!switcher)
        return kInvalidWidgetID;
    for (const auto& [panel, controller] : switcher->ShownControllers()) {
        const WidgetID refused = controller ? controller->ValidateDialog() : kInvalidWidgetID;
        if (refused != kInvalidWidgetID) {
            // Brings the refusing panel to the front; it is already shown, so it is not
            // initialised again and keeps what was entered.
            switcher->SwitchTo(panel);
            return refused;
        }
    }
    return kInvalidWidgetID;
}

// Unlike validation this does not stop early: each shown panel with a controller is applied, in
// list order.
void ApplyShownPanels(IDialog* dialog, IActiveContext* context, WidgetID closingWidget) {
    if (PanelSwitcher* switcher = SwitcherOf(dialog)) {
        for (const auto& [panel, controller] : switcher->ShownControllers()) {
            if (controller)
                controller->ApplyDialog(context, closingWidget);
        }
    }
}

void CancelShownPanels(IDialog* dialog) {
    if (PanelSwitcher* switcher = SwitcherOf(dialog)) {
        for (const auto& [panel, controller] : switcher->ShownControllers()) {
            if (controller)
                controller->CancelDialog();
        }
    }
}

void RegisterSelectableDialogClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kSelectableDialogSwitcherImpl, &MakeImplementation<PanelSwitcher>},
        {kSelectableDialogControllerImpl, &MakeImplementation<SelectableDialogController>},
    };
    RegisterImplementations(kImplementations);
}

}  // namespace host

std::vector<WidgetID> CDialogCreator::GetOrderedPanelIDs() {
    std::vector<WidgetID> panels;
    const int16 id = GetOrderedPanelsRsrcID();
    // A resource ID of 0 means the creator has no list, and like a resource that isn't found it
    // gives an empty order.
    Handle resource = id != 0 ? Get1Resource(kPanelListResourceType, id) : nullptr;
    if (!resource)
        return panels;
    const auto* bytes = reinterpret_cast<const uint8*>(*resource);
    // A list that fails to read counts as none, rather than leaving a partial order behind.
    if (!host::ReadPanelList({bytes, static_cast<std::size_t>(GetHandleSize(resource))}, panels))
        panels.clear();
    // Released only now, because the span read above points into the resource's own memory.
    ReleaseResource(resource);
    return panels;
}
