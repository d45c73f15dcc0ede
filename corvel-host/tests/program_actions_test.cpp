// corvel-host's layout, update and report actions as a user runs them.

#include <nlohmann/json.hpp>

#include "layout_fixture.h"
#include "program_run.h"

namespace {

TEST_F(LayoutFixture, AStoryAfterALayoutPrintsOnNoPageAndTheReportGoesToStandardOutput) {
    Write("body.txt", "text\n");
    const std::string layout = Write(
        "layout.json",
        R"({"pages": [{"frames": [{"name": "Body", "bounds": [36, 36, 300, 300], "story": "body.txt"}]}]})");
    const ProgramRun run = RunProgram(
        {"layout", layout, "story", "Note", (folder / "body.txt").string(), "report", "-"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto report = nlohmann::json::parse(run.output);
    ASSERT_EQ(report["pages"].size(), 1u);
    ASSERT_EQ(report["pages"][0]["frames"].size(), 1u);
    EXPECT_EQ(report["pages"][0]["frames"][0]["name"], "Body");
    EXPECT_EQ(report["stories"].size(), 2u);
    EXPECT_EQ(report["stories"][1]["name"], "Note");
}

TEST_F(LayoutFixture, UpdateAnswersAFailedUpdateAndAnUnknownStory) {
    // The thread runs from the second page back to the first: the update refuses it.
    Write("body.txt", "text\n");
    const std::string layout = Write("layout.json", R"({"pages": [
        {"frames": [{"name": "Later", "bounds": [36, 36, 300, 300], "continues": "Body"}]},
        {"frames": [{"name": "Body", "bounds": [36, 36, 300, 300], "story": "body.txt"}]}]})");
    ProgramRun run = RunProgram({"layout", layout, "update", "Body"}, folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.FirstErrorLine().rfind("corvel-host: update: error 0xA6701: ", 0), 0u) << run.errors;
    run = RunProgram({"layout", layout, "update", "Nobody"}, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.FirstErrorLine(), "corvel-host: no story \"Nobody\"");
}

// A story of several blocks of text, a surrogate pair across the first block's end, comes out
// whole, its paragraphs ending in LF.
TEST_F(LayoutFixture, TextWritesALongStoryWhole) {
    std::string text = std::string(4095, 'a') + "\xF0\x9F\x98\x80" + "b\n";
    for (int n = 0; text.size() < 20000; ++n)
        text += "paragraph " + std::to_string(n) + " \xC3\xA9\xF0\x9F\x98\x80\n";
    text += "last";
    const std::string story = Write("long.txt", text);
    const ProgramRun run =
        RunProgram({"story", "Long", story, "text", "Long", (folder / "out.txt").string()}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadWhole(folder / "out.txt"), text);
}

}  // namespace
