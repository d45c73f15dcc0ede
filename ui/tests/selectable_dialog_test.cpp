#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/object_model.h"
#include "host/testing/dialogs.h"
#include "host/testing/resources.h"
#include "ui/dialog_kit.h"

namespace {

using host::testing::ScriptedUser;

// The literals in the views, the controllers' template arguments and the dialog's registration
// repeat these IDs, so a change to one must be made in all of them.
constexpr PluginID kPlugIn{0x157901};
constexpr ClassID kPrefsDialogClass{0x157910};
constexpr int32 kPanelService = 0x157900;
constexpr WidgetID kData{0x157909};
constexpr WidgetID kView{0x15791E};
constexpr WidgetID kRange{0x157928};

// What the panels' controllers were asked, in order: "init 0x157928", "apply 0x157909", ...
std::vector<std::string> gLog;

// Each entry is the word, a space and the panel ID in upper-case hex, and the tests compare it
// letter for letter. The longest, such as "validate 0x157928", has 17 characters and fits the
// buffer; a longer one would be cut short.
void Log(const char* what, uint32 panel) {
    char line[32];
    std::snprintf(line, sizeof line, "%s 0x%X", what, panel);
    gLog.emplace_back(line);
}

// A panel whose one field, just above the panel's ID, must hold a number.
template <uint32 kPanel>
class PanelController : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;
    // The panel's view must give its text field this same ID: for 0x157909 it is 0x15790A.
    static constexpr WidgetID kField{kPanel + 1};
    void InitializeDialogFields(IActiveContext*) override { Log("init", kPanel); }
    WidgetID ValidateDialogFields(IActiveContext*) override {
        Log("validate", kPanel);
        // Text that is no number, such as "x", reads as negative, so the field's own ID is
        // returned as the widget to focus. The invalid ID means the panel agrees.
        return GetNumberText(kField) < 0 ? kField : kInvalidWidgetID;
    }
    void ApplyDialogFields(IActiveContext*, WidgetID) override { Log("apply", kPanel); }
    void CancelDialog() override { Log("cancel", kPanel); }
};

// The tie between a view and its controller: the view's CONTROLLER line names one of these
// implementation IDs, and the template argument must be the panel ID of that same view, or the log
// would name the wrong panel.
const ImplementationInfo kTestImplementations[] = {
    {ImplementationID{0x7F0021}, &host::MakeImplementation<PanelController<0x157909>>},
    {ImplementationID{0x7F0022}, &host::MakeImplementation<PanelController<0x15791E>>},
    {ImplementationID{0x7F0023}, &host::MakeImplementation<PanelController<0x157928>>},
};

void InstallView(int16 id, const std::string& text) {
    host::testing::InstallResource(kViewResourceType, id, {text.begin(), text.end()});
}

// The field starts as "1", which is a valid number, so a panel that is shown but not edited passes
// validation.
std::string PanelView(int16 id, const char* name, uint32 panel, uint32 controller) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "VIEW %d \"%s\" panel 0x%X\nCONTROLLER 0x%X\nWIDGET 0x%X text-edit \"Field\" \"1\"\n", id,
                  name, panel, controller, panel + 1);
    return text;
}

class SelectableDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host::RegisterImplementations(kTestImplementations));
        // The log is global and outlives a test, so entries left by an earlier test would break
        // the next comparison.
        gLog.clear();
        // A plain dialog to stand underneath; the preferences dialog opens over it in the first
        // test.
        InstallView(100, "VIEW 100 \"Outer\"\nWIDGET 0xF00F01 button \"OK\"\n");
        InstallView(15070,
                    "VIEW 15070 \"Preferences\"\nWIDGET 0xF00F01 button \"OK\"\n"
                    "WIDGET 0xF00F02 button \"Cancel\"\n");
        InstallView(15201, PanelView(15201, "Data", 0x157909, 0x7F0021));
        InstallView(15202, PanelView(15202, "View", 0x15791E, 0x7F0022));
        InstallView(15203, PanelView(15203, "Range", 0x157928, 0x7F0023));
        // The panels stand as Data, View, Range, the order in which the tests expect them to be
        // listed, validated, applied and cancelled.
        const std::vector<uint8> order = {0,    3,    0,    0x15, 0x79, 0x09, 0,
                                          0x15, 0x79, 0x1E, 0,    0x15, 0x79, 0x28};
        host::testing::InstallResource(kPanelListResourceType, 15200, order);
        // Registered out of the list's order: the list decides.
        host::testing::RegisterSelectableDialog(
            {kPrefsDialogClass,
             kPlugIn,
             15070,
             15200,
             ServiceID{kPanelService},
             {{ClassID{0x157927}, 15203}, {ClassID{0x157924}, 15201}, {ClassID{0x15792A}, 15202}}});
    }
    void TearDown() override { host::UnregisterImplementations(kTestImplementations); }

    static InterfacePtr<ISelectableDialogSwitcher> Switcher(const K2Dialog& dialog) {
        return InterfacePtr<ISelectableDialogSwitcher>(dialog.GetDialog(), UseDefaultIID());
    }
};

// The dialog opens at the panel asked for, over the kit dialog on top, and initialises only the
// panel it shows; its panels stand in the list's order.
TEST_F(SelectableDialog, OpensAtAPanelOverTheDialogOnTop) {
    K2Dialog outer(100, kPlugIn, 1, 0);
    ASSERT_TRUE(outer.Open());
    {
        // The inner block destroys this dialog at its end, which must put the outer one back on
        // top.
        K2SelectableDialog prefs(kPrefsDialogClass, kPanelService);
        ASSERT_TRUE(prefs.OpenAtPanel(kRange));
        EXPECT_EQ(K2Dialog::Top(), &prefs);
        InterfacePtr<ISelectableDialogSwitcher> switcher = Switcher(prefs);
        ASSERT_EQ(switcher->GetPanelCount(), 3);
        EXPECT_EQ(switcher->GetNthPanelID(0), kData);
        EXPECT_EQ(switcher->GetNthPanelID(1), kView);
        EXPECT_EQ(switcher->GetNthPanelID(2), kRange);
        EXPECT_EQ(switcher->GetCurrentPanelID(), kRange);
        InterfacePtr<ISelectableDialogController> controller(prefs.GetDialog(), UseDefaultIID());
        InterfacePtr<IPanelControlData> outerPanel(outer.QueryPanel());
        EXPECT_EQ(controller->GetParentPanel(), outerPanel.get());
        EXPECT_EQ(host::testing::DialogParent(prefs.GetDialog()), outerPanel.get());
        // Data and View have not been shown, so neither has been initialised.
        EXPECT_EQ(gLog, (std::vector<std::string>{"init 0x157928"}));
    }
    EXPECT_EQ(K2Dialog::Top(), &outer);

    K2SelectableDialog atFirst(kPrefsDialogClass, kPanelService);
    // An invalid panel ID opens the dialog at the first panel of the list.
    ASSERT_TRUE(atFirst.OpenAtPanel(WidgetID{}));
    EXPECT_EQ(Switcher(atFirst)->GetCurrentPanelID(), kData);

    // No dialog is registered under this class, so there is none to get and both ways of opening
    // report failure.
    K2SelectableDialog unknown(ClassID{0x157999}, kPanelService);
    EXPECT_EQ(unknown.GetDialog(), nullptr);
    EXPECT_FALSE(unknown.OpenAtPanel(kRange));
    EXPECT_FALSE(unknown.RunModalAtPanel(kRange));
}

// OK validates every panel shown so far in the list's order, not the order they were shown in;
// the first that refuses is shown with its widget focused. Once all agree, each applies in the
// list's order, and a panel never shown takes no part.
TEST_F(SelectableDialog, OKShowsThePanelThatRefusesElseAppliesEachInOrder) {
    K2SelectableDialog prefs(kPrefsDialogClass, kPanelService);
    ASSERT_TRUE(prefs.OpenAtPanel(kRange));
    host::DialogModel user(prefs.GetDialog());
    const WidgetID dataField{0x15790A};
    const WidgetID rangeField{0x157929};
    EXPECT_EQ(user.SetText(rangeField, PMString("x")), "");
    // Switching succeeds although the range field holds "x": a panel is not held to its validation
    // until OK.
    EXPECT_EQ(user.SwitchPanel(static_cast<int32>(kData)), "");
    EXPECT_EQ(user.SetText(dataField, PMString("y")), "");

    // Drops the two init entries, so that the log holds only what OK asks for.
    gLog.clear();
    EXPECT_EQ(user.Ok(), "");
    EXPECT_TRUE(user.IsOpen());
    EXPECT_EQ(user.CurrentPanel(), kData);
    EXPECT_EQ(user.FocusedWidget(), dataField);
    // Validation stops at the first refusal, so the range panel's bad "x" is not reached yet.
    EXPECT_EQ(gLog, (std::vector<std::string>{"validate 0x157909"}))
        << "the range panel, shown first, is later";
    EXPECT_EQ(user.SetText(dataField, PMString("5")), "");
    EXPECT_EQ(user.SwitchPanel(static_cast<int32>(kView)), "");

    gLog.clear();
    EXPECT_EQ(user.Ok(), "");
    EXPECT_TRUE(user.IsOpen());
    EXPECT_EQ(user.CurrentPanel(), kRange) << "the refusing panel is shown again";
    EXPECT_EQ(user.FocusedWidget(), rangeField);
    // Data now holds "5" and View its initial "1", so both agree and the range panel is the one to
    // refuse.
    EXPECT_EQ(gLog,
              (std::vector<std::string>{"validate 0x157909", "validate 0x15791E", "validate 0x157928"}));
    EXPECT_EQ(user.SetText(rangeField, PMString("3")), "");

    gLog.clear();
    EXPECT_EQ(user.Ok(), "");
    EXPECT_FALSE(user.IsOpen());
    // Each OK validates from the start again, and no panel applies until the last one has agreed.
    EXPECT_EQ(gLog, (std::vector<std::string>{"validate 0x157909", "validate 0x15791E", "validate 0x157928",
                                              "apply 0x157909", "apply 0x15791E", "apply 0x157928"}));
}

// A modal run at a panel: what the user changes on the panels is not applied when the user
// cancels, and the dialog leaves the stack.
TEST_F(SelectableDialog, CancelAppliesNothing) {
    ScriptedUser user;
    // The steps are scripted beforehand because the modal run does not return until the dialog is
    // closed.
    user.Dialog(15070).Set(WidgetID{0x15790A}, "7").Panel(static_cast<int32>(kView)).Cancel();
    {
        K2SelectableDialog prefs(kPrefsDialogClass, kPanelService);
        // The result is true although the user cancels, so it does not tell OK from Cancel.
        EXPECT_TRUE(prefs.RunModalAtPanel(kData));
        EXPECT_FALSE(prefs.GetDialog()->IsOpen());
        EXPECT_EQ(K2Dialog::Top(), nullptr);
    }
    // Cancel reaches the two panels that were shown, without validating them; the range panel was
    // never shown and gets no call.
    EXPECT_EQ(gLog, (std::vector<std::string>{"init 0x157909", "init 0x15791E", "cancel 0x157909",
                                              "cancel 0x15791E"}));
    // No problem recorded means that the scripted steps could be carried out.
    EXPECT_FALSE(user.FirstProblem());
}

}  // namespace
