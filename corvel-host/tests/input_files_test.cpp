// Every file corvel-host reads is a regular file: anything else is refused at once, with the
// cause, and a message naming a file stays one line whatever the name holds.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

constexpr char kNotAFile[] = "It is not a regular file but a folder, a FIFO or a device.";

struct InputFilesTest : ::testing::Test {
    fs::path folder;
    std::string story, pipe;

    void SetUp() override {
        char name[] = "/tmp/corvel-inputs-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
        story = Write("story.txt",
                      "\xC2\xAB"
                      "fields a\xC2\xBB\xC2\xAB"
                      "put a\xC2\xBB\n");
        // A FIFO that nothing ever writes into: opening it to read would wait for ever.
        pipe = (folder / "pipe").string();
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

// Each way of naming an input, given a FIFO: refused before anything waits, with the cause.
TEST_F(InputFilesTest, AFIFOIsRefusedWhereverAFileIsRead) {
    const std::string layout =
        Write("layout.json",
              R"({"pages": [{"frames": [{"name": "A", "bounds": [0, 0, 99, 99], "story": "pipe"}]}]})");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"run", pipe}, 2, "cannot read the action file " + pipe + ": " + kNotAFile},
        {{"story", "S", story, "prototype", "S", "lock", "password=file:" + pipe},
         2,
         "cannot read the password file " + pipe + ": " + kNotAFile},
        {{"layout", pipe}, 2, "layout: " + pipe + ": cannot read the layout file: " + kNotAFile},
        {{"layout", layout}, 2, "is not a regular file but a folder, a FIFO or a device"},
        {{"story", "S", pipe}, 2, "cannot read " + pipe + ": " + kNotAFile},
        {{"--answers", pipe, "story", "S", story},
         2,
         "cannot read the answers file " + pipe + ": " + kNotAFile},
        {{"--clipboard", pipe, "story", "S", story},
         2,
         "cannot read the clipboard file " + pipe + ": " + kNotAFile},
        {{"--open", pipe}, 4, "cannot open " + pipe + ": " + kNotAFile},
        {{"story", "S", story, "set", "story:S", "ZQlp", "bytes:" + pipe},
         2,
         "cannot read " + pipe + ": " + kNotAFile},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(c.args, folder);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << " " << c.args[1] << "\n" << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

// The saved application defaults, read at every start, may be a FIFO too: the run goes on
// without them, and says so.
TEST_F(InputFilesTest, DefaultsThatAreNoFileAreLeftOut) {
    fs::create_directories(folder / ".config");
    ASSERT_EQ(::mkfifo((folder / ".config" / "Host Defaults.hdoc").c_str(), 0600), 0);
    const ProgramRun run = RunProgram({"story", "S", story}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("The saved application defaults could not be read"), std::string::npos)
        << run.errors;
}

// What --open finds in a file it cannot take, in words.
TEST_F(InputFilesTest, AnOpenThatFailsSaysWhy) {
    struct Case {
        std::string bytes;
        std::string cause;
    };
    const Case cases[] = {
        {"a letter, not a document", "The file is not a document."},
        {std::string("HDOC\r\n\x1A\n\x01\0\0\0", 12) + "cut short", "The document is damaged."},
    };
    for (const Case& c : cases) {
        const std::string path = Write("opened.hdoc", c.bytes);
        const ProgramRun run = RunProgram({"--open", path, "report", "-"}, folder);
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_EQ(run.FirstErrorLine().rfind("corvel-host: cannot open " + path + ": " + c.cause, 0), 0u)
            << run.errors;
    }
    const ProgramRun run = RunProgram({"--open", (folder / "none.hdoc").string()}, folder);
    EXPECT_EQ(run.FirstErrorLine(), "corvel-host: cannot open " + (folder / "none.hdoc").string() +
                                        ": The file could not be found.");
}

// A file name holding a newline or a tab is shown with them as codes, so the message stays one
// line.
TEST_F(InputFilesTest, AMessageNamingAFileIsOneLine) {
    const std::string named = (folder / "a\nb\tc.txt").string();
    const ProgramRun run = RunProgram({"story", "S", named}, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, "corvel-host: cannot read " + folder.string() +
                              "/a\\x0Ab\\x09c.txt: The file could not be found.\n");
}

}  // namespace
