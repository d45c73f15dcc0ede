// The question a prototype asks in a menu import, answered in the ask dialog.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/testing/dialogs.h"
#include "host/testing/resources.h"
#include "loaded_plug_ins.h"
#include "menu_imports/ask_dialog.h"

namespace {

using host::testing::ScriptedUser;

// GoogleTest builds a new fixture object for each test, so the plug-ins member is constructed
// before the body runs and destroyed after it.
class AskDialog : public ::testing::Test {
protected:
    LoadedPlugIns plugIns;
};

// Each way out of the dialog, with what the caller gets back: confirmed (edited or not), refused,
// and closed another way.
TEST_F(AskDialog, AnswersAsTheUserLeftTheDialog) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture; what they need
        // comes in through the user.
        void (*steps)(ScriptedUser&);
        bool16 result;
        std::u16string answer;
    };
    // The result alone does not say that there is text: closing gives kTrue with an empty answer,
    // while refusing gives kFalse and leaves the default.
    const Case cases[] = {
        {"confirmed unchanged", [](ScriptedUser& user) { user.Dialog(kAskDialogID).Ok(); }, kTrue, u"Spring"},
        {"confirmed edited",
         [](ScriptedUser& user) {
             // The literal is split because a hex escape takes every hex digit after it: joined,
             // \xB8 and d would be read as one escape too large for a char. The bytes C3 B8 are
             // U+00F8 in UTF-8.
             user.Dialog(kAskDialogID)
                 .Set(kAskAnswerWidgetID,
                      "Sm\xC3\xB8rrebr\xC3\xB8"
                      "d")
                 .Ok();
         },
         kTrue, u"Sm\u00F8rrebr\u00F8d"},
        {"refused",
         [](ScriptedUser& user) {
             user.Dialog(kAskDialogID).Set(kAskAnswerWidgetID, "x").Click(kAskRefuseWidgetID);
         },
         kFalse, u"Spring"},
        {"closed",
         [](ScriptedUser& user) { user.Dialog(kAskDialogID).Set(kAskAnswerWidgetID, "x").Cancel(); }, kTrue,
         u""},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that neither steps nor problems carry over to the next.
        ScriptedUser user;
        c.steps(user);
        // Goes in as the default and comes back as the answer, so it must be set again for each
        // case.
        WideString answer(std::u16string_view(u"Spring"));
        EXPECT_EQ(AskWithDialog(WideString(std::u16string_view(u"Which season?")), &answer), c.result)
            << c.name;
        EXPECT_EQ(answer, WideString(std::u16string_view(c.answer))) << c.name;
        // The message is streamed only when the check fails, so an empty problem is not
        // dereferenced.
        EXPECT_FALSE(user.FirstProblem()) << c.name << ": " << user.FirstProblem()->message;
        EXPECT_TRUE(host::OpenDialogs().empty()) << c.name;
    }
}

// The user sees the prompt and the default answer, in the dialog the view names.
TEST_F(AskDialog, ShowsThePromptAndTheDefault) {
    struct Seen : host::testing::ScriptedUser {
        ErrorCode OnModal(host::DialogModel& dialog) override {
            InterfacePtr<IPanelControlData> panel(dialog.Dialog()->QueryPanel());
            for (const WidgetID widget : {kAskPromptWidgetID, kAskAnswerWidgetID}) {
                InterfacePtr<ITextControlData> text(panel->FindWidget(widget, 9999), UseDefaultIID());
                texts.push_back(text->GetString().GetUTF8String());
            }
            // Comes last because the base class plays the scripted steps, and Ok ends the dialog
            // whose texts are read above.
            return ScriptedUser::OnModal(dialog);
        }
        std::vector<std::string> texts;
    } user;
    user.Dialog(kAskDialogID).Ok();
    WideString answer(std::u16string_view(u"Spring"));
    EXPECT_TRUE(AskWithDialog(WideString(std::u16string_view(u"Which \u00ABseason\u00BB?")), &answer));
    EXPECT_EQ(user.texts, (std::vector<std::string>{"Which \xC2\xABseason\xC2\xBB?", "Spring"}));
}

// Without its dialog the question keeps its default and counts as answered.
TEST_F(AskDialog, WithoutTheDialogTheDefaultStands) {
    host::testing::InstallResource(kViewResourceType, kAskDialogID, {'x'});
    WideString answer(std::u16string_view(u"Spring"));
    EXPECT_TRUE(AskWithDialog(WideString(std::u16string_view(u"Which season?")), &answer));
    EXPECT_EQ(answer, WideString(std::u16string_view(u"Spring")));
    // Cleared first so that the next question fails at opening the dialog and not at the one-byte
    // view installed above.
    host::testing::ClearInstalledResources();
    host::testing::FailDialogOpens(1);
    EXPECT_TRUE(AskWithDialog(WideString(std::u16string_view(u"Which season?")), &answer));
    EXPECT_EQ(answer, WideString(std::u16string_view(u"Spring")));
}

}  // namespace
