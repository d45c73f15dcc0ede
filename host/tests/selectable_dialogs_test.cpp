/*
 * Builds a dialog with switchable panels from text view resources and checks the order of its
 * panels and which widgets a user can reach. SetUp installs the views and the panel list, then
 * registers a dialog class that refers to them by number. Make creates the dialog through the
 * service registry and has its switcher set up the panels before a test sees it. DialogModel then
 * plays the user on the opened dialog and answers each action with a message, empty when the
 * action was carried out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/application.h"
#include "host/services.h"
#include "host/session.h"
#include "host/testing/dialogs.h"
#include "host/testing/resources.h"

namespace {

constexpr PluginID kPlugIn{0x157901};
constexpr ClassID kOptionsClass{0x7F0100};
constexpr ServiceID kPanelService{0x7F0200};

// The characters become the resource's bytes as they are, with no terminating zero added. The
// views here have a VIEW line first and then one line per widget.
void InstallView(int16 id, const std::string& text) {
    host::testing::InstallResource(kViewResourceType, id, {text.begin(), text.end()});
}

class SelectableDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        InstallView(
            500, "VIEW 500 \"Options\"\nWIDGET 0xF00F01 button \"OK\"\nWIDGET 0xF00F02 button \"Cancel\"\n");
        InstallView(501, "VIEW 501 \"One\" panel 0x10\nWIDGET 0x11 check-box \"Keep\" off\n");
        InstallView(502, "VIEW 502 \"Two\" panel 0x20\nWIDGET 0x21 text-edit \"Name\" \"\"\n");
        InstallView(503, "VIEW 503 \"Not a panel\"\nWIDGET 0x31 text-edit \"Name\" \"\"\n");
        InstallView(504, "VIEW 504 \"Four\" panel 0x40\n");
        host::testing::InstallResource(kPanelListResourceType, 510, {0, 2, 0, 0, 0, 0x20, 0, 0, 0, 0x10});
        // The creators stand in the order 501, 503, 504, 502, yet panel 0x20 of view 502 is
        // expected first. Their order here counts only for panels the list leaves out, such as
        // 0x40.
        host::testing::RegisterSelectableDialog({kOptionsClass,
                                                 kPlugIn,
                                                 500,
                                                 510,
                                                 kPanelService,
                                                 {{ClassID{0x7F0101}, 501},
                                                  {ClassID{0x7F0103}, 503},
                                                  {ClassID{0x7F0104}, 504},
                                                  {ClassID{0x7F0102}, 502}}});
    }

    // The dialog as the kit makes it: through its creator, then the switcher's set-up.
    static InterfacePtr<IDialog> Make() {
        InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMUnknown> provider(
            registry->QueryServiceProviderByClassID(kDialogCreatorService, kOptionsClass));
        InterfacePtr<IDialogCreator> creator(provider.get(), UseDefaultIID());
        InterfacePtr<IDialog> dialog(creator->CreateDialog());
        InterfacePtr<ISelectableDialogSwitcher> switcher(dialog.get(), UseDefaultIID());
        // The switcher finds the panel creators by service, so this must be the same service ID
        // the dialog was registered with in SetUp.
        switcher->SetUpPanels(kPanelService, PMIID{IPanelCreator::kDefaultIID},
                              PMIID{IPanelControlData::kDefaultIID}, PMIID{IDialogController::kDefaultIID});
        return dialog;
    }
};

// Panels come in the list's order, those it does not name after them in the order their creators
// were registered; a view without a panel ID makes no panel.
TEST_F(SelectableDialogs, PanelsFollowTheListThenTheirCreators) {
    InterfacePtr<IDialog> dialog = Make();
    InterfacePtr<ISelectableDialogSwitcher> switcher(dialog.get(), UseDefaultIID());
    std::vector<WidgetID> panels;
    for (int32 n = 0; n < switcher->GetPanelCount(); ++n)
        panels.push_back(switcher->GetNthPanelID(n));
    EXPECT_EQ(panels, (std::vector<WidgetID>{WidgetID{0x20}, WidgetID{0x10}, WidgetID{0x40}}));
    EXPECT_EQ(switcher->GetCurrentPanelID(), WidgetID{0x20});
    EXPECT_EQ(switcher->GetPanel(WidgetID{0x10})->GetDialog(), dialog.get());

    InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
    // The second argument is the depth of the search: 1 stops at the dialog's own level, 2 also
    // looks inside the panels.
    EXPECT_EQ(panel->FindWidget(WidgetID{0x11}, 1), nullptr) << "a panel's widgets lie one level down";
    EXPECT_NE(panel->FindWidget(WidgetID{0x11}, 2), nullptr);
}

// The person at the screen reaches the dialog's own widgets and those of the panel shown, and
// switches panels by their IDs.
TEST_F(SelectableDialogs, TheUserActsOnThePanelShown) {
    InterfacePtr<IDialog> dialog = Make();
    host::DialogModel user(dialog.get());
    // Panel 0x10 exists already, so it is the missing Open that refuses the switch.
    EXPECT_EQ(user.SwitchPanel(0x10), "the dialog is closed");
    dialog->Open(nullptr);
    EXPECT_EQ(user.CurrentPanel(), WidgetID{0x20});
    EXPECT_EQ(user.SetText(WidgetID{0x21}, PMString("a")), "");
    // A widget on a hidden panel gets a different message from one the dialog lacks. The same call
    // succeeds below once panel 0x10 is shown.
    EXPECT_EQ(user.Check(WidgetID{0x11}, 2), "widget 0x11 is not on panel 0x20, the one shown");
    EXPECT_EQ(user.SwitchPanel(0x99), "the dialog has no panel 0x99; its panels are 0x20, 0x10, 0x40");
    EXPECT_EQ(user.SwitchPanel(0x10), "");
    EXPECT_EQ(user.Check(WidgetID{0x11}, 2), "");
    // Widget 0x31 is declared in view 503, which has no panel ID, so it never became part of the
    // dialog.
    EXPECT_EQ(user.Check(WidgetID{0x31}, 2), "the dialog has no widget 0x31");

    InstallView(600, "VIEW 600 \"Plain\"\nWIDGET 0xF00F01 button \"OK\"\n");
    InterfacePtr<IDialogMgr> manager(GetExecutionContextApplication(), UseDefaultIID());
    InterfacePtr<IDialog> plain(manager->CreateNewDialog({0, kPlugIn, kViewResourceType, 600, 1}, 1, 0));
    plain->Open(nullptr);
    host::DialogModel plainUser(plain.get());
    EXPECT_EQ(plainUser.SwitchPanel(0x10), "the dialog has no panels to switch");
    EXPECT_EQ(plainUser.CurrentPanel(), WidgetID{});
}

}  // namespace
