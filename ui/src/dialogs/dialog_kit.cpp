/*
 * Wraps host dialogs, keeps the open ones in a linked stack, and gives dialog controllers access
 * to widgets by ID. Constructing a K2Dialog creates the host dialog without opening it; Open()
 * puts it on top of the stack and deactivates the front window, WaitForClose() waits and then
 * calls Closed(), which hands the window back and unlinks the dialog. The destructor does whatever
 * of this is still outstanding. K2SelectableDialog picks its panel before it opens. The controller
 * helpers don't use the stack: where a widget is missing, setters do nothing and getters return a
 * fallback.
 */
#include "ui/dialog_kit.h"

#include <array>

#include "dialogs/modal_events.h"
#include "foundation/host_objects.h"
#include "foundation/resource_strings.h"
#include "host/application.h"

namespace {

// The top of the stack of open kit dialogs.
K2Dialog* gTop = nullptr;

InterfacePtr<IWindowMgr> WindowManager() {
    IApplication* application = GetExecutionContextApplication();
    return InterfacePtr<IWindowMgr>(application, UseDefaultIID());
}

// Each kit dialog's resources are read with the locale the host runs in; the stand-in has one.
constexpr int32 kHostLocale = 0;

}  // namespace

// Without a dialog manager fHostDialog stays empty, and the object is still usable: Open() then
// returns false and the destructor has nothing to close.
K2Dialog::K2Dialog(int16 resourceID, PluginID plugin, int32 first, int32 second) {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextApplication(), UseDefaultIID());
    if (!manager)
        return;
    const RsrcSpec spec{kHostLocale, plugin, kViewResourceType, resourceID, 1};
    fHostDialog = InterfacePtr<IDialog>(manager->CreateNewDialog(spec, first, second));
}

K2Dialog::K2Dialog(IDialog* dialog) : fHostDialog(dialog) {}

K2Dialog::~K2Dialog() {
    if (!fHostDialog)
        return;
    // fStillOpen can outlast the host dialog's own open state, since only Closed() clears it. So
    // the host is asked before closing, while the window and the stack are restored either way.
    if (fStillOpen) {
        if (fHostDialog->IsOpen())
            fHostDialog->Close();
        // The closed hook runs once, whoever closed the dialog.
        K2Dialog::Closed();
    } else if (!fOpened) {
        // Reached when the dialog was created but never opened, or when opening it failed. One
        // that opened and went through Closed() takes neither branch.
        fHostDialog->Close();
    }
}

K2Dialog* K2Dialog::Top() { return gTop; }

IPanelControlData* K2Dialog::QueryPanel() const { return fHostDialog ? fHostDialog->QueryPanel() : nullptr; }

bool K2Dialog::Open() {
    if (!fHostDialog)
        return false;
    // The link to the dialog below is taken before gTop moves. Pushing comes before the host opens
    // the dialog, so code that runs during that call already gets this one from Top().
    fPrevious = gTop;
    gTop = this;
    InterfacePtr<IWindowMgr> windows = WindowManager();
    // The front window has to be read before the host dialog opens, while it is still the one to
    // go back to.
    fSavedWindow = InterfacePtr<IWindow>(windows ? windows->QueryFrontWindow() : nullptr);
    // A saved window can only have come from the window manager, so windows needs no check of its
    // own here or in the failure path below.
    if (fSavedWindow)
        windows->DeactivateWindow(fSavedWindow.get());
    InterfacePtr<IPanelControlData> parent(fPrevious ? fPrevious->QueryPanel() : nullptr);
    fHostDialog->Open(parent.get());
    // A failed opening is undone in full: the dialog leaves the stack, the saved window becomes
    // active again, and both flags keep their values.
    if (!fHostDialog->IsOpen()) {
        Unlink();
        if (fSavedWindow)
            windows->ReactivateWindow(fSavedWindow.get());
        fSavedWindow = {};
        return false;
    }
    fOpened = true;
    fStillOpen = true;
    return true;
}

// Does nothing if the host dialog isn't open. Otherwise Closed() follows the wait at once, so the
// earlier window is active again when the caller goes on.
void K2Dialog::WaitForClose(bool16 flag) {
    if (!fHostDialog || !fHostDialog->IsOpen())
        return;
    fHostDialog->WaitForDialog(flag);
    Closed();
}

// The result tells whether the dialog opened, not how the user left it.
bool K2Dialog::RunModal(bool16 flag) {
    const bool opened = Open();
    if (opened)
        WaitForClose(flag);
    return opened;
}

void K2Dialog::SetTitle(const PMString& title) {
    InterfacePtr<IWindow> window(fHostDialog.get(), UseDefaultIID());
    if (window)
        window->SetTitle(title);
}

bool K2Dialog::ProcessEvents(int32 milliseconds, bool stopOnClick) {
    return ProcessModalWindowEvents(milliseconds, stopOnClick);
}

void K2Dialog::Redraw() {
    if (fHostDialog)
        RedrawDialogWindow(fHostDialog.get());
}

// Runs from WaitForClose() or from the destructor. The first call clears fStillOpen, so a later
// one returns at once and can't reactivate the window or touch the stack again.
void K2Dialog::Closed() {
    if (!fStillOpen)
        return;
    if (fSavedWindow) {
        if (InterfacePtr<IWindowMgr> windows = WindowManager())
            windows->ReactivateWindow(fSavedWindow.get());
        fSavedWindow = {};
    }
    Unlink();
    fStillOpen = false;
}

// Takes the dialog off the stack, wherever it stands in it: a dialog that closes while another
// one is open above it must not leave the stack pointing at it.
void K2Dialog::Unlink() {
    if (gTop == this) {
        gTop = fPrevious;
    } else {
        // With A, B and C open in that order and B closing, the walk starts at C, finds that its
        // fPrevious is B and sets it to A; gTop stays C. A dialog that isn't on the stack matches
        // nothing.
        for (K2Dialog* above = gTop; above; above = above->fPrevious) {
            if (above->fPrevious == this) {
                above->fPrevious = fPrevious;
                break;
            }
        }
    }
    fPrevious = nullptr;
}

// ---- Dialogs with switchable panels ----

namespace {

// Returns null when no creator serves the class, which leaves the K2Dialog built from it empty.
// The panels are set up here, before OpenAtPanel() can switch to one.
IDialog* CreateSelectableDialog(ClassID dialogClass, int32 panelService) {
    InterfacePtr<IDialogCreator> creator(static_cast<IDialogCreator*>(
        QueryServiceInterface(kDialogCreatorService, dialogClass, PMIID{IDialogCreator::kDefaultIID})));
    InterfacePtr<IDialog> dialog(creator ? creator->CreateDialog() : nullptr);
    InterfacePtr<ISelectableDialogSwitcher> switcher(dialog.get(), UseDefaultIID());
    if (switcher)
        switcher->SetUpPanels(ServiceID{static_cast<uint32>(panelService)}, PMIID{IPanelCreator::kDefaultIID},
                              PMIID{IPanelControlData::kDefaultIID}, PMIID{IDialogController::kDefaultIID});
    // Gives up the local pointer's reference without releasing it, so the dialog outlives this
    // function and the caller takes it over.
    return dialog.forget();
}

}  // namespace

K2SelectableDialog::K2SelectableDialog(ClassID dialogClass, int32 panelService)
    : K2Dialog(CreateSelectableDialog(dialogClass, panelService)) {}

bool K2SelectableDialog::OpenAtPanel(WidgetID panel) {
    InterfacePtr<ISelectableDialogController> controller(GetDialog(), UseDefaultIID());
    // A default WidgetID means no particular panel, and the dialog then opens without a switch.
    if (panel != WidgetID{} && controller) {
        // Open() hasn't pushed this dialog yet, so Top() is still the one that will lie beneath
        // it, and its panel becomes the parent.
        InterfacePtr<IPanelControlData> parent(Top() ? Top()->QueryPanel() : nullptr);
        controller->SetParentPanel(parent.get());
        controller->SwitchToPanel(panel);
    }
    return Open();
}

bool K2SelectableDialog::RunModalAtPanel(WidgetID panel) {
    const bool opened = OpenAtPanel(panel);
    if (opened)
        WaitForClose(kFalse);
    return opened;
}

// ---- Controller helpers ----

IPMUnknown* K2ZqDialogController::QueryWidgetInterface(WidgetID widget, PMIID iid) const {
    IPanelControlData* panel = GetPanel();
    IPMUnknown* found = panel ? panel->FindWidget(widget, 9999) : nullptr;
    // The interface is returned with the reference QueryInterface added, which the caller must
    // release.
    return found ? found->QueryInterface(iid) : nullptr;
}

void K2ZqDialogController::SetText(WidgetID widget, const PMString& text, bool16 notify) const {
    if (InterfacePtr<ITextControlData> field = Widget<ITextControlData>(widget))
        field->SetString(text, kTrue, notify);
}

PMString K2ZqDialogController::Text(WidgetID widget) const {
    InterfacePtr<ITextControlData> field = Widget<ITextControlData>(widget);
    PMString text = field ? field->GetString() : PMString();
    text.SetTranslatable(kFalse);
    return text;
}

void K2ZqDialogController::EnableWidget(WidgetID widget, bool16 enable) const {
    if (InterfacePtr<IControlView> view = Widget<IControlView>(widget))
        view->Enable(enable, kTrue);
}

// Both ends are included: 10 to 12 makes three calls, and a first above last makes none. IDs in
// between that have no widget are passed over by EnableWidget().
void K2ZqDialogController::EnableWidgetRange(WidgetID first, WidgetID last, bool16 enable) const {
    for (uint32 id = static_cast<uint32>(first); id <= static_cast<uint32>(last); ++id) {
        EnableWidget(WidgetID{id}, enable);
        // Incrementing the largest ID would wrap to 0, and with last at that value the loop
        // condition would hold forever.
        if (id == UINT32_MAX)
            break;
    }
}

void K2ZqDialogController::SetNumberText(WidgetID widget, int32 number) const {
    if (InterfacePtr<ITextControlData> text = Widget<ITextControlData>(widget)) {
        PMString digits(std::to_string(number).c_str());
        digits.SetTranslatable(kFalse);
        text->SetString(digits, kTrue, kTrue);
    }
}

// Returns -1 both when the widget is missing and when its text doesn't convert to a number, so
// callers should test for the range they accept.
int32 K2ZqDialogController::GetNumberText(WidgetID widget) const {
    InterfacePtr<ITextControlData> text = Widget<ITextControlData>(widget);
    if (!text)
        return -1;
    int32 error = 0;
    const int32 number = text->GetString().GetAsNumber(&error);
    return error == 0 ? number : -1;
}

void K2ZqDialogController::FillStringList(WidgetID widget, int16 stringList) const {
    InterfacePtr<IStringListControlData> list = Widget<IStringListControlData>(widget);
    // Only an empty list is filled, so calling this again doesn't add the strings twice.
    if (!list || list->Length() != 0)
        return;
    std::array<UTF16TextChar, kResourceStringCapacity + 1> buffer{};
    for (int32 item = 1;; ++item) {
        const int32 length =
            GetResourceString(buffer.data(), static_cast<int32>(buffer.size()), stringList, item);
        // Items count from 1 and the first one without text ends the list, so a gap in the
        // resource hides whatever follows it.
        if (length <= 0)
            break;
        PMString text(buffer.data(), length);
        text.SetTranslatable(kFalse);
        list->AddString(text);
    }
}

void K2ZqDialogController::SelectListItem(WidgetID widget, int32 index) const {
    // Every negative index becomes -1, so -5 and -1 ask for the same thing.
    if (InterfacePtr<IDropDownListController> list = Widget<IDropDownListController>(widget))
        list->Select(index < 0 ? -1 : index, kTrue, kTrue);
}

int32 K2ZqDialogController::GetSelectedListItem(WidgetID widget) const {
    InterfacePtr<IDropDownListController> list = Widget<IDropDownListController>(widget);
    return list ? list->GetSelected() : -1;
}

void K2ZqDialogController::SetListItemState(WidgetID widget, int32 index, bool16 on) const {
    if (InterfacePtr<IDropDownListController> list = Widget<IDropDownListController>(widget))
        list->EnableItem(index, on);
}

void K2ZqDialogController::SetTriState(WidgetID widget, bool16 on) const {
    if (InterfacePtr<ITriStateControlData> state = Widget<ITriStateControlData>(widget))
        state->SetState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kTrue,
                        kFalse);
}

bool16 K2ZqDialogController::IsTriStateOn(WidgetID widget) const {
    InterfacePtr<ITriStateControlData> state = Widget<ITriStateControlData>(widget);
    return state && state->IsSelected() ? kTrue : kFalse;
}

void K2ZqDialogController::SelectClusterWidget(WidgetID cluster, WidgetID button) const {
    if (InterfacePtr<IClusterPanelData> buttons = Widget<IClusterPanelData>(cluster))
        buttons->Select(button, kTrue, kFalse);
}

WidgetID K2ZqDialogController::GetSelectedClusterWidget(WidgetID cluster) const {
    InterfacePtr<IClusterPanelData> buttons = Widget<IClusterPanelData>(cluster);
    return buttons ? buttons->GetSelectedID() : kInvalidWidgetID;
}
