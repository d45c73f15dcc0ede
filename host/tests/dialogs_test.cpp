/*
 * Drives dialogs and alerts with scripted users and checks what the controller and observer were
 * asked and heard. View texts are installed as resources, the dialog manager builds dialogs from
 * them, and the implementation IDs in the views lead to the test's own controller and observer.
 * Those two write into the shared gCounts, which the assertions read, so it is cleared before each
 * test and between parts that count from zero. Implementations have to be registered before a
 * dialog that names them is made, and a user's rules are given before the dialog opens. The last
 * tests need no dialog: they check line breaks, the reading of view lines and number parsing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/alerts.h"
#include "host/application.h"
#include "host/dialog_views.h"
#include "host/event_pump.h"
#include "host/idle_scheduler.h"
#include "host/object_model.h"
#include "host/startup_services.h"
#include "host/string_utils.h"
#include "host/testing/alerts.h"
#include "host/testing/dialogs.h"
#include "host/testing/resources.h"
#include "host/text_reading.h"
#include "host/utils_boss.h"

namespace {

using host::testing::ScriptedUser;

// The view texts below spell these IDs out again as digits, so a change here has to be made there
// and in the expected messages too.
constexpr WidgetID kName{0x1579B6};
constexpr WidgetID kChoice{0x1579C0};
constexpr WidgetID kFlag{0x157939};
constexpr WidgetID kNote{0x157940};
constexpr WidgetID kMore{0x157941};
constexpr WidgetID kWhich{0x1579CA};
constexpr WidgetID kFirst{0x1579CB};
constexpr WidgetID kLast{0x1579CC};

// A controller that refuses OK while the name is empty, and counts what it was asked.
struct Counts {
    // The host makes the controller and the observer from their implementation IDs, so the tests
    // hold no pointer to either and read these counts instead.
    int initialised = 0;
    int applied = 0;
    int cancelled = 0;
    int reset = 0;
    // One entry per change heard, in order of arrival, as "widget protocol change" in hex:
    // "0x1579B6 0x603 0x78B" is the name field's text being set.
    std::vector<std::string> heard;
} gCounts;

class NameController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields(IActiveContext*) override { ++gCounts.initialised; }
    // Returning a widget's ID refuses OK and kInvalidWidgetID lets it through: an empty name gives
    // 0x1579B6, the name "Prices" lets OK go on to ApplyDialogFields. A view whose OK is used with
    // this controller needs a kName widget, because the text interface is used unchecked; view
    // 15030, which has none, is only cancelled.
    WidgetID ValidateDialogFields(IActiveContext*) override {
        InterfacePtr<ITextControlData> name(GetPanel()->FindWidget(kName, 9999), UseDefaultIID());
        return name->GetString().IsEmpty() ? kName : kInvalidWidgetID;
    }
    void ApplyDialogFields(IActiveContext*, WidgetID) override { ++gCounts.applied; }
    void CancelDialog() override { ++gCounts.cancelled; }
    void ResetDialogFields(IActiveContext*) override { ++gCounts.reset; }
};

// Hears the check box, the list and the extra button besides OK and Cancel.
class NameObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    // One observer serves three views, so in each of them some of these widgets do not exist:
    // 15120 has no radio buttons, 15130 no check box, and 15010 only kMore. Attaching has to cope
    // with an ID that is not in the panel.
    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        AttachToWidget(kFlag, PMIID{ITriStateControlData::kDefaultIID}, GetPanel());
        AttachToWidget(kChoice, PMIID{IStringListControlData::kDefaultIID}, GetPanel());
        // A push button reports under another protocol than the check box and radio buttons: its
        // entries in heard carry 0x602, theirs 0x62B.
        AttachToWidget(kMore, IID_IBOOLEANCONTROLDATA, GetPanel());
        AttachToWidget(kName, PMIID{ITextControlData::kDefaultIID}, GetPanel());
        AttachToWidget(kFirst, PMIID{ITriStateControlData::kDefaultIID}, GetPanel());
        AttachToWidget(kLast, PMIID{ITriStateControlData::kDefaultIID}, GetPanel());
    }
    // Has to name the same widget and protocol pairs as AutoAttach; a pair left out here would
    // keep the observer attached after the dialog closes. The base class goes last, the reverse of
    // attaching.
    void AutoDetach() override {
        DetachFromWidget(kFlag, PMIID{ITriStateControlData::kDefaultIID}, GetPanel());
        DetachFromWidget(kChoice, PMIID{IStringListControlData::kDefaultIID}, GetPanel());
        DetachFromWidget(kMore, IID_IBOOLEANCONTROLDATA, GetPanel());
        DetachFromWidget(kName, PMIID{ITextControlData::kDefaultIID}, GetPanel());
        DetachFromWidget(kFirst, PMIID{ITriStateControlData::kDefaultIID}, GetPanel());
        DetachFromWidget(kLast, PMIID{ITriStateControlData::kDefaultIID}, GetPanel());
        CDialogObserver::AutoDetach();
    }
    // The entry is stored before the base class gets the change, so it is in heard whatever the
    // base class then does with an OK or a Cancel.
    void Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown* changedBy) override {
        InterfacePtr<IControlView> widget(subject, UseDefaultIID());
        // Three 32-bit numbers take at most 10 characters each with their 0x, so with two spaces
        // and the end mark 33 of the 64 are used.
        char line[64];
        std::snprintf(line, sizeof line, "0x%X 0x%X 0x%X", static_cast<uint32>(widget->GetWidgetID()),
                      static_cast<uint32>(protocol), static_cast<uint32>(change));
        gCounts.heard.push_back(line);
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }
};

// The CONTROLLER and OBSERVER lines of the views name these two numbers.
constexpr ImplementationID kNameControllerImpl{0x7F0001};
constexpr ImplementationID kNameObserverImpl{0x7F0002};
// SetUp and TearDown pass this same table, so an entry added here is both registered and taken out
// again.
const ImplementationInfo kTestImplementations[] = {
    {kNameControllerImpl, &host::MakeImplementation<NameController>},
    {kNameObserverImpl, &host::MakeImplementation<NameObserver>},
};

// The name starts empty, so OK is refused until a step fills it in, and More starts disabled to
// give the click that does not fit something to fail on.
constexpr char kNameView[] =
    "VIEW 15120 \"Name the story\"\n"
    "CONTROLLER 0x7F0001\n"
    "OBSERVER 0x7F0002\n"
    "DATA 4099\n"
    "WIDGET 0x1579B6 text-edit \"Name\" \"\"\n"
    "WIDGET 0x1579C0 pop-up \"Kind\" 0 \"first\" \"second\" \"third\"\n"
    "WIDGET 0x157939 check-box \"Replace\" off\n"
    "WIDGET 0x157940 static-text \"Note\" \"read me\"\n"
    "WIDGET 0x157941 button \"More\" disabled\n"
    "WIDGET 0xF00F01 button \"OK\"\n"
    "WIDGET 0xF00F02 button \"Cancel\"\n";

// Both buttons name 0x1579CA as their cluster. The cluster's own value is -1, yet kFirst is chosen
// at the start because its line says on. There is no Cancel button.
constexpr char kChoiceView[] =
    "VIEW 15130 \"Which mark\"\n"
    "CONTROLLER 0x7F0001\n"
    "OBSERVER 0x7F0002\n"
    "WIDGET 0x1579CA cluster \"Which\" -1\n"
    "WIDGET 0x1579CB radio-button \"First\" 0x1579CA on\n"
    "WIDGET 0x1579CC radio-button \"Last\" 0x1579CA off\n"
    "WIDGET 0x1579B6 text-edit \"Name\" \"\"\n"
    "WIDGET 0xF00F01 button \"OK\"\n";

// Modeless and without a controller, so nothing but heard changes in gCounts. The Stop button has
// kMore's ID, which is how NameObserver comes to hear it.
constexpr char kProgressView[] =
    "VIEW 15010 \"Importing\" modeless\n"
    "OBSERVER 0x7F0002\n"
    "WIDGET 0x157941 button \"Stop\"\n"
    "WIDGET 0x157942 progress-bar \"Records\" 50\n"
    "WIDGET 0xF00F02 button \"Cancel\"\n";

// Takes the text up to its end mark, which is not stored: the resource holds just the lines of the
// view.
void InstallView(int16 id, const char* text) {
    const std::string bytes(text);
    host::testing::InstallResource(kViewResourceType, id, {bytes.begin(), bytes.end()});
}

// Gives each test the three views, the registered implementations and empty counts. Views that a
// single test needs, such as 15030, are installed by that test.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before any dialog is made, since a view naming an implementation nobody registered
        // makes no dialog. A failed assertion here also keeps the test body from running.
        ASSERT_TRUE(host::RegisterImplementations(kTestImplementations));
        InstallView(15120, kNameView);
        InstallView(15010, kProgressView);
        InstallView(15130, kChoiceView);
        // gCounts is global and would otherwise still hold what the previous test counted.
        gCounts = {};
    }
    void TearDown() override { host::UnregisterImplementations(kTestImplementations); }

    // Gives a null pointer when no view has the ID, as the first test checks with 15999. The
    // closing 1 and 0 are the two creation values that the host's log of creations shows as first
    // and second.
    static InterfacePtr<IDialog> Make(int16 id) {
        InterfacePtr<IDialogMgr> manager(GetExecutionContextApplication(), UseDefaultIID());
        return InterfacePtr<IDialog>(
            manager->CreateNewDialog({0, PluginID{0x157901}, kViewResourceType, id, 1}, 1, 0));
    }
    // Opens and waits as a modal run does.
    static InterfacePtr<IDialog> RunModal(int16 id) {
        // The user's rules have to stand before this call, because the steps run while it waits.
        // The dialog is closed when it returns, by the steps or, if they leave it open, by the
        // host's cancel. The returned reference keeps the widgets readable after that.
        InterfacePtr<IDialog> dialog = Make(id);
        dialog->Open(nullptr);
        dialog->WaitForDialog(kTrue);
        return dialog;
    }
    // Reads the widget straight from the panel, so it also works on a closed dialog. The widget
    // has to exist and hold text, as neither pointer is checked.
    static std::string Text(IDialog* dialog, WidgetID id) {
        InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
        // The second argument limits how deep the search goes: 0 finds nothing in the panel, 1
        // reaches the widgets standing directly in it, and 9999 stands for any depth used here.
        InterfacePtr<ITextControlData> text(panel->FindWidget(id, 9999), UseDefaultIID());
        return text->GetString().GetUTF8String();
    }
};

// The view's lines become the widgets with their kinds, values, items and states; the manager
// keeps the two creation values; the panel's data interfaces are there.
TEST_F(Dialogs, AreMadeFromTheirViewWithTheirWidgetsAndData) {
    InterfacePtr<IDialog> dialog = Make(15120);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(Make(15999)) << "no such view";
    const std::vector<host::DialogCreation> made = host::DialogCreations();
    // The attempt that found no view is logged as well, with made false.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].resourceID, 15120);
    EXPECT_EQ(made[0].first, 1);
    EXPECT_EQ(made[0].second, 0);
    EXPECT_TRUE(made[0].made);
    EXPECT_FALSE(made[1].made);

    InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
    // One for each WIDGET line of the view, OK and Cancel included.
    EXPECT_EQ(panel->Length(), 7);
    EXPECT_EQ(Text(dialog.get(), kNote), "read me");
    InterfacePtr<IStringListControlData> items(panel->FindWidget(kChoice, 9999), UseDefaultIID());
    ASSERT_TRUE(items);
    EXPECT_EQ(items->Length(), 3);
    EXPECT_EQ(items->GetString(2).GetUTF8String(), "third");
    InterfacePtr<IControlView> more(panel->FindWidget(kMore, 9999), UseDefaultIID());
    EXPECT_FALSE(more->IsEnabled());
    // A widget answers only the interfaces of its kind.
    EXPECT_FALSE(InterfacePtr<ITextControlData>(panel->FindWidget(kFlag, 9999), UseDefaultIID()));
    EXPECT_FALSE(InterfacePtr<ITriStateControlData>(panel->FindWidget(kName, 9999), UseDefaultIID()));
    EXPECT_FALSE(panel->FindWidget(kName, 0));
    EXPECT_TRUE(InterfacePtr<IBoolData>(dialog.get(), UseDefaultIID()));
    EXPECT_FALSE(InterfacePtr<IStringData>(dialog.get(), UseDefaultIID()));
    // Nor do dialogs and widgets pass for the host's other objects.
    EXPECT_FALSE(InterfacePtr<IIdleTask>(dialog.get(), UseDefaultIID()));
    EXPECT_FALSE(InterfacePtr<IStartupShutdownService>(more.get(), UseDefaultIID()));
}

// OK is refused while the controller names a widget: that widget takes the focus and the dialog
// stays open, so the user's steps leave it open, which is reported with the focus. Filled in,
// OK applies once and closes; Cancel applies nothing.
TEST_F(Dialogs, OkValidatesAppliesAndClosesWhileCancelAppliesNothing) {
    {
        ScriptedUser user;
        // OK is the only step and the name is still empty, so the controller answers kName and the
        // dialog stays open with the focus there.
        user.Dialog(15120).Ok();
        InterfacePtr<IDialog> dialog = RunModal(15120);
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_EQ(user.FirstProblem()->kind, host::RuleUser::Problem::kNoAnswer);
        EXPECT_EQ(user.FirstProblem()->rule, 0);
        EXPECT_EQ(user.FirstProblem()->message,
                  "its steps leave dialog 15120 \"Name the story\" open, focus on 0x1579B6");
        EXPECT_FALSE(dialog->IsOpen()) << "nothing waits: the host cancels what the user left open";
        EXPECT_EQ(gCounts.applied, 0);
        // This one comes from the host's own cancel after the steps ran out, not from a step.
        EXPECT_EQ(gCounts.cancelled, 1);
    }
    // The second part counts from zero again, without the cancel just counted.
    gCounts = {};
    {
        ScriptedUser user;
        // Items count from 0, so 2 picks "third"; for a check box 2 means on.
        user.Dialog(15120).Set(kName, "Prices").Select(kChoice, 2).Check(kFlag, 2).Ok();
        // Two rules for the same dialog are used up in order: the first opening takes the one
        // above, the second opening this one.
        user.Dialog(15120).Set(kName, "Other").Cancel();
        InterfacePtr<IDialog> first = RunModal(15120);
        EXPECT_EQ(Text(first.get(), kName), "Prices");
        InterfacePtr<IDialog> second = RunModal(15120);
        EXPECT_FALSE(user.FirstProblem());
        // Once per opening, whereas only the first dialog applied and only the second was
        // cancelled.
        EXPECT_EQ(gCounts.initialised, 2);
        EXPECT_EQ(gCounts.applied, 1);
        EXPECT_EQ(gCounts.cancelled, 1);
        // The first four entries are the first dialog's name, list, check box and OK; the last two
        // are the second dialog's name and Cancel. The text change is heard although the dialog is
        // then cancelled.
        EXPECT_EQ(gCounts.heard, (std::vector<std::string>{"0x1579B6 0x603 0x78B", "0x1579C0 0x637 0x775",
                                                           "0x157939 0x62B 0x768", "0xF00F01 0x602 0x768",
                                                           "0x1579B6 0x603 0x78B", "0xF00F02 0x602 0x768"}));
        EXPECT_EQ(user.Lines().front(), "dialog 15120 \"Name the story\": set 0x1579B6 \"Prices\"");
    }
}

// The radio buttons of a cluster: one is on at a time, and a click on another turns the first
// off before it turns on, each heard by the observers; choosing the one that is on posts nothing.
// The cluster names its chosen button and can choose one quietly.
TEST_F(Dialogs, RadioButtonsOfAClusterTurnEachOtherOff) {
    InterfacePtr<IDialog> dialog = Make(15130);
    dialog->Open(nullptr);
    InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
    InterfacePtr<IClusterPanelData> cluster(panel->FindWidget(kWhich, 9999), UseDefaultIID());
    ASSERT_TRUE(cluster);
    EXPECT_FALSE(InterfacePtr<IClusterPanelData>(panel->FindWidget(kFirst, 9999), UseDefaultIID()));
    EXPECT_EQ(cluster->GetSelectedID(), kFirst);

    host::DialogModel model(dialog.get());
    // The model answers with an empty text when the step worked and with the reason when it did
    // not.
    EXPECT_EQ(model.Click(kLast), "");
    EXPECT_EQ(cluster->GetSelectedID(), kLast);
    // 0x767 is the change for turning off and 0x768 for turning on, so kFirst goes off before
    // kLast comes on.
    EXPECT_EQ(gCounts.heard, (std::vector<std::string>{"0x1579CB 0x62B 0x767", "0x1579CC 0x62B 0x768"}));
    EXPECT_EQ(model.Click(kLast), "");
    EXPECT_EQ(gCounts.heard.size(), 2u);
    // A radio button is chosen by a click; a check is refused and changes nothing.
    EXPECT_EQ(model.Check(kFirst, 2), "widget 0x1579CB is a radio-button, which takes no check");

    // The last argument says whether to notify. With kFalse the buttons change as usual, kLast
    // going off, but heard stays at two entries.
    cluster->Select(kFirst, kTrue, kFalse);
    EXPECT_EQ(cluster->GetSelectedID(), kFirst);
    InterfacePtr<ITriStateControlData> last(panel->FindWidget(kLast, 9999), UseDefaultIID());
    EXPECT_FALSE(last->IsSelected());
    EXPECT_EQ(gCounts.heard.size(), 2u);
    // Asks for notification too, so the choice staying at kFirst comes from the ID and not from a
    // quiet call.
    cluster->Select(kName, kTrue, kTrue);
    EXPECT_EQ(cluster->GetSelectedID(), kFirst) << "not a button of the cluster";
    dialog->Close();
}

// The controller answers on the dialog, so that an observer can reach it; the user's reset
// asks it to show the fields anew, and a widget it selects takes the focus.
TEST_F(Dialogs, ControllersAreReachedOnTheDialogToResetAndFocus) {
    InterfacePtr<IDialog> dialog = Make(15130);
    dialog->Open(nullptr);
    // Asked of the dialog itself and not of its panel.
    InterfacePtr<IDialogController> controller(dialog.get(), UseDefaultIID());
    ASSERT_TRUE(controller);
    host::DialogModel model(dialog.get());
    controller->SelectDialogWidget(kName);
    EXPECT_EQ(model.FocusedWidget(), kName);
    EXPECT_EQ(model.Reset(), "");
    EXPECT_EQ(gCounts.reset, 1);
    dialog->Close();
    // The model can still be asked after the close and answers with a reason; the controller is
    // not called, so the reset count stays at 1.
    EXPECT_EQ(model.Reset(), "the dialog is closed");

    ScriptedUser user;
    // The name is set because this view shares the controller that refuses OK while it is empty.
    user.Dialog(15130).Click(kLast).Reset().Set(kName, "x").Ok();
    RunModal(15130);
    EXPECT_FALSE(user.FirstProblem());
    // One from the model above and one from the rule's step; gCounts was not cleared in between.
    EXPECT_EQ(gCounts.reset, 2);
    // Lines are kept in step order, so index 1 is the reset that follows the click.
    EXPECT_EQ(user.Lines()[1], "dialog 15130 \"Which mark\": reset");
}

// Setting a widget without notification posts nothing; with it, the observers hear it.
TEST_F(Dialogs, OnlyNotifyingChangesReachTheObservers) {
    InterfacePtr<IDialog> dialog = Make(15120);
    dialog->Open(nullptr);
    InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
    InterfacePtr<ITextControlData> name(panel->FindWidget(kName, 9999), UseDefaultIID());
    // The last argument asks for notification; that alone separates this call from the next one.
    name->SetString(PMString("quiet"), kTrue, kFalse);
    EXPECT_TRUE(gCounts.heard.empty());
    name->SetString(PMString("loud"), kTrue, kTrue);
    EXPECT_EQ(gCounts.heard.size(), 1u);
    dialog->Close();
    // Asks for notification as the loud call did, but closing has detached the observer, so the
    // count stays at 1.
    name->SetString(PMString("closed"), kTrue, kTrue);
    EXPECT_EQ(gCounts.heard.size(), 1u) << "a closed dialog's observer is detached";
}

// Each step that does not fit its dialog is reported with the dialog and the reason, and stops
// the rule; the dialog is cancelled.
TEST_F(Dialogs, StepsThatDoNotFitAreReportedWithTheirReason) {
    struct Case {
        host::DialogStep step;
        std::string reason;
    };
    // A step is written as kind, widget, text and number. The number depends on the kind: 2 is on
    // for a check, while 3 for the list is one past its last item, 0 to 2. The disabled button and
    // the check box are both clicked, and are refused for different reasons.
    const Case cases[] = {
        {{host::DialogStep::kSet, WidgetID{0x1579FF}, "x"},
         "set 0x1579FF \"x\": the dialog has no widget 0x1579FF"},
        {{host::DialogStep::kSet, kNote, "x"},
         "set 0x157940 \"x\": widget 0x157940 is a static-text, which takes no text"},
        {{host::DialogStep::kCheck, kName, {}, 2},
         "check 0x1579B6 on: widget 0x1579B6 is a text-edit, which takes no check"},
        {{host::DialogStep::kSelect, kChoice, {}, 3},
         "select 0x1579C0 3: widget 0x1579C0 has 3 items, counted from 0; there is no item 3"},
        {{host::DialogStep::kClick, kMore, {}, 0}, "click 0x157941: widget 0x157941 is disabled"},
        {{host::DialogStep::kClick, kFlag, {}, 0},
         "click 0x157939: widget 0x157939 is a check-box, which takes no click"},
        {{host::DialogStep::kPanel, {}, {}, 0x157909}, "panel 0x157909: the dialog has no panels to switch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        gCounts = {};
        host::UserRule rule;
        rule.dialogID = 15120;
        rule.steps = {c.step, {host::DialogStep::kOk, {}, {}, 0}};
        host::RuleUser user({rule});
        // The host keeps a pointer to this local user, so it has to be taken back before the user
        // goes out of scope.
        host::SetScriptedUser(&user);
        InterfacePtr<IDialog> dialog = RunModal(15120);
        // Done before the assertions, because a failing ASSERT leaves the function at once and the
        // host would go on pointing at a user that is gone.
        host::SetScriptedUser(nullptr);
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_EQ(user.FirstProblem()->kind, host::RuleUser::Problem::kMisfit);
        EXPECT_EQ(user.FirstProblem()->rule, 0);
        EXPECT_EQ(user.FirstProblem()->message, "dialog 15120 \"Name the story\": " + c.reason);
        EXPECT_EQ(gCounts.applied, 0);
        EXPECT_FALSE(dialog->IsOpen());
    }
}

// An unanswered modal dialog and an unanswered alert of two buttons are problems of no answer;
// a modeless dialog and an alert of one button need no rule.
TEST_F(Dialogs, OnlyModalDialogsAndAlertsOfSeveralButtonsNeedAnAnswer) {
    {
        // Has no rules at all, so anything that needs an answer would show up as its first
        // problem.
        ScriptedUser user;
        InterfacePtr<IDialog> progress = Make(15010);
        progress->Open(nullptr);
        // Polls the pump while the modeless dialog is open, which is where a rule for it would
        // act.
        host::EventPump::Run(100, false);
        progress->Close();
        CAlert::ErrorAlert(PMString("Only one button"));
        EXPECT_FALSE(user.FirstProblem());
    }
    {
        ScriptedUser user;
        InterfacePtr<IDialog> dialog = RunModal(15120);
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_EQ(user.FirstProblem()->kind, host::RuleUser::Problem::kNoAnswer);
        EXPECT_EQ(user.FirstProblem()->message, "no answer for dialog 15120 \"Name the story\"");
        // The host cancelled the dialog so that the wait could end.
        EXPECT_EQ(gCounts.cancelled, 1);
    }
    {
        ScriptedUser user;
        // With no rule the call still returns a button, and the problem is reported beside it.
        const int16 answer = CAlert::ModalAlert(PMString("Replace it?"), PMString("Replace"),
                                                PMString("Keep"), PMString(), 1, 2);
        EXPECT_EQ(answer, 2) << "the cancel button";
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_EQ(user.FirstProblem()->message, "no answer for alert \"Replace it?\": Replace it?");
    }
}

// Alert rules: by key or any alert of several buttons, a button past the alert's, and "don't show
// again", which silences the alert from then on.
TEST_F(Dialogs, AlertRulesChooseAButtonAndMayTurnTheAlertOff) {
    ScriptedUser user;
    // Rules are numbered from 0 in the order they are added, so the one for "Third" is rule 2 in
    // the problem below.
    user.Alert("", 2);
    user.Alert("1579WLP", 1, true);
    user.Alert("Third", 3);
    EXPECT_EQ(CAlert::ModalAlert(PMString("Any?"), PMString("Yes"), PMString("No"), PMString(), 1, 0), 2);
    EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(PMString("1579WLP"), 77, 0, 0, {}, {}, {}, 0), 1);
    // 77 is the number the alert was called with; the rule's third argument ticked the box for it.
    EXPECT_TRUE(host::testing::GetDontShowAgain(77));
    EXPECT_FALSE(user.FirstProblem());
    // The rule asks for button 3 of an alert that has two. The alert still returns, here with 1,
    // and the misfit is kept as the problem.
    EXPECT_EQ(CAlert::ModalAlert(PMString("Third"), PMString("A"), PMString("B"), PMString(), 1, 0), 1);
    ASSERT_TRUE(user.FirstProblem());
    EXPECT_EQ(user.FirstProblem()->rule, 2);
    EXPECT_EQ(user.FirstProblem()->message, "alert \"Third\" has 2 buttons; there is no button 3");
}

// A modeless dialog's rule acts at its n-th poll of the event pump, and one whose dialog closes
// first is reported.
TEST_F(Dialogs, ModelessRulesActAtTheirPoll) {
    {
        ScriptedUser user;
        // Each Run below makes one poll, so the first two leave the dialog alone and the third
        // clicks.
        user.Dialog(15010, 3).Click(WidgetID{0x157941});
        InterfacePtr<IDialog> progress = Make(15010);
        progress->Open(nullptr);
        host::EventPump::Run(10, false);
        host::EventPump::Run(10, false);
        EXPECT_TRUE(gCounts.heard.empty());
        host::EventPump::Run(10, false);
        EXPECT_EQ(gCounts.heard, std::vector<std::string>{"0x157941 0x602 0x768"});
        progress->Close();
        EXPECT_FALSE(user.FirstProblem());
    }
    {
        ScriptedUser user;
        user.Dialog(15010, 5).Cancel();
        InterfacePtr<IDialog> progress = Make(15010);
        progress->Open(nullptr);
        host::EventPump::Run(10, false);
        progress->Close();
        // The message still says 1 poll: a run after the close adds none to the dialog's count.
        host::EventPump::Run(10, false);
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_EQ(user.FirstProblem()->message, "dialog 15010 closed after 1 polls, before poll 5");
    }
}

// A timed rule acts at the first poll once its time has passed since the dialog opened.
TEST_F(Dialogs, TimedRulesActAtTheFirstPollAfterTheirTime) {
    {
        ScriptedUser user;
        // The rule is due at 250 ms. After three waits of 100 the last poll was at 200 ms and the
        // clock stands at 300.
        user.DialogAfter(15010, 250).Click(WidgetID{0x157941});
        InterfacePtr<IDialog> progress = Make(15010);
        progress->Open(nullptr);
        // Each wait polls first, then moves the clock on: polls at 0, 100 and 200 ms.
        for (int n = 0; n < 3; ++n)
            host::EventPump::Run(100, false);
        EXPECT_TRUE(gCounts.heard.empty());
        // A wait of 0 polls without needing more time: at 300 ms the 250 have passed, so the click
        // comes now.
        host::EventPump::Run(0, false);
        EXPECT_EQ(gCounts.heard, std::vector<std::string>{"0x157941 0x602 0x768"});
        progress->Close();
        EXPECT_FALSE(user.FirstProblem());
    }
    {
        ScriptedUser user;
        user.DialogAfter(15010, 500).Cancel();
        InterfacePtr<IDialog> progress = Make(15010);
        progress->Open(nullptr);
        // Closed before any poll, so the reason names 0 polls and the time that was not reached.
        progress->Close();
        host::EventPump::Run(10, false);
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_EQ(user.FirstProblem()->message, "dialog 15010 closed after 0 polls, before 500 ms");
    }
}

// A dialog let go of while open: held by its observer's attachments it stays open until it is
// closed, and the close that lets go of its last reference finishes first; held by nothing it
// leaves the open dialogs.
TEST_F(Dialogs, ADialogLetGoOfWhileOpenIsClosedSafely) {
    InterfacePtr<IDialog> progress = Make(15010);
    progress->Open(nullptr);
    // The test's own reference goes, but the observer's attachments to the widgets still hold the
    // dialog.
    progress.reset(nullptr);
    // An ASSERT, because front() below may not be called on an empty list.
    ASSERT_EQ(host::OpenDialogs().size(), 1u);
    // Closing detaches the observer, which lets go of the last reference while Close is still
    // running.
    host::OpenDialogs().front()->Close();
    EXPECT_TRUE(host::OpenDialogs().empty());
    // This view has no OBSERVER line, so no attachment holds the dialog and letting go of it is
    // enough to take it off the list.
    InstallView(15030, "VIEW 15030 \"Updating\"\nWIDGET 0x157941 static-text \"Step\" \"\"\n");
    InterfacePtr<IDialog> bare = Make(15030);
    bare->Open(nullptr);
    bare.reset(nullptr);
    EXPECT_TRUE(host::OpenDialogs().empty());
}

// Without a Cancel button, cancel closes the dialog as its close box does: the controller hears
// of it and nothing is applied.
TEST_F(Dialogs, CancelClosesADialogWithoutCancelButton) {
    // The controller is there to count the cancel; with no Cancel button the click cannot be what
    // it hears.
    InstallView(15030, "VIEW 15030 \"Updating\"\nCONTROLLER 0x7F0001\nWIDGET 0x157941 button \"Stop\"\n");
    ScriptedUser user;
    user.Dialog(15030).Cancel();
    InterfacePtr<IDialog> dialog = RunModal(15030);
    EXPECT_FALSE(user.FirstProblem());
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(gCounts.cancelled, 1);
    EXPECT_EQ(gCounts.applied, 0);
}

// A static text with a line breaker asks it for its lines each time its text is set, with the
// width its view gives.
class HalvingBreaker : public CPMUnknown<IStaticTextLineBreaker> {
public:
    using CPMUnknown::CPMUnknown;
    // Cuts the text in two and adds the width to the second half, which shows that both reached
    // the breaker: "abcd" at 280 becomes "ab" and "cd 280". An odd length leaves the longer half
    // second. The cut is by bytes, so it suits plain ASCII texts.
    void BreakLines(const PMString& text, const IPMFont*, PMReal width) override {
        const std::string all = text.GetUTF8String();
        fLines = {all.substr(0, all.size() / 2),
                  all.substr(all.size() / 2) + " " + std::to_string(int(width))};
    }
    int32 CountLines() const override { return static_cast<int32>(fLines.size()); }
    // The index has to lie between 0 and CountLines() - 1; it is not checked, and before the first
    // BreakLines there are no lines.
    PMString GetLine(int32 index) const override {
        return PMString(fLines[static_cast<std::size_t>(index)].c_str());
    }
    PMPoint GetLineSize(int32) const override { return {}; }

private:
    // Replaced as a whole at every BreakLines, so nothing of an earlier text remains.
    std::vector<std::string> fLines;
};

TEST_F(Dialogs, StaticTextsWithALineBreakerKeepItsLines) {
    // Registered by this test alone, before the dialog is made, because the view's breaker entry
    // names 0x7F0003.
    const ImplementationInfo breaker[] = {
        {ImplementationID{0x7F0003}, &host::MakeImplementation<HalvingBreaker>}};
    ASSERT_TRUE(host::RegisterImplementations(breaker));
    InstallView(
        15030, "VIEW 15030 \"Updating\"\nWIDGET 0x157941 static-text \"Status\" \"\" breaker 0x7F0003 280\n");
    InterfacePtr<IDialog> dialog = Make(15030);
    ASSERT_TRUE(dialog);
    InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
    InterfacePtr<ITextControlData> status(panel->FindWidget(WidgetID{0x157941}, 1), UseDefaultIID());
    // Set without notification, and the lines are still broken: the breaker does not depend on an
    // observer hearing the change.
    status->SetString(PMString("abcd"), kTrue, kFalse);
    EXPECT_EQ(host::testing::StaticTextLines(dialog.get(), WidgetID{0x157941}),
              (std::vector<std::string>{"ab", "cd 280"}));
    // Taken out while the view stays installed, so the next Make fails for want of the breaker and
    // not of the view.
    host::UnregisterImplementations(breaker);
    // A view whose breaker nobody registered makes no dialog.
    EXPECT_FALSE(Make(15030));
}

// The line-break utility allows a break after white space, a dash and a character of Chinese,
// Japanese or Korean writing; strings measure 7 pt a unit with 12 pt lines.
TEST(LineBreaks, AreAllowedAfterSpacesDashesAndCJKCharacters) {
    InterfacePtr<IFontUtils> utils = UtilsBoss::QueryUtils<IFontUtils>();
    ASSERT_TRUE(utils);
    // The refused ones sit close to the allowed: 0x2016 is a double vertical line next to the
    // dashes, and 0x1F600 lies beyond 16 bits as 0x20000 does but is an emoji, not a Chinese
    // character.
    const std::pair<UTF32TextChar, bool> cases[] = {
        {' ', true},     {0x3000, true},  {0x2010, true},  {0x2014, true},   {0x4EF7, true},
        {0x3042, true},  {0xAC00, true},  {0x20000, true}, {'a', false},     {0x00E9, false},
        {0x03B1, false}, {0x0142, false}, {0x2016, false}, {0x1F600, false},
    };
    for (const auto& [character, allowed] : cases)
        EXPECT_EQ(utils->CanBreakAfter(character) != kFalse, allowed) << std::hex << uint32{character};
    // Three units of 7 pt make 21; the empty string has no width but keeps the height of a line.
    EXPECT_EQ(StringUtils::PMMeasureString(PMString("abc")), (PMPoint{21.0, 12.0}));
    EXPECT_EQ(StringUtils::PMMeasureString(PMString()), (PMPoint{0.0, 12.0}));
}

// The VIEW lines as the resource compiler and the dialog manager read them.
TEST(DialogViews, RefuseMalformedLinesWithTheirReason) {
    constexpr const char* kViewLineError =
        "VIEW needs an ID from -32768 to 32767, a quoted title and perhaps modeless or panel and the panel's "
        "ID";
    struct Case {
        const char* line;
        const char* error;  // empty: read
    };
    // Several cases sit just past a limit: index 2 in a pop-up of two items, a breaker width of 0,
    // a picture ID of 0. Reading does not ask whether an implementation is registered: 0x7F0009 is
    // accepted for DATA 9999, though nothing here registers it.
    const Case cases[] = {
        {"VIEW 1 \"T\"", ""},
        {"VIEW 1 \"T\" modeless", ""},
        {"VIEW 1 \"T\" panel 0x157909", ""},
        {"VIEW 40000 \"T\"", kViewLineError},
        {"VIEW 1 T", kViewLineError},
        {"VIEW 1 \"T\" panel", kViewLineError},
        {"VIEW 1 \"T\" panel 0", kViewLineError},
        {"WIDGET 0x10 pop-up \"L\" 1 \"a\" \"b\" disabled hidden", ""},
        {"WIDGET 0x10 pop-up \"L\" 2 \"a\" \"b\"",
         "WIDGET 0x10: a pop-up takes the chosen index (-1 for none) and quoted items"},
        {"WIDGET 0x10 check-box \"L\" maybe", "WIDGET 0x10: a check-box takes off, mixed or on"},
        {"WIDGET 0x10 button \"L\" \"x\"", "WIDGET 0x10: a button takes no value"},
        {"WIDGET 0x11 radio-button \"L\" 0x10 on", ""},
        {"WIDGET 0x11 radio-button \"L\" on",
         "WIDGET 0x11: a radio-button takes its cluster's ID, then on or off"},
        {"WIDGET 0x11 radio-button \"L\"",
         "WIDGET 0x11: a radio-button takes its cluster's ID, then on or off"},
        {"WIDGET 0x10 slider \"L\"", "WIDGET needs an ID, a kind and a quoted label"},
        {"WIDGET 0x10 text-edit \"L", "a quoted text that does not end, or an unknown escape in it"},
        {"DATA 9999", "DATA 9999 needs an implementation: the host has none for it"},
        {"DATA 9999 0x7F0009", ""},
        {"CONTROLLER", "CONTROLLER needs one implementation ID"},
        {"WIDGET 0x10 static-text \"L\" \"x\" breaker 0x7F0003 280 hidden", ""},
        {"WIDGET 0x10 button \"L\" breaker 0x7F0003 280",
         "WIDGET 0x10: only a static text takes a breaker, with its implementation and a width above 0"},
        {"WIDGET 0x10 static-text \"L\" breaker 0x7F0003 0",
         "WIDGET 0x10: only a static text takes a breaker, with its implementation and a width above 0"},
        {"WIDGET 0x10 icon \"Logo\" 19706", ""},
        {"WIDGET 0x10 icon \"Logo\"", "WIDGET 0x10: an icon takes a picture resource's ID"},
        {"WIDGET 0x10 icon \"Logo\" 0", "WIDGET 0x10: an icon takes a picture resource's ID"},
        {"WIDGET-IMPL 0xF00BB6 0x7F0009", "WIDGET-IMPL stands after the WIDGET it is for"},
        {"WIDGET-IMPL 0xF00BB6", "WIDGET-IMPL needs an interface ID and an implementation ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Fresh for each line, so no case leans on an earlier one; that is why WIDGET-IMPL is
        // refused here, with no widget before it.
        host::ViewRecord view;
        std::string error;
        // An empty expected error means the line has to be read, so the one field gives both the
        // result and the message.
        EXPECT_EQ(host::ReadViewLine(c.line, view, error), *c.error == 0);
        EXPECT_EQ(error, c.error);
    }
    host::ViewRecord view;
    std::string error;
    // A repeated ID shows only across lines, so it takes a whole text instead of ReadViewLine.
    EXPECT_FALSE(host::ReadViewBytes("VIEW 1 \"T\"\nWIDGET 0x10 button \"a\"\nWIDGET 0x10 button \"b\"\n",
                                     view, error));
    EXPECT_EQ(error, "WIDGET 0x10 given twice");
    // Uses the view and the error of the refused read again; the widget 0x10 and the message from
    // there must not carry over.
    ASSERT_TRUE(host::ReadViewBytes(
        "VIEW 1 \"T\"\nWIDGET 0x10 static-text \"a\"\nWIDGET-IMPL 0xF00BB6 0x7F0009\n", view, error))
        << error;
    EXPECT_EQ(view.widgets[0].impls.size(), 1u);
    // A widget may have several WIDGET-IMPL lines, but not two for the same interface, even with
    // different implementations.
    EXPECT_FALSE(host::ReadViewBytes(
        "VIEW 1 \"T\"\nWIDGET 0x10 static-text \"a\"\nWIDGET-IMPL 0xF00BB6 1\nWIDGET-IMPL 0xF00BB6 2\n", view,
        error));
    EXPECT_EQ(error, "WIDGET-IMPL 0xF00BB6 given twice for one widget");
    // A widget without a VIEW line and an empty text are both refused; only the refusal is
    // checked, not its reason.
    EXPECT_FALSE(host::ReadViewBytes("WIDGET 0x10 button \"a\"\n", view, error));
    EXPECT_FALSE(host::ReadViewBytes("", view, error));
}

// On failure the value is 0 and the error 1, so only the error tells a refused text from a real
// zero.
TEST(PMStringNumbers, GetAsNumberReadsOnlyASignAndDigitsWithin32Bits) {
    struct Case {
        const char* text;
        int32 value;
        int32 error;
    };
    // 2147483648 is one above the largest value, while -2147483648 still fits, so the limit
    // depends on the sign. 4294967297 is 2^32 + 1 and would come out as 1 if the digits were
    // simply let overflow.
    const Case cases[] = {
        {"42", 42, 0},
        {"-7", -7, 0},
        {"+7", 7, 0},
        {"2147483647", INT32_MAX, 0},
        {"-2147483648", INT32_MIN, 0},
        {"2147483648", 0, 1},
        {"4294967297", 0, 1},
        {"", 0, 1},
        {"-", 0, 1},
        {" 4", 0, 1},
        {"4 ", 0, 1},
        {"1.5", 0, 1},
        {"12a", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value that no case expects, so a call that leaves the error unset fails the
        // check.
        int32 error = -1;
        EXPECT_EQ(PMString(c.text).GetAsNumber(&error), c.value);
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
