// Menu actions run through corvel-host: how each kind of run ends (its status, standard error and
// whether the action says it ran), and what a dialog's print step shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "host/testing/temp_folder.h"
#include "program_run.h"

namespace {

// The catalog's prototype made the document's prototype, and the empty target selected, ready for
// a menu import.
std::vector<std::string> CatalogBeforeImport() {
    return {"story",
            "Prototype",
            SAMPLES "/catalog/menu-prototype.txt",
            "story",
            "Target",
            SAMPLES "/catalog/empty.txt",
            "select",
            "text:Prototype:0:0",
            "action",
            "prototype",
            "select",
            "text:Target:0:0"};
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class MenuRuns : public ::testing::Test {
protected:
    // Runs the program with an answers file of these rules (none: no answers file).
    ProgramRun Run(const std::string& rules, std::vector<std::string> args) const {
        if (!rules.empty())
            args.insert(args.begin(), {"--answers", folder.MakeFile("run.answers", rules)});
        return RunProgram(args, folder.Root());
    }

    host::testing::TempFolder folder;
};

// A failed action ends the run with status 1 after its alert; a cancel the user chose does not; a
// name no plug-in lists is refused before anything runs; a rule no dialog used makes the run's
// status 2. `action: NAME` is printed for an action that ran only.
TEST_F(MenuRuns, EndWithTheStatusOfWhatHappened) {
    const std::string catalog = SAMPLES "/catalog/products.csv";
    const std::string chooseCatalog = "open-file: " + catalog + "; select 2 2\n";
    const std::string early = folder.Path("early.hdoc");
    const std::string badPrototype = folder.MakeFile("bad.txt", "«fields a, b»«put a»«if»\n");
    struct Case {
        const char* what;
        std::string rules;
        std::vector<std::string> args;
        int code;
        std::string
            errors;  // a regular expression the whole of standard error matches (. stops at a line's end)
        bool ran;    // whether "action: import" is printed
    };
    const Case cases[] = {
        {"a data file that is not there", "open-file: " + folder.Path("none.csv") + "\n",
         Joined(CatalogBeforeImport(), {"action", "import"}), 1,
         "corvel-host: open-file dialog .*none.csv\n"
         "corvel-host: alert: File not found. \\[-43\\]\n"
         "corvel-host: action import: error 0xA67F7: [^\n]+\n",
         false},
        {"a prototype that does not parse",
         {},
         {"story", "Prototype", badPrototype, "story", "Target", SAMPLES "/catalog/empty.txt", "select",
          "text:Prototype:0:0", "action", "prototype", "select", "text:Target:0:0", "action", "import"},
         1,
         "corvel-host: alert: There is an error in the prototype's code: .*\n"
         "corvel-host: action import: error 0xA6700: [^\n]+\n",
         false},
        {"the open-file dialog cancelled", "open-file: cancel\n",
         Joined(CatalogBeforeImport(), {"action", "import"}), 0,
         "corvel-host: open-file dialog \"Choose the Data File\": cancel\n", true},
        {"the progress cancelled as the records start",
         "dialog 15010 poll 5: click 0x15797E\n" + chooseCatalog,
         Joined({"--time", "2030-01-01"}, Joined(CatalogBeforeImport(), {"action", "import"})), 0,
         "(corvel-host: open-file dialog [^\n]*\n)*corvel-host: dialog 15010 \"Import\": click 0x15797E\n",
         true},
        {"a click on the progress's cancel button before it is enabled",
         "dialog 15010 poll 3: click 0x15797E\n" + chooseCatalog,
         Joined({"--time", "2030-01-01"}, Joined(CatalogBeforeImport(), {"action", "import"})), 2,
         "[\\s\\S]*run.answers line 1: dialog 15010 \"Import\": click 0x15797E: widget 0x15797E is "
         "disabled\n",
         false},
        {"a progress rule whose poll never comes", "dialog 15010 poll 500: click 0x15797E\n" + chooseCatalog,
         Joined({"--time", "2030-01-01"}, Joined(CatalogBeforeImport(), {"action", "import"})), 2,
         "(corvel-host: open-file dialog [^\n]*\n)*corvel-host: warning: [^\n]*\n"
         "corvel-host: .*run.answers line 1: not used: dialog 15010 closed after [0-9]+ polls, before poll "
         "500\n",
         true},
        {"a dialog rule no dialog used",
         "dialog 15120: set 0x1579B6 \"Smith\"; ok\n",
         {"story", "P", SAMPLES "/catalog/empty.txt"},
         2,
         "corvel-host: .*run.answers line 1: not used\n",
         false},
        {"an unknown action name, after an action that would write a file",
         {},
         {"save", early, "action", "nonsense"},
         2,
         "corvel-host: unknown menu action \"nonsense\"; menu actions are import, [^\n]* or about\n"
         "Run 'corvel-host --help' for usage.\n",
         false},
        {"an unknown action number",
         {},
         {"save", early, "action", "0x157FFF"},
         2,
         "corvel-host: unknown menu action \"0x157FFF\"; [^\n]*\nRun 'corvel-host --help' for usage.\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = Run(c.rules, c.args);
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_TRUE(std::regex_match(run.errors, std::regex(c.errors))) << run.errors;
        EXPECT_EQ(Count(run.output, "action: import\n"), c.ran ? 1u : 0u) << run.output;
        EXPECT_FALSE(std::filesystem::exists(early));
    }
}

// An action whose dialog its rule leaves open (status 5), or whose rule does not fit (status 2),
// did not run: it says nothing on standard output, and the dialog left open is named once.
TEST_F(MenuRuns, NameNoActionWhoseDialogWasNotAnswered) {
    const std::vector<std::string> nameStory = {
        "story", "P", SAMPLES "/catalog/empty.txt", "select", "text:P:0:0", "action", "name-story"};
    ProgramRun run = Run("dialog 15040: set 0x15798E \"Body\"; ok\n", nameStory);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "action: name-story\n");

    run = Run("dialog 15040: set 0x15798E \"Body\"\n", nameStory);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Count(run.errors, "its steps leave dialog 15040"), 1u) << run.errors;

    run = Run("dialog 15040: click 0x99\n", nameStory);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "");
}

// A failed header update from the menu ends with status 1: the thread runs from the second page
// back to the first, which the update refuses.
TEST_F(MenuRuns, AFailedHeaderUpdateEndsWithStatusOne) {
    folder.MakeFile("body.txt", "text\n");
    const std::string layout = folder.MakeFile("layout.json", R"({"pages": [
        {"frames": [{"name": "Later", "bounds": [36, 36, 300, 300], "continues": "Body"}]},
        {"frames": [{"name": "Body", "bounds": [36, 36, 300, 300], "story": "body.txt"}]}]})");
    const ProgramRun run = Run({}, {"layout", layout, "select", "text:Body:0:0", "action", "update-headers"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("corvel-host: action update-headers: error 0xA6701: The items that show the "
                              "story's headers could not be collected."),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.output, "");
}

// A locked copy that cannot be saved: the host's alert, then status 1.
TEST_F(MenuRuns, AFailedLockedCopyEndsWithStatusOne) {
    const std::string rules =
        "save-file: \"" + folder.Path("missing/copy.hdoc") + "\" 0\ndialog 15130: set 0x1579BB \"pw\"; ok\n";
    const ProgramRun run =
        Run(rules, {"story", "Prototype", SAMPLES "/catalog/prototype.txt", "select", "text:Prototype:0:0",
                    "action", "prototype", "action", "save-locked-copy"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("corvel-host: alert: "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("corvel-host: action save-locked-copy: error 0x"), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.output, "action: prototype\n");
}

// print shows what a dialog of switchable panels shows on the panel in front: its fields, check
// boxes and pop-ups as well as its texts; an open-file dialog's print shows its options.
TEST_F(MenuRuns, PrintShowsThePanelInFrontAndTheOpenFileOptions) {
    ProgramRun run = Run("dialog 15070: print; cancel\n", {"action", "prefs-range"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output,
              "dialog 15070 \"Corvel Preferences\"\n"
              "  panel 0x157928\n"
              "  0x15792A text-edit \"1\"\n"
              "  0x15792C text-edit \"end\"\n"
              "action: prefs-range\n");

    run =
        Run("dialog 15070: select 0x15790B 2; check 0x157915 on; print; cancel\n", {"action", "prefs-data"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("  0x15790B pop-up \"Comma-separated, first record skipped\" item 2\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(
        run.output.find("  0x157915 check-box \"A doubled quote inside a quoted field is two quotes\" on\n"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  0x15790D combo-box "), std::string::npos) << run.output;

    run = Run("open-file: " SAMPLES "/catalog/products.csv; select 2 1; print\n",
              Joined(CatalogBeforeImport(), {"action", "import"}));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("open-file dialog \"Choose the Data File\"\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  0x2 pop-up \"Comma-separated\" item 1\n"
                              "  0x3 static-text \"\"\n"
                              "  0x4 pop-up \"Mac Roman\" item 0\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  0x9 text-edit \"end\"\n"), std::string::npos) << run.output;
}

}  // namespace
