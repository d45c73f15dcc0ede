// The host panel's text fields as plug-ins reach them: the widget utilities, the key focus, a
// field's selection and the commands that hand the host a field's text.

#include <gtest/gtest.h>

#include <string>

#include "host/application.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/host_fields.h"
#include "host/testing/command_journal.h"
#include "host/utils_boss.h"

namespace {

class HostFields : public ::testing::Test {
protected:
    IPMUnknown* Widget(WidgetID id) const {
        return id == kHostFieldsPanelWidgetID ? panel : panel->FindWidget(id, 2);
    }
    // The handler the application's keys go to now.
    static InterfacePtr<IEventHandler> KeyFocus() {
        InterfacePtr<IEventDispatcher> dispatcher(GetExecutionContextApplication(), UseDefaultIID());
        return InterfacePtr<IEventHandler>(dispatcher->QueryKeyFocusHandler());
    }
    static std::pair<int32, int32> Selection(IPMUnknown* field) {
        int32 start = -1;
        int32 end = -1;
        InterfacePtr<ITextControlSelection>(field, UseDefaultIID())->GetSelection(&start, &end);
        return {start, end};
    }

    IPanelControlData* panel = host::HostFieldsPanel();
    InterfacePtr<IWidgetUtils> widgets = UtilsBoss::QueryUtils<IWidgetUtils>();
};

// Each widget of the panel finds the others: down its own panel, up the panels that hold it.
TEST_F(HostFields, WidgetUtilitiesFindEachFieldFromAnyWidgetOfThePanel) {
    ASSERT_TRUE(panel && widgets);
    const WidgetID kFrom[] = {kHostFieldsPanelWidgetID, kHostFieldOneWidgetID, kEditBoxWidgetID,
                              kHostFieldTwoWidgetID};
    const PMIID text{ITextControlData::kDefaultIID};
    for (const WidgetID from : kFrom) {
        SCOPED_TRACE(static_cast<uint32>(from));
        for (const WidgetID field : {kHostFieldOneWidgetID, kHostFieldTwoWidgetID}) {
            InterfacePtr<ITextControlData> found(
                static_cast<ITextControlData*>(widgets->QueryRelatedWidget(Widget(from), field, text)));
            ASSERT_TRUE(found);
            EXPECT_EQ(InterfacePtr<IControlView>(found.get(), UseDefaultIID())->GetWidgetID(), field);
        }
        // The combo box's edit box holds no text of its own; nothing else has the ID.
        EXPECT_EQ(widgets->QueryRelatedWidget(Widget(from), kEditBoxWidgetID, text), nullptr);
        EXPECT_EQ(widgets->QueryRelatedWidget(Widget(from), WidgetID{0x4903}, text), nullptr);
    }
    EXPECT_EQ(widgets->QueryRelatedWidget(nullptr, kHostFieldOneWidgetID, text), nullptr);
}

// The combo box's edit box takes the key focus in its place; the plain field takes it itself.
TEST_F(HostFields, FocusGoesToTheFieldsEditBoxWithTheRangeSelected) {
    EXPECT_FALSE(KeyFocus());
    EXPECT_EQ(host::FocusedHostField(), WidgetID{0});
    InterfacePtr<ITextControlData>(Widget(kHostFieldOneWidgetID), UseDefaultIID())
        ->SetString(PMString("abcdef"), kTrue, kFalse);
    ASSERT_TRUE(host::FocusHostField(kHostFieldOneWidgetID, 4, 1));
    EXPECT_EQ(KeyFocus().get(), InterfacePtr<IEventHandler>(Widget(kEditBoxWidgetID), UseDefaultIID()).get());
    EXPECT_EQ(Selection(Widget(kHostFieldOneWidgetID)), std::make_pair(1, 4));
    EXPECT_EQ(host::FocusedHostField(), kHostFieldOneWidgetID);

    ASSERT_TRUE(host::FocusHostField(kHostFieldTwoWidgetID, 0, 9));
    EXPECT_EQ(KeyFocus().get(),
              InterfacePtr<IEventHandler>(Widget(kHostFieldTwoWidgetID), UseDefaultIID()).get());
    EXPECT_EQ(Selection(Widget(kHostFieldTwoWidgetID)), std::make_pair(0, 0)) << "an empty field";
    EXPECT_EQ(host::FocusedHostField(), kHostFieldTwoWidgetID);
    EXPECT_FALSE(host::FocusHostField(kEditBoxWidgetID, 0, 0));
}

// A shorter text keeps the selection within it.
TEST_F(HostFields, ANewTextKeepsTheSelectionWithinIt) {
    IPMUnknown* field = Widget(kHostFieldTwoWidgetID);
    InterfacePtr<ITextControlData> text(field, UseDefaultIID());
    text->SetString(PMString("abcdef"), kTrue, kTrue);
    InterfacePtr<ITextControlSelection>(field, UseDefaultIID())->SetSelection(3, 6);
    text->SetString(PMString("ab"), kTrue, kTrue);
    EXPECT_EQ(Selection(field), std::make_pair(2, 2));
    EXPECT_EQ(text->GetString().GetUTF8String(), "ab");
    EXPECT_FALSE(text->GetString().GetTranslatable());
}

TEST_F(HostFields, FieldCommandsAreRecordedWithTheirTextAndValue) {
    for (const ClassID cls : {kHostFieldOneCmdBoss, kHostFieldTwoCmdBoss}) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
        ASSERT_TRUE(command);
        InterfacePtr<IStringData>(command.get(), UseDefaultIID())->Set(PMString("x\xC2\xAB"));
        InterfacePtr<IFieldCmdValue>(command.get(), UseDefaultIID())
            ->Set(cls == kHostFieldOneCmdBoss ? 0 : 7);
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    const std::vector<host::FieldCommand> commands = host::FieldCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].cls, kHostFieldOneCmdBoss);
    EXPECT_EQ(commands[1].cls, kHostFieldTwoCmdBoss);
    EXPECT_EQ(commands[1].text, "x\xC2\xAB");
    EXPECT_EQ(commands[1].value, 7);
    const auto& entries = host::testing::CommandJournal().Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().description, "text=x\xC2\xAB value=7");
}

}  // namespace
