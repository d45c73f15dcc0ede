/*
 * Checks the reading of answer rules from text and the playing of those rules to dialogs and
 * alerts the program raises. The first three tests stay with the reader: text goes in, and the
 * rules, their line numbers or the exact error come out. The last test carries on from there: the
 * rules read are moved into a user object, which is installed as the host's scripted user while a
 * dialog or alert runs and is then asked for its problem and its unused rules. That installation
 * is state shared across the process, so each one is undone before its user object goes out of
 * scope.
 */
#include "host_program/answers_file.h"

#include <gtest/gtest.h>

#include "host/alerts.h"
#include "host/application.h"
#include "host/testing/resources.h"

namespace host_program {
namespace {

// Every rule and step kind reads into its rule; blank lines and comments are skipped.
TEST(ReadAnswersFile, ReadsEachKindOfRuleAndStep) {
    AnswerRules answers;
    std::string error;
    ASSERT_TRUE(
        ReadAnswersFile("# answers\n"
                        "dialog 15120: set 0x1579B6 \"Smith \\\"Jr\\\"; #1\"; check 0x157939 mixed; ok\n"
                        "\n"
                        "dialog 15140 : select 0x1579C0 2 ; click 1000;cancel   # the second\n"
                        "dialog 15010 poll 3: click 0x157912\n"
                        "dialog 15030 at 250: click 0x15797E\n"
                        "dialog 15100: panel 0x15791E; ok\n"
                        "dialog 19706: idle 2; idle 0.25; print; ok\n"
                        "alert \"1579WLP\": 1 dont-show-again\n"
                        "alert: 2\n"
                        "save-file: build/lock/copy.hdoc 1 # a copy\n"
                        "save-file : \"my copy.hdoc\" 0\n"
                        "save-file: cancel\n",
                        &answers, &error))
        << error;
    // Stops the test on a wrong count, since the lines below index the rules up to 10.
    ASSERT_EQ(answers.rules.size(), 11u);
    EXPECT_EQ(answers.lines, (std::vector<int32_t>{2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    const host::UserRule& first = answers.rules[0];
    EXPECT_EQ(first.dialogID, 15120);
    ASSERT_EQ(first.steps.size(), 3u);
    // Inside quotes an escaped quote becomes a plain one, and ';' and '#' are ordinary characters:
    // here they neither end the step nor start a comment.
    EXPECT_EQ(first.steps[0].text, "Smith \"Jr\"; #1");
    EXPECT_EQ(host::DescribeStep(first.steps[1]), "check 0x157939 mixed");
    std::vector<std::string> steps;
    for (const host::DialogStep& step : answers.rules[1].steps)
        steps.push_back(host::DescribeStep(step));
    // Widget IDs are read in decimal or hex and described in hex: 1000 is 3 * 256 + 14 * 16 + 8,
    // so 0x3E8. An item's index stays decimal.
    EXPECT_EQ(steps, (std::vector<std::string>{"select 0x1579C0 2", "click 0x3E8", "cancel"}));
    EXPECT_EQ(answers.rules[2].poll, 3);
    // -1 marks a rule without "at", because 0 is a delay a rule may give. For poll, which counts
    // from 1, the unset value is 0, as the next rule shows.
    EXPECT_EQ(answers.rules[2].afterMilliseconds, -1);
    EXPECT_EQ(answers.rules[3].poll, 0);
    EXPECT_EQ(answers.rules[3].afterMilliseconds, 250);
    EXPECT_EQ(host::DescribeStep(answers.rules[4].steps[0]), "panel 0x15791E");
    steps.clear();
    for (const host::DialogStep& step : answers.rules[5].steps)
        steps.push_back(host::DescribeStep(step));
    EXPECT_EQ(steps, (std::vector<std::string>{"idle 2", "idle 0.25", "print", "ok"}));
    // The idle time is held in whole milliseconds, 0.25 s as 250, which is why the reader takes no
    // more than three decimals.
    EXPECT_EQ(answers.rules[5].steps[1].number, 250);
    EXPECT_EQ(answers.rules[6].kind, host::UserRule::kAlert);
    EXPECT_EQ(answers.rules[6].alertKey, "1579WLP");
    EXPECT_TRUE(answers.rules[6].alert.dontShowAgain);
    // An empty key means the rule gave none. It cannot be mistaken for a written one, as the
    // reader refuses a quoted empty key.
    EXPECT_EQ(answers.rules[7].alertKey, "");
    EXPECT_EQ(answers.rules[7].alert.button, 2);
    EXPECT_EQ(answers.rules[8].kind, host::UserRule::kSaveFile);
    EXPECT_EQ(answers.rules[8].file, "build/lock/copy.hdoc");
    EXPECT_EQ(answers.rules[8].typeIndex, 1);
    EXPECT_EQ(answers.rules[9].file, "my copy.hdoc");
    EXPECT_EQ(answers.rules[10].kind, host::UserRule::kSaveFile);
    // Cancel is kept as an empty file name. A rule that writes "" as its file is refused, so the
    // two stay distinct.
    EXPECT_EQ(answers.rules[10].file, "");
}

// An open-file rule names the file, a word or a quoted text, then perhaps steps by tag; cancel
// chooses nothing.
TEST(ReadAnswersFile, ReadsOpenFileRules) {
    AnswerRules answers;
    std::string error;
    ASSERT_TRUE(
        ReadAnswersFile("open-file: samples/catalog/products.csv; select 2 2; set 9 \"end\"\n"
                        "open-file: \"my data.csv\"\n"
                        "open-file: cancel # none\n",
                        &answers, &error))
        << error;
    ASSERT_EQ(answers.rules.size(), 3u);
    EXPECT_EQ(answers.rules[0].kind, host::UserRule::kOpenFile);
    EXPECT_EQ(answers.rules[0].file, "samples/catalog/products.csv");
    std::vector<std::string> steps;
    for (const host::DialogStep& step : answers.rules[0].steps)
        steps.push_back(host::DescribeStep(step));
    // The first number of a step is a tag, described in hex as a widget ID is; the second 2 is the
    // item's index.
    EXPECT_EQ(steps, (std::vector<std::string>{"select 0x2 2", "set 0x9 \"end\""}));
    EXPECT_EQ(answers.rules[1].file, "my data.csv");
    EXPECT_TRUE(answers.rules[1].steps.empty());
    EXPECT_EQ(answers.rules[2].kind, host::UserRule::kOpenFile);
    EXPECT_EQ(answers.rules[2].file, "");
}

// Messages are compared whole, so rewording one in the reader means changing it here too. Many
// cases sit just past a limit: 3601 seconds, a fourth decimal, button 4, poll 0, index -1. In the
// line feed and carriage return cases the rule holds a backslash and a letter, so the reader has
// to decode the escape before it can refuse the character.
TEST(ReadAnswersFile, RefusesALineThatIsNoRuleNamingIt) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"dialgo 1: ok\n",
         "line 1: unknown rule \"dialgo\"; rules are dialog, alert, open-file and save-file"},
        {"open-file data.csv\n",
         "line 1: open-file takes ':', then a file and perhaps steps for its options after ';', or cancel"},
        {"open-file: \"\"\n", "line 1: an open-file rule's file is a quoted text that is not empty"},
        {"open-file: data.csv;\n", "line 1: a ';' with no step after it"},
        {"open-file: data.csv; press 7\n",
         "line 1: unknown step \"press\"; steps are set, check, select, click, ok, cancel, reset, panel, "
         "idle "
         "and print"},
        {"save-file copy.hdoc 0\n",
         "line 1: save-file takes ':', then a file and a type's index from 0, or cancel"},
        {"save-file: copy.hdoc\n",
         "line 1: save-file takes ':', then a file and a type's index from 0, or cancel"},
        {"save-file: # none\n",
         "line 1: save-file takes ':', then a file and a type's index from 0, or cancel"},
        {"save-file: \"\" 0\n", "line 1: a save-file rule's file is a quoted text that is not empty"},
        {"save-file: \"a\\nb\" 1\n", "line 1: a save-file rule's file holds a line feed or carriage return"},
        {"save-file: \"a\\rb\" 1\n", "line 1: a save-file rule's file holds a line feed or carriage return"},
        {"save-file: copy.hdoc -1\n",
         "line 1: save-file takes ':', then a file and a type's index from 0, or cancel"},
        {"save-file: cancel 0\n", "line 1: more after the rule: \"0\""},
        {"\ndialog x: ok\n", "line 2: dialog takes the dialog's ID, then ':' and its steps"},
        {"dialog 1 ok\n", "line 1: dialog takes the dialog's ID, then ':' and its steps"},
        {"dialog 1:\n", "line 1: a dialog rule needs at least one step"},
        {"dialog 1: ok;\n", "line 1: a ';' with no step after it"},
        {"dialog 1: press 0x10\n",
         "line 1: unknown step \"press\"; steps are set, check, select, click, ok, cancel, reset, panel, "
         "idle "
         "and print"},
        {"dialog 1: set 0x10 Smith\n", "line 1: set takes a widget and a quoted text"},
        {"dialog 1: set 0x10 \"Smith\n", "line 1: set takes a widget and a quoted text"},
        {"dialog 1: click name\n", "line 1: \"name\" is no widget ID (a number such as 0x1579B6)"},
        {"dialog 1: check 0x10 yes\n", "line 1: check takes a widget and on, off or mixed"},
        {"dialog 1: select 0x10 -1\n", "line 1: select takes a widget and an item's index, from 0"},
        {"dialog 1 poll 0: ok\n", "line 1: poll takes the number of the event poll, from 1"},
        {"dialog 1 at -5: ok\n", "line 1: at takes the milliseconds after the dialog opened, from 0"},
        {"dialog 1: idle\n", "line 1: idle takes seconds from 0.001 to 3600, with up to three decimals"},
        {"dialog 1: idle 0\n", "line 1: idle takes seconds from 0.001 to 3600, with up to three decimals"},
        {"dialog 1: idle 1.2345\n",
         "line 1: idle takes seconds from 0.001 to 3600, with up to three decimals"},
        {"dialog 1: idle 3601\n", "line 1: idle takes seconds from 0.001 to 3600, with up to three decimals"},
        {"dialog 1: idle -1\n", "line 1: idle takes seconds from 0.001 to 3600, with up to three decimals"},
        {"dialog 1: ok ok\n", "line 1: more after the rule: \"ok\""},
        {"alert: 4\n", "line 1: alert takes perhaps a quoted key, then ':' and a button from 1 to 3"},
        {"alert \"\": 1\n", "line 1: an alert's key is a quoted text that is not empty"},
        {"alert 1579WLP: 1\n", "line 1: alert takes perhaps a quoted key, then ':' and a button from 1 to 3"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that neither rules nor an error can carry over from the case
        // before.
        AnswerRules answers;
        std::string error;
        EXPECT_FALSE(ReadAnswersFile(c.text, &answers, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// What the program reports: an unanswered dialog or alert, or a dialog its rule left open, with
// exit 5, naming the file or the option that would answer it; a rule that did not fit with exit
// 2, naming the file and line.
TEST(AnswersFileUser, ReportsUnansweredDialogsAndAlertsAndRulesThatDoNotFit) {
    // The dialog's view as text: one edit field and the two buttons. The cases lean on these IDs:
    // 0x99 is missing from the view, and 0xF00F01 is a button, so it takes no select.
    const std::string view =
        "VIEW 15120 \"Name\"\nWIDGET 0x1579B6 text-edit \"Name\"\nWIDGET 0xF00F01 button \"OK\"\n"
        "WIDGET 0xF00F02 button \"Cancel\"\n";
    // Has to come before the first dialog is run, which is created from this resource by its type
    // and ID.
    host::testing::InstallResource(kViewResourceType, 15120, {view.begin(), view.end()});
    auto runDialog = [] {
        InterfacePtr<IDialogMgr> manager(GetExecutionContextApplication(), UseDefaultIID());
        InterfacePtr<IDialog> dialog(
            manager->CreateNewDialog({0, PluginID{1}, kViewResourceType, 15120, 1}, 1, 0));
        dialog->Open(nullptr);
        dialog->WaitForDialog(kTrue);
    };
    struct Case {
        // Empty stands for no answers file; the message then names the option that gives one
        // instead of a path.
        const char* path;
        const char* rules;
        // Whether the case raises the two-button alert instead of the dialog.
        bool alert;
        int code;
        const char* message;
        // A rule that was tried and did not fit, or left the dialog open, is not listed here; the
        // alert rule that met no alert is.
        std::vector<std::string> unused;
    };
    // The last case passes the reader, which takes buttons 1 to 3, and fails once the alert is up:
    // its third label is empty, so it has two buttons.
    const Case cases[] = {
        {"", "", false, 5, "no answer for dialog 15120 \"Name\" (give answers with --answers FILE)", {}},
        {"a.txt",
         "alert: 1\n",
         false,
         5,
         "no answer for dialog 15120 \"Name\" in a.txt",
         {"a.txt line 1: not used"}},
        {"a.txt",
         "\ndialog 15120: click 0x99\n",
         false,
         2,
         "a.txt line 2: dialog 15120 \"Name\": click 0x99: the dialog has no widget 0x99",
         {}},
        {"a.txt",
         "dialog 15120: select 0xF00F01 1\n",
         false,
         2,
         "a.txt line 1: dialog 15120 \"Name\": select 0xF00F01 1: widget 0xF00F01 is a button, which takes "
         "no select",
         {}},
        {"a.txt",
         "dialog 15120: set 0x1579B6 \"x\"\n",
         false,
         5,
         "a.txt line 1: its steps leave dialog 15120 \"Name\" open",
         {}},
        {"a.txt", "", true, 5, "no answer for alert \"Keep it?\": Keep it? in a.txt", {}},
        {"a.txt",
         "alert \"Keep it?\": 3\n",
         true,
         2,
         "a.txt line 1: alert \"Keep it?\" has 2 buttons; there is no button 3",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        AnswerRules rules;
        std::string error;
        // Empty text reads as no rules and is no error, which the first case relies on.
        ASSERT_TRUE(ReadAnswersFile(c.rules, &rules, &error)) << error;
        AnswersFileUser user(c.path, std::move(rules));
        // The host is given a pointer to a local object, so it must be cleared before the loop
        // body ends. No assertion that could return early stands between the two calls.
        host::SetScriptedUser(&user);
        if (c.alert)
            CAlert::ModalAlert(PMString("Keep it?"), PMString("Keep"), PMString("Drop"), PMString(), 1, 2);
        else
            runDialog();
        host::SetScriptedUser(nullptr);
        const auto stop = user.Problem();
        // Ends the test when there is no problem, since the next lines dereference it.
        ASSERT_TRUE(stop);
        EXPECT_EQ(stop->code, c.code);
        EXPECT_EQ(stop->message, c.message);
        EXPECT_EQ(user.UnusedRules(), c.unused);
    }
    // A dialog its rule answers, and a one-button alert, which needs none, stop nothing.
    AnswerRules rules;
    std::string error;
    ASSERT_TRUE(ReadAnswersFile("dialog 15120: ok\n", &rules, &error));
    AnswersFileUser user("a.txt", std::move(rules));
    host::SetScriptedUser(&user);
    // No rule in the list is for an alert, so a problem recorded here would show in the check
    // below even though the dialog is answered.
    CAlert::WarningAlert(PMString("Just so you know"));
    runDialog();
    host::SetScriptedUser(nullptr);
    EXPECT_FALSE(user.Problem());
    EXPECT_TRUE(user.UnusedRules().empty());
}

}  // namespace
}  // namespace host_program
