// A locked prototype's story as a user meets it in corvel-host: typing into it, the insert
// actions and imports into it are refused, and the unlock gives the prototype back whole.

#include <vector>

#include "layout_fixture.h"
#include "program_run.h"

namespace {

TEST_F(LayoutFixture, ALockedPrototypeRefusesEditsUntilItIsUnlocked) {
    const std::string prototype = "\xC2\xABput a\xC2\xBB and more\n";
    Write("prototype.txt", prototype);
    Write("data.csv", "one\ntwo\n");
    Write("password.txt", "secret\n");
    const std::string locked = (folder / "locked.hdoc").string();
    const std::string data = (folder / "data.csv").string();
    ProgramRun run = RunProgram({"story", "Prototype", (folder / "prototype.txt").string(), "prototype",
                                 "Prototype", "lock", "password=file:" + (folder / "password.txt").string(),
                                 "save", locked, "text", "Prototype", (folder / "banner.txt").string()},
                                folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string banner = ReadWhole(folder / "banner.txt");
    ASSERT_EQ(banner.rfind("\xC2\xAB-- Locked with Corvel Velmo ", 0), 0u) << banner;

    struct Case {
        std::vector<std::string> actions;
        std::string message;  // a line of the refusal
    };
    const std::string lockedStory =
        "story \"Prototype\" is the locked prototype: its text cannot be changed until it is unlocked.";
    const Case cases[] = {
        {{"select", "text:Prototype:2:2", "action", "insert-char-1"},
         "action insert-char-1 is disabled here"},
        {{"select", "text:Prototype:0:5", "action", "insert-char-2"},
         "action insert-char-2 is disabled here"},
        {{"import", "Prototype", "Prototype", data}, lockedStory},
        {{"import", "Prototype", "-", data}, lockedStory},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--open", locked};
        args.insert(args.end(), c.actions.begin(), c.actions.end());
        run = RunProgram(args, folder);
        SCOPED_TRACE(c.actions.back());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.output.find("import:"), std::string::npos) << run.output;
    }

    // The same story, given its text back by the unlock, takes typing and imports again.
    run = RunProgram({"--open", locked, "unlock", "password=file:" + (folder / "password.txt").string(),
                      "text", "Prototype", (folder / "unlocked.txt").string(), "import", "Prototype",
                      "Prototype", data, "select", "text:Prototype:0:0", "action", "insert-char-1"},
                     folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadWhole(folder / "unlocked.txt"), prototype);
}

}  // namespace
