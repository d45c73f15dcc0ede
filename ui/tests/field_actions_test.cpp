// The menu's rows that type a character into a text field of the host panel they are chosen
// from, over the loaded plug-ins.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/actions.h"
#include "host/host_fields.h"
#include "loaded_plug_ins.h"
#include "ui/corvel_ui_ids.h"

namespace {

// Marks a row in which neither field gets the key focus; the row's selection is then not used.
constexpr WidgetID kNoFocus{0};

// The field must be one of the panel's two, since the widget found is used without a null check.
std::string Text(WidgetID field) {
    return InterfacePtr<ITextControlData>(host::HostFieldsPanel()->FindWidget(field, 1), UseDefaultIID())
        ->GetString()
        .GetUTF8String();
}

std::pair<int32, int32> Selection(WidgetID field) {
    // Starts at -1 so that a call that sets nothing is not mistaken for a caret at 0.
    int32 start = -1;
    int32 end = -1;
    InterfacePtr<ITextControlSelection>(host::HostFieldsPanel()->FindWidget(field, 1), UseDefaultIID())
        ->GetSelection(&start, &end);
    return {start, end};
}

void SetText(WidgetID field, const std::string& text) {
    InterfacePtr<ITextControlData>(host::HostFieldsPanel()->FindWidget(field, 1), UseDefaultIID())
        ->SetString(PMString(text.c_str()), kTrue, kFalse);
}

// One insertion: the action, the fields' texts, which field has the key focus with what
// selected, and the field that changes with its text, its selection and its command.
struct FieldRow {
    // Names the row in a failure, through the trace set in the test.
    const char* what;
    ActionID action;
    std::string one;
    std::string two;
    // May be the field that the action does not write to; the character is then appended to the
    // other one.
    WidgetID focus;
    // Start and end, the end not included: {1, 3} in "wxyz" covers "xy".
    std::pair<int32, int32> selected;
    WidgetID changed;
    std::string after;
    // Counted in characters, not in UTF-8 bytes: after "w" and a three-byte character the caret is
    // at 2. A field without the focus gets its text appended and keeps its selection at {0, 0}.
    std::pair<int32, int32> selectedAfter;
    ClassID command;
};

// The plug-ins are loaded anew for each row, since GoogleTest makes a fixture object for each
// parameter.
class FieldActions : public ::testing::TestWithParam<FieldRow> {
protected:
    LoadedPlugIns plugIns;
};

TEST_P(FieldActions, PutTheCharacterAtTheSelectionOrAtTheEnd) {
    const FieldRow& row = GetParam();
    SetText(kHostFieldOneWidgetID, row.one);
    SetText(kHostFieldTwoWidgetID, row.two);
    SCOPED_TRACE(row.what);
    // Comes after the texts are set, because the selection refers to positions in them.
    if (row.focus != kNoFocus) {
        ASSERT_TRUE(host::FocusHostField(row.focus, row.selected.first, row.selected.second));
    }
    // The field that must stay as it was; its text and its selection are both compared after the
    // action.
    const WidgetID other =
        row.changed == kHostFieldOneWidgetID ? kHostFieldTwoWidgetID : kHostFieldOneWidgetID;
    // Read after the focus is set, because a row may put the focus and a selection in this very
    // field, as the fourth does with {0, 1}.
    const std::pair<int32, int32> otherSelected = Selection(other);
    // Makes the fields' panel the one the action is chosen from; without this call the action
    // types nothing, as the last test shows.
    host::ShowHostFieldsPanel(true);

    ASSERT_TRUE(host::HostMenu::Invoke(row.action));
    EXPECT_EQ(Text(row.changed), row.after);
    EXPECT_EQ(Selection(row.changed), row.selectedAfter);
    EXPECT_EQ(Text(other), other == kHostFieldOneWidgetID ? row.one : row.two);
    EXPECT_EQ(Selection(other), otherSelected);
    const std::vector<host::FieldCommand> commands = host::FieldCommands();
    // Exactly one, so setting up the texts and the focus records no command, and the action
    // changes its field in a single step.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].cls, row.command);
    // The command carries the field's whole new text, not just the character typed.
    EXPECT_EQ(commands[0].text, row.after);
    EXPECT_EQ(commands[0].value, 0);
}

const ActionID kFieldOne = kCorvelUIInsertFieldCharActionID;
const ActionID kFieldTwo = kCorvelUIInsertField2CharActionID;
// The insert actions of a field have consecutive IDs, so Nth(kFieldTwo, 4) is the fifth one. Their
// order decides which character a row expects: renumbering them breaks the rows below.
ActionID Nth(ActionID first, uint32 n) { return ActionID{static_cast<uint32>(first) + n}; }

// In the second row {1, 3} takes "xy" out of "wxyz" and puts U+2264 in its place, which leaves the
// caret at 2. In the third an empty selection at 0 inserts U+2260 before "xy", with the caret at
// 1. In the fourth the focus is in the second field, so the first gets U+2265 at its end.
INSTANTIATE_TEST_SUITE_P(Rows, FieldActions,
                         ::testing::Values(FieldRow{"unfocused: appended",
                                                    kFieldOne,
                                                    "ab",
                                                    "cd",
                                                    kNoFocus,
                                                    {},
                                                    kHostFieldOneWidgetID,
                                                    "ab\xC2\xAB",
                                                    {0, 0},
                                                    kHostFieldOneCmdBoss},
                                           FieldRow{"focused: the selection replaced, the caret after",
                                                    Nth(kFieldTwo, 4),
                                                    "ab",
                                                    "wxyz",
                                                    kHostFieldTwoWidgetID,
                                                    {1, 3},
                                                    kHostFieldTwoWidgetID,
                                                    "w\xE2\x89\xA4z",
                                                    {2, 2},
                                                    kHostFieldTwoCmdBoss},
                                           FieldRow{"focused through its edit box: at the caret",
                                                    Nth(kFieldOne, 2),
                                                    "xy",
                                                    "",
                                                    kHostFieldOneWidgetID,
                                                    {0, 0},
                                                    kHostFieldOneWidgetID,
                                                    "\xE2\x89\xA0xy",
                                                    {1, 1},
                                                    kHostFieldOneCmdBoss},
                                           FieldRow{"the other field focused: appended",
                                                    Nth(kFieldOne, 3),
                                                    "ab",
                                                    "cd",
                                                    kHostFieldTwoWidgetID,
                                                    {0, 1},
                                                    kHostFieldOneWidgetID,
                                                    "ab\xE2\x89\xA5",
                                                    {0, 0},
                                                    kHostFieldOneCmdBoss},
                                           FieldRow{"U+FFFD into the first",
                                                    kCorvelUIInsertField1ReplacementActionID,
                                                    "",
                                                    "",
                                                    kNoFocus,
                                                    {},
                                                    kHostFieldOneWidgetID,
                                                    "\xEF\xBF\xBD",
                                                    {0, 0},
                                                    kHostFieldOneCmdBoss},
                                           FieldRow{"U+FFFD over the second's whole text",
                                                    kCorvelUIInsertField2ReplacementActionID,
                                                    "",
                                                    "ab",
                                                    kHostFieldTwoWidgetID,
                                                    {0, 2},
                                                    kHostFieldTwoWidgetID,
                                                    "\xEF\xBF\xBD",
                                                    {1, 1},
                                                    kHostFieldTwoCmdBoss}));

// Chosen from no panel, the rows have no field to type into.
TEST(FieldActionsWithoutAPanel, DoNothing) {
    // A plain TEST has no fixture, so the plug-ins are loaded here and must stay loaded until the
    // last check.
    LoadedPlugIns plugIns;
    SetText(kHostFieldOneWidgetID, "ab");
    // Focus and selection are set as for a real insertion, so that the missing panel is the one
    // reason nothing is typed.
    ASSERT_TRUE(host::FocusHostField(kHostFieldOneWidgetID, 0, 2));
    // Invoke answers true although the text stays the same, so its result does not tell whether a
    // character went in.
    ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIInsertFieldCharActionID));
    ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIInsertField1ReplacementActionID));
    EXPECT_EQ(Text(kHostFieldOneWidgetID), "ab");
    // No command at all, rather than one that writes the old text again.
    EXPECT_TRUE(host::FieldCommands().empty());
}

}  // namespace
