// Widgets' tips, text colours and views of their own, icons, and the ports of windows.

#include "host/widget_views.h"

#include "dialog_state.h"
#include "host/dialogs.h"
#include "host/object_model.h"
#include "model/host_impl_ids.h"

namespace host {
namespace {

constexpr ClassID kWindowRecordingPortBoss = HostClass(2454);

// Adds no behaviour; it makes a query for IWindowPort on the recording port succeed.
class WindowPort final : public CPMUnknown<IWindowPort> {
public:
    using CPMUnknown::CPMUnknown;
};

class WindowScaleFactor final : public CPMUnknown<IWindowScaleFactor> {
public:
    using CPMUnknown::CPMUnknown;
    PMReal GetScaleFactor() const override { return fFactor; }
    // Public so that NewWindowRecordingPort can set it; a port is unscaled until then.
    PMReal fFactor = 1;
};

// The widget's way to its dialog, which holds the widget and so outlives it.
class WidgetParent final : public CPMUnknown<IWidgetParent> {
public:
    using CPMUnknown::CPMUnknown;
    // Answers a new reference the caller must release, or null when the widget has no state, no
    // parent, or a parent without that interface.
    IPMUnknown* QueryParentFor(PMIID iid) const override {
        InterfacePtr<IWidgetState> state(this, UseDefaultIID());
        IPMUnknown* parent = state ? state->Parent() : nullptr;
        return parent ? parent->QueryInterface(iid) : nullptr;
    }
};

class StaticTextView final : public CStaticTextView {
public:
    using CStaticTextView::CStaticTextView;
};

// The reference ends on return, so the pointer may be used only while the widget lives.
IWidgetState* WidgetStateOf(const IPMUnknown* view) {
    InterfacePtr<IWidgetState> state(view, UseDefaultIID());
    return state.get();  // the widget keeps it
}

}  // namespace

void DrawWidget(IControlView* widget, IGraphicsPort* port) {
    // Does nothing for a widget without a drawing interface or for a null port.
    if (InterfacePtr<IViewDrawing> view(widget, UseDefaultIID()); view && port)
        view->Draw(port);
}

InterfacePtr<IGraphicsPort> NewWindowRecordingPort(PMReal scaleFactor) {
    InterfacePtr<IGraphicsPort> port = CreateObject2<IGraphicsPort>(kWindowRecordingPortBoss);
    InterfacePtr<IWindowScaleFactor> scale(port.get(), UseDefaultIID());
    // The factor is set through the concrete class, so this boss must keep WindowScaleFactor as
    // its IWindowScaleFactor, as kClasses below lists it.
    static_cast<WindowScaleFactor*>(scale.get())->fFactor = scaleFactor;
    return port;
}

void RegisterWidgetViewClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kWindowPortImpl, &MakeImplementation<WindowPort>},
        {kWindowScaleFactorImpl, &MakeImplementation<WindowScaleFactor>},
        {kWidgetParentImpl, &MakeImplementation<WidgetParent>},
        {kStaticTextViewImpl, &MakeImplementation<StaticTextView>},
    };
    // The recording port's implementations are reused; the two window interfaces are what this
    // boss adds.
    static const ClassDescription kClasses[] = {
        {kWindowRecordingPortBoss,
         ClassID{},
         {{PMIID{IGraphicsPort::kDefaultIID}, kRecordingPortImpl},
          {PMIID{IPortRecording::kDefaultIID}, kPortRecordingImpl},
          {PMIID{IWindowPort::kDefaultIID}, kWindowPortImpl},
          {PMIID{IWindowScaleFactor::kDefaultIID}, kWindowScaleFactorImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host

int16 DVControlView::GetRsrcID() const {
    host::IWidgetState* state = host::WidgetStateOf(this);
    return state ? static_cast<int16>(state->Record().resource) : 0;
}

// The plug-in comes from the spec of the parent dialog, not from the widget's record; without a
// parent dialog the ID is empty.
PluginID DVControlView::GetRsrcPluginID() const {
    host::IWidgetState* state = host::WidgetStateOf(this);
    InterfacePtr<host::IDialogState> dialog(state ? state->Parent() : nullptr, UseDefaultIID());
    return dialog ? dialog->Spec().plugin : PluginID{};
}

bool16 IconHandler::LoadIcon(PluginID plugin, int16 resource, PMReal scaleFactor) {
    // One factor serves both axes, so the icon keeps its proportions.
    return fArt.LoadPNGResource(plugin, resource, kFalse, kFalse, scaleFactor, scaleFactor);
}

void IconHandler::DrawIcon(IGraphicsPort* port, const PMMatrix& matrix) const {
    if (!port || !fArt.IsValid())
        return;
    // Saving and restoring keep the matrix from affecting later drawing; the early return above
    // comes before the save, so the two stay paired.
    port->GSave();
    port->ConcatMatrix(matrix);
    fArt.Draw(port);
    port->GRestore();
}
