/*
 * Opens, nests, runs and destroys K2Dialog objects over small views built as text, and checks the
 * stack behind K2Dialog::Top, the windows sent behind or brought forward, and the controller's
 * helpers. The fixture registers a controller and an observer, then installs three views that name
 * them by number; a test makes its dialogs by view ID. Where a user takes part, the steps are
 * scripted before the dialog runs or polls. The stack and the recorded window events outlive a
 * single dialog, so scopes and the order of destruction decide what a check sees.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/modal_events.h"
#include "host/application.h"
#include "host/event_pump.h"
#include "host/ns_window.h"
#include "host/object_model.h"
#include "host/testing/dialogs.h"
#include "host/testing/resources.h"
#include "ui/dialog_kit.h"

namespace {

using host::testing::ScriptedUser;
using host::testing::WindowEvent;

constexpr PluginID kPlugIn{0x157901};
// These IDs repeat the numbers in the text that View builds; a change to one needs the same change
// in the other.
constexpr WidgetID kCount{0x157950};
constexpr WidgetID kKind{0x157951};
constexpr WidgetID kFirstBox{0x157952};
constexpr WidgetID kLastBox{0x157954};

// Adds nothing to its base; it gives the tests a concrete type to register and to call the helpers
// on.
class KitController : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;
};

// Both numbers stand again in the CONTROLLER and OBSERVER lines of View, which is how a view finds
// these implementations.
constexpr ImplementationID kKitControllerImpl{0x7F0011};
constexpr ImplementationID kKitObserverImpl{0x7F0012};
const ImplementationInfo kTestImplementations[] = {
    {kKitControllerImpl, &host::MakeImplementation<KitController>},
    {kKitObserverImpl, &host::MakeImplementation<CDialogObserver>},
};

// The closing quote of the title is added with the modeless word: View(300, "Progress", true)
// starts with VIEW 300 "Progress" modeless, and without the flag the line ends at the quote. Box B
// starts disabled, which the range test relies on.
std::string View(int16 id, const char* title, bool modeless = false) {
    return "VIEW " + std::to_string(id) + " \"" + title + (modeless ? "\" modeless" : "\"") +
           "\nCONTROLLER 0x7F0011\nOBSERVER 0x7F0012\nDATA 4099\n"
           "WIDGET 0x157950 text-edit \"Count\" \"12\"\n"
           "WIDGET 0x157951 pop-up \"Kind\" -1\n"
           "WIDGET 0x157952 check-box \"A\" off\n"
           "WIDGET 0x157953 check-box \"B\" off disabled\n"
           "WIDGET 0x157954 check-box \"C\" off\n"
           "WIDGET 0xF00F01 button \"OK\"\n"
           "WIDGET 0xF00F02 button \"Cancel\"\n";
}

void InstallView(int16 id, const std::string& text) {
    host::testing::InstallResource(kViewResourceType, id, {text.begin(), text.end()});
}

class DialogKit : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // controller.
        ASSERT_TRUE(host::RegisterImplementations(kTestImplementations));
        InstallView(100, View(100, "Outer"));
        InstallView(200, View(200, "Inner"));
        InstallView(300, View(300, "Progress", true));
    }
    void TearDown() override { host::UnregisterImplementations(kTestImplementations); }

    // Returns the record so far, not what is new since the last call, so the expected lists grow
    // within a test. False stands for a window sent behind, true for one brought forward.
    static std::vector<WindowEvent> Events() { return host::testing::WindowEvents(); }
    // The cast holds because the installed views all name KitController as their controller. The
    // raw pointer holds no reference of its own, so use it only while the dialog exists.
    static KitController* Controller(const K2Dialog& dialog) {
        InterfacePtr<IDialogController> controller(dialog.GetDialog(), UseDefaultIID());
        return static_cast<KitController*>(controller.get());
    }
};

// A dialog opened over another takes the other's panel as its parent and sends its window
// behind; when it closes, the other is on top again and its window in front.
TEST_F(DialogKit, NestedDialogsComeBackInReverseOrder) {
    // Held by pointer so that the test can destroy it before the last checks.
    auto outer = std::make_unique<K2Dialog>(100, kPlugIn, 1, 0);
    ASSERT_TRUE(outer->Open());
    EXPECT_EQ(K2Dialog::Top(), outer.get());
    EXPECT_EQ(host::testing::DialogParent(outer->GetDialog()), nullptr);
    {
        K2Dialog inner(200, kPlugIn, 1, 0);
        ASSERT_TRUE(inner.Open());
        EXPECT_EQ(K2Dialog::Top(), &inner);
        InterfacePtr<IPanelControlData> outerPanel(outer->QueryPanel());
        EXPECT_EQ(host::testing::DialogParent(inner.GetDialog()), outerPanel.get());
        // Checked inside the scope, while the inner dialog is open: the outer window has gone
        // behind and has not come back yet.
        EXPECT_EQ(Events(), (std::vector<WindowEvent>{{false, "Outer"}}));
    }
    EXPECT_EQ(K2Dialog::Top(), outer.get());
    EXPECT_EQ(Events(), (std::vector<WindowEvent>{{false, "Outer"}, {true, "Outer"}}));
    outer.reset();
    EXPECT_EQ(K2Dialog::Top(), nullptr);
    EXPECT_TRUE(host::OpenDialogs().empty());
}

// A modal run: the user confirms, the closed hook runs once, and destroying the dialog does not
// close it again (the window below comes forward once).
TEST_F(DialogKit, AModalRunEndsWhenTheUserClosesTheDialog) {
    K2Dialog outer(100, kPlugIn, 1, 0);
    ASSERT_TRUE(outer.Open());
    ScriptedUser user;
    // Scripted beforehand, since RunModal returns only after the dialog has closed.
    user.Dialog(200).Set(kCount, "7").Ok();
    {
        K2Dialog inner(200, kPlugIn, 1, 0);
        EXPECT_TRUE(inner.RunModal(kTrue));
        EXPECT_FALSE(inner.GetDialog()->IsOpen());
        EXPECT_FALSE(inner.IsStillOpen());
        EXPECT_EQ(K2Dialog::Top(), &outer);
        // The widgets can still be read after the run, because closing the dialog does not destroy
        // it; a caller collects the input here.
        EXPECT_EQ(Controller(inner)->GetNumberText(kCount), 7);
    }
    // Checked after the scope, when the inner destructor has run; a second close would show as
    // another event.
    EXPECT_EQ(Events(), (std::vector<WindowEvent>{{false, "Outer"}, {true, "Outer"}}));
    EXPECT_FALSE(user.FirstProblem());
}

// A modeless dialog the user cancels at a poll is closed by the user: its destruction runs the
// closed hook once and closes nothing.
TEST_F(DialogKit, AModelessDialogTheUserClosedIsNotClosedAgain) {
    K2Dialog outer(100, kPlugIn, 1, 0);
    ASSERT_TRUE(outer.Open());
    ScriptedUser user;
    // The 2 puts the cancel at the second poll: the first ProcessEvents leaves the dialog open and
    // the second closes it.
    user.Dialog(300, 2).Cancel();
    {
        K2Dialog progress(300, kPlugIn, 1, 0);
        ASSERT_TRUE(progress.Open());
        progress.ProcessEvents(0, false);
        EXPECT_TRUE(progress.GetDialog()->IsOpen());
        progress.ProcessEvents(0, false);
        EXPECT_FALSE(progress.GetDialog()->IsOpen());
        // Unlike after RunModal, the kit's own state lags behind the host's here, so ask the
        // host's dialog whether the user has closed it.
        EXPECT_TRUE(progress.IsStillOpen()) << "the kit learns of it when the dialog goes";
    }
    EXPECT_EQ(K2Dialog::Top(), &outer);
    EXPECT_EQ(Events(), (std::vector<WindowEvent>{{false, "Outer"}, {true, "Outer"}}));
    EXPECT_FALSE(user.FirstProblem());
}

// Without its resource there is no dialog; a dialog the host does not open leaves the stack and
// brings the window it sent behind forward again; one never opened is closed only by its end.
TEST_F(DialogKit, DialogsThatNeverOpenLeaveTheStackAsItWas) {
    K2Dialog outer(100, kPlugIn, 1, 0);
    ASSERT_TRUE(outer.Open());
    {
        // No view 999 is installed, so there is no host dialog behind the object, and the calls
        // below have to cope with null.
        K2Dialog missing(999, kPlugIn, 1, 0);
        EXPECT_EQ(missing.GetDialog(), nullptr);
        EXPECT_FALSE(missing.Open());
        EXPECT_FALSE(missing.RunModal(kTrue));
        missing.SetTitle(PMString("nothing"));
        missing.Redraw();
    }
    {
        host::testing::FailDialogOpens(1);
        K2Dialog failing(200, kPlugIn, 1, 0);
        EXPECT_FALSE(failing.Open());
        EXPECT_FALSE(failing.WasOpened());
        EXPECT_EQ(K2Dialog::Top(), &outer);
    }
    { K2Dialog neverOpened(200, kPlugIn, 1, 0); }
    EXPECT_EQ(K2Dialog::Top(), &outer);
    // The one pair of events comes from the failing dialog: its attempt sent the outer window
    // behind and its failure brought it back. The missing dialog and the one never opened add
    // none.
    EXPECT_EQ(Events(), (std::vector<WindowEvent>{{false, "Outer"}, {true, "Outer"}}));
}

// A dialog destroyed while another is open above it leaves the stack without taking the other
// with it.
TEST_F(DialogKit, ADialogDestroyedBelowTheTopIsUnlinked) {
    // On the heap so that it can go before the inner dialog, which the order of local variables
    // would not allow.
    auto outer = std::make_unique<K2Dialog>(100, kPlugIn, 1, 0);
    K2Dialog inner(200, kPlugIn, 1, 0);
    ASSERT_TRUE(outer->Open());
    ASSERT_TRUE(inner.Open());
    outer.reset();
    EXPECT_EQ(K2Dialog::Top(), &inner);
    K2Dialog next(100, kPlugIn, 1, 0);
    ASSERT_TRUE(next.Open());
    InterfacePtr<IPanelControlData> innerPanel(inner.QueryPanel());
    // The new dialog's parent is the inner panel, so the stack still links correctly after an
    // entry below the top was removed.
    EXPECT_EQ(host::testing::DialogParent(next.GetDialog()), innerPanel.get());
}

// The controller's helpers reach widgets by ID; those of a missing widget do nothing.
TEST_F(DialogKit, ControllerHelpersReachWidgetsByID) {
    // The empty third item ends the list, so the text after it must not show up.
    host::testing::InstallStringList(21011, {"comma", "tab", "", "after the gap"});
    // Never opened in this test: the helpers work on the widgets as soon as the dialog exists.
    K2Dialog dialog(100, kPlugIn, 1, 0);
    KitController* controller = Controller(dialog);
    ASSERT_TRUE(controller);

    struct NumberCase {
        const char* text;
        int32 number;
    };
    // Text that is no int32 reads as -1, and so would a typed -1. 4294967297 is 2^32 + 1 and would
    // wrap to 1 if it were cut to 32 bits; 2147483648 is one above the largest int32.
    const NumberCase numbers[] = {{"12", 12},  {"-3", -3},         {"", -1},
                                  {"1e3", -1}, {"4294967297", -1}, {"2147483648", -1}};
    // The cast must name the same interface as the IID asked for; the compiler cannot check that
    // the two agree.
    InterfacePtr<ITextControlData> count(static_cast<ITextControlData*>(
        controller->QueryWidgetInterface(kCount, PMIID{ITextControlData::kDefaultIID})));
    ASSERT_TRUE(count);
    for (const NumberCase& c : numbers) {
        count->SetString(PMString(c.text), kTrue, kFalse);
        EXPECT_EQ(controller->GetNumberText(kCount), c.number) << c.text;
    }
    controller->SetNumberText(kCount, -42);
    EXPECT_EQ(count->GetString().GetUTF8String(), "-42");
    EXPECT_EQ(controller->GetNumberText(WidgetID{0x1}), -1);
    // The widget exists, but a check box has no text interface, so the query gives null as it
    // would for a missing widget.
    EXPECT_EQ(controller->QueryWidgetInterface(kFirstBox, PMIID{ITextControlData::kDefaultIID}), nullptr);

    controller->FillStringList(kKind, 21011);
    // Filled a second time to show that the old items are replaced: appending would give four
    // items where two are expected.
    controller->FillStringList(kKind, 21011);
    InterfacePtr<IStringListControlData> kinds(static_cast<IStringListControlData*>(
        controller->QueryWidgetInterface(kKind, PMIID{IStringListControlData::kDefaultIID})));
    ASSERT_EQ(kinds->Length(), 2) << "up to the first empty item, once";
    EXPECT_EQ(kinds->GetString(1).GetUTF8String(), "tab");
    controller->SelectListItem(kKind, 1);
    EXPECT_EQ(controller->GetSelectedListItem(kKind), 1);
    // An index below zero clears the selection, which then reads as -1, the same value a missing
    // widget gives.
    controller->SelectListItem(kKind, -5);
    EXPECT_EQ(controller->GetSelectedListItem(kKind), -1);
    EXPECT_EQ(controller->GetSelectedListItem(WidgetID{0x1}), -1);
    controller->SetListItemState(kKind, 0, kFalse);
    InterfacePtr<IDropDownListController> kindList(static_cast<IDropDownListController*>(
        controller->QueryWidgetInterface(kKind, PMIID{IDropDownListController::kDefaultIID})));
    EXPECT_FALSE(kindList->IsItemEnabled(0));
    EXPECT_TRUE(kindList->IsItemEnabled(1));

    // Takes IDs that are in the view: the result of the query is used without a null check.
    auto enabled = [&](uint32 id) {
        InterfacePtr<IControlView> view(static_cast<IControlView*>(
            controller->QueryWidgetInterface(WidgetID{id}, PMIID{IControlView::kDefaultIID})));
        return view->IsEnabled() != kFalse;
    };
    // Both ends are included, and so is the box between them, which has no constant of its own.
    controller->EnableWidgetRange(kFirstBox, kLastBox, kFalse);
    EXPECT_FALSE(enabled(0x157952) || enabled(0x157953) || enabled(0x157954));
    controller->EnableWidgetRange(kLastBox, kFirstBox, kTrue);
    EXPECT_FALSE(enabled(0x157952)) << "first > last does nothing";
    controller->EnableWidget(kFirstBox, kTrue);
    EXPECT_TRUE(enabled(0x157952));
    EXPECT_FALSE(enabled(0x157953));
}

// Redraw updates the dialog's window, through 1547 when the dialog does not answer 274, and then
// the modal window when its views wait.
TEST_F(DialogKit, RedrawUpdatesTheDialogWindowAndTheModalWindow) {
    NSWindow modal;
    // The application is shared by the whole process and keeps the address of a local window, so
    // it is reset to null at the end of the test.
    NSApplication::sharedApplication()->SetModalWindow(&modal);
    K2Dialog dialog(100, kPlugIn, 1, 0);
    dialog.SetTitle(PMString("Retitled"));
    modal.setViewsNeedDisplay(true);
    dialog.Redraw();
    EXPECT_EQ(host::testing::DialogWindowUpdates(dialog.GetDialog()), 1);
    EXPECT_EQ(modal.DisplayCount(), 1);
    // The first Redraw drew the waiting views, so this one raises the dialog's count to 2 and
    // leaves the modal window's at 1.
    dialog.Redraw();
    EXPECT_EQ(modal.DisplayCount(), 1) << "nothing waited to be drawn";
    EXPECT_EQ(host::testing::DialogWindowUpdates(dialog.GetDialog()), 2);
    // With its own window hidden the dialog has to be updated by the other route; the count going
    // from 2 to 3 shows that the update still arrives.
    host::testing::HideDialogOwnWindow(dialog.GetDialog());
    RedrawDialogWindow(dialog.GetDialog());
    EXPECT_EQ(host::testing::DialogWindowUpdates(dialog.GetDialog()), 3);
    ASSERT_TRUE(dialog.Open());
    EXPECT_TRUE(dialog.GetDialog()->IsOpen());
    NSApplication::sharedApplication()->SetModalWindow(nullptr);
}

}  // namespace
