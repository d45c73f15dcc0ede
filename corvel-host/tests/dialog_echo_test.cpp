/*
 * Drives a real dialog through its widgets and checks what DialogEcho writes about it, both to a
 * plain stream and to a terminal. Nothing is written when a widget changes: the echo reads the
 * dialog when Look is called, so each test sets widgets, calls Look and then inspects the
 * collected writes. Time comes from a variable the tests set, which makes the redraw limit exact.
 */
#include "host_program/dialog_echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/application.h"
#include "host/dialogs.h"
#include "host/testing/resources.h"

namespace host_program {
namespace {

// The bar's maximum is 100, so its values read directly as percentages.
constexpr char kView[] =
    "VIEW 15030 \"Update Running Headers\" modeless\n"
    "WIDGET 0x10 static-text \"Status\" \"\"\n"
    "WIDGET 0x11 static-text \"Step\" \"\"\n"
    "WIDGET 0x12 static-text \"Done\" \"\"\n"
    "WIDGET 0x13 progress-bar \"Progress\" 100\n"
    "WIDGET 0x14 button \"Cancel\"\n";

class DialogEchoTest : public ::testing::Test {
protected:
    DialogEchoTest() {
        const std::string bytes(kView);
        // The resource has to be installed before the manager is asked for a dialog built from it.
        host::testing::InstallResource(kViewResourceType, 15030, {bytes.begin(), bytes.end()});
        InterfacePtr<IDialogMgr> manager(GetExecutionContextApplication(), UseDefaultIID());
        dialog = InterfacePtr<IDialog>(
            manager->CreateNewDialog({0, PluginID{0x157901}, kViewResourceType, 15030, 1}, 1, 0));
        dialog->Open(nullptr);
    }
    // Both callbacks capture the fixture, so they append to its writes and see a later change of
    // now.
    DialogEcho Echo(bool terminal) {
        // The text arrives as a view and is stored as a string of its own, so it can be compared
        // after the call.
        return DialogEcho(
            terminal, [this](std::string_view text) { writes.emplace_back(text); }, [this] { return now; });
    }
    void Set(WidgetID id, const char* text) {
        InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
        InterfacePtr<ITextControlData> data(panel->FindWidget(id, 1), UseDefaultIID());
        data->SetString(PMString(text), kTrue, kFalse);
    }
    void Bar(int32 value) {
        InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
        InterfacePtr<IProgressBarControlData> bar(panel->FindWidget(WidgetID{0x13}, 1), UseDefaultIID());
        bar->SetValue(value);
    }

    InterfacePtr<IDialog> dialog{nullptr};
    std::vector<std::string> writes;
    double now = 0;
};

// Off a terminal: the title when the dialog opens, each status text once, and a line at each
// tenth of the bar with the dialog's counters.
TEST_F(DialogEchoTest, WritesALinePerStatusAndPerTenth) {
    // A value of 4 has not reached a tenth and writes nothing; 33 is written as 30%; 39 lies in
    // the same tenth and is silent. The last Look finds no change.
    DialogEcho echo = Echo(false);
    echo.Look();
    Set(WidgetID{0x10}, "Updating the running headers.");
    Set(WidgetID{0x11}, "1");
    Bar(4);
    echo.Look();
    Set(WidgetID{0x11}, "2");
    Set(WidgetID{0x12}, "33%");
    Bar(33);
    echo.Look();
    Bar(39);
    echo.Look();
    Set(WidgetID{0x11}, "3");
    Bar(100);
    echo.Look();
    echo.Look();
    EXPECT_EQ(writes, (std::vector<std::string>{
                          "corvel-host: Update Running Headers\n",
                          "corvel-host: Updating the running headers.\n",
                          "corvel-host: Update Running Headers: 30% (Step 2)\n",
                          "corvel-host: Update Running Headers: 100% (Step 3)\n",
                      }));
}

// On a terminal the bar is one line redrawn at most ten times a second, cleared before a status
// line and when the dialog closes.
TEST_F(DialogEchoTest, RedrawsOneLineOnATerminal) {
    DialogEcho echo = Echo(true);
    Set(WidgetID{0x11}, "1");
    Bar(50);
    echo.Look();
    EXPECT_EQ(writes.back(), "\rUpdate Running Headers [############............] 50%  Step 1\x1b[K");
    // Index of the next write, used below to check the order of clearing and status line.
    const std::size_t drawn = writes.size();
    now = 0.05;
    Bar(60);
    echo.Look();
    EXPECT_EQ(writes.size(), drawn) << "within a tenth of a second";
    Set(WidgetID{0x10}, "Composing.");
    echo.Look();
    EXPECT_EQ(writes[drawn], "\r\x1b[K");
    EXPECT_EQ(writes[drawn + 1], "corvel-host: Composing.\n");
    now = 0.2;
    echo.Look();
    // The bar has 24 cells and the filled part is rounded down: 60% of 24 is 14.4, drawn as 14.
    EXPECT_EQ(writes.back(), "\rUpdate Running Headers [##############..........] 60%  Step 1\x1b[K");
    dialog->Close();
    echo.Look();
    EXPECT_EQ(writes.back(), "\r\x1b[K");
}

}  // namespace
}  // namespace host_program
