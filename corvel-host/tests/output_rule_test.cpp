// One rule for every output of corvel-host: a regular file or nothing is written whole, a link's
// target the same way, and anything else is refused with the cause; a write that fails keeps
// the old file. Each output action against each kind of item at its name.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

struct OutputAction {
    const char* name;
    // The file the action writes when named `out`; png writes its first page into a folder.
    std::string (*file)(const fs::path& place);
    std::vector<std::string> (*words)(const fs::path& place, const std::string& password);
    // How the message of a refusal starts, before the file's path.
    const char* refused;
};

std::string Plain(const fs::path& place) { return (place / "out").string(); }
std::string FirstPage(const fs::path& place) { return (place / "page-0001.png").string(); }

const OutputAction kOutputActions[] = {
    {"save", Plain,
     [](const fs::path& place, const std::string&) -> std::vector<std::string> {
         return {"save", Plain(place)};
     },
     "cannot save "},
    {"text", Plain,
     [](const fs::path& place, const std::string&) -> std::vector<std::string> {
         return {"text", "S", Plain(place)};
     },
     "cannot write "},
    {"export", Plain,
     [](const fs::path& place, const std::string&) -> std::vector<std::string> {
         return {"export", "S", Plain(place)};
     },
     "cannot write "},
    {"report", Plain,
     [](const fs::path& place, const std::string&) -> std::vector<std::string> {
         return {"report", Plain(place)};
     },
     "cannot write "},
    {"pdf", Plain,
     [](const fs::path& place, const std::string&) -> std::vector<std::string> {
         return {"pdf", Plain(place)};
     },
     "pdf: cannot write "},
    {"png", FirstPage,
     [](const fs::path& place, const std::string&) -> std::vector<std::string> {
         return {"png", place.string(), "dpi=9"};
     },
     "png: cannot write "},
    {"save-copy", Plain,
     [](const fs::path& place, const std::string& password) -> std::vector<std::string> {
         return {"save-copy", Plain(place), "password=file:" + password};
     },
     "cannot save "},
};

constexpr char kNotAFile[] = "It is not a regular file but a folder, a FIFO or a device.";

mode_t KindOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

int TemporaryFiles(const fs::path& folder) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        count += entry.path().filename().string().find(".corvel-") != std::string::npos;
    return count;
}

struct OutputRuleTest : ::testing::Test {
    fs::path folder;
    std::string story, password;
    std::vector<fs::path> mounts;

    void SetUp() override {
        char name[] = "/tmp/corvel-outputs-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
        story = (folder / "story.txt").string();
        std::ofstream(story) << "\xC2\xAB"
                                "fields a\xC2\xBB\xC2\xAB"
                                "put a\xC2\xBB\n";
        password = (folder / "password.txt").string();
        std::ofstream(password) << "secret\n";
    }
    void TearDown() override {
        for (const fs::path& mount : mounts)
            ::umount2(mount.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A folder of its own for one case.
    fs::path Place(const std::string& name) {
        const fs::path place = folder / name;
        fs::create_directories(place);
        return place;
    }

    // A small file system of its own at `place`; false when this user may not mount one.
    bool Mount(const fs::path& place, unsigned long flags = 0) {
        if (::mount("tmpfs", place.c_str(), "tmpfs", flags, "size=256k") != 0)
            return false;
        mounts.push_back(place);
        return true;
    }

    // One run of the actions, each writing into its own place.
    ProgramRun Run(const std::vector<std::pair<const OutputAction*, fs::path>>& outputs) {
        std::vector<std::string> words = {"story", "S", story, "prototype", "S"};
        for (const auto& [action, place] : outputs)
            for (std::string& word : action->words(place, password))
                words.push_back(std::move(word));
        return RunProgram(words, folder);
    }
    ProgramRun Run(const OutputAction& action, const fs::path& place) { return Run({{&action, place}}); }
};

// Items the output may be replaced over: each action writes a regular file, creates a missing
// one and replaces a link's target (the link stays); it refuses a FIFO and a folder, leaving
// them.
TEST_F(OutputRuleTest, AFileOrNothingIsWrittenAnythingElseIsRefused) {
    struct Item {
        const char* name;
        std::function<void(const std::string& out, const fs::path& place)> make;
        bool written;
    };
    const Item items[] = {
        {"regular file", [](const std::string& out, const fs::path&) { std::ofstream(out) << "old"; }, true},
        {"missing", [](const std::string&, const fs::path&) {}, true},
        {"link",
         [](const std::string& out, const fs::path& place) {
             fs::create_directories(place / "elsewhere");
             std::ofstream(place / "elsewhere" / "target") << "old";
             fs::create_symlink("elsewhere/target", out);
         },
         true},
        {"FIFO", [](const std::string& out, const fs::path&) { ::mkfifo(out.c_str(), 0600); }, false},
        {"folder", [](const std::string& out, const fs::path&) { fs::create_directories(out); }, false},
    };
    for (const Item& item : items) {
        std::vector<std::pair<const OutputAction*, fs::path>> outputs;
        for (const OutputAction& action : kOutputActions) {
            const fs::path place = Place(std::string(action.name) + "-" + item.name);
            item.make(action.file(place), place);
            outputs.emplace_back(&action, place);
        }
        if (!item.written) {
            // A refusal stops the run: one run for each action.
            for (const auto& [action, place] : outputs) {
                const std::string what = std::string(action->name) + " over a " + item.name;
                const std::string out = action->file(place);
                const mode_t before = KindOf(out);
                const ProgramRun run = Run(*action, place);
                EXPECT_EQ(run.exitCode, 4) << what << "\n" << run.errors;
                EXPECT_EQ(KindOf(out), before) << what;
                EXPECT_EQ(TemporaryFiles(place), 0) << what;
                EXPECT_NE(run.errors.find(std::string(action->refused) + out + ": " + kNotAFile),
                          std::string::npos)
                    << what << "\n"
                    << run.errors;
            }
            continue;
        }
        // Every action writes in the one run.
        std::vector<mode_t> before;
        for (const auto& [action, place] : outputs)
            before.push_back(KindOf(action->file(place)));
        const ProgramRun run = Run(outputs);
        EXPECT_EQ(run.exitCode, 0) << item.name << "\n" << run.errors;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const auto& [action, place] = outputs[i];
            const std::string what = std::string(action->name) + " over a " + item.name;
            const std::string out = action->file(place);
            const std::string written =
                before[i] == S_IFLNK ? (place / "elsewhere" / "target").string() : out;
            EXPECT_EQ(KindOf(out), before[i] == 0 ? S_IFREG : before[i]) << what;
            EXPECT_EQ(KindOf(written), S_IFREG) << what;
            EXPECT_NE(ReadWhole(written), "old") << what;
            EXPECT_FALSE(ReadWhole(written).empty()) << what;
            EXPECT_EQ(TemporaryFiles(place), 0) << what;
        }
    }
}

// A file-size limit (ulimit -f, as batch systems set one) fails an output as a full disk does:
// the old file stays whole, no temporary file is left, and the cause is told.
TEST_F(OutputRuleTest, AnOutputPastTheFileSizeLimitFailsAndKeepsTheOldFile) {
    {
        std::ofstream big(story);
        for (int line = 0; line < 10000; ++line)
            big << "A line of the story that makes it larger than the limit, number " << line << "\n";
    }
    for (const OutputAction& action : kOutputActions) {
        const std::string name(action.name);
        // Outputs that hold the story's whole text.
        if (name != "save" && name != "text" && name != "export" && name != "save-copy")
            continue;
        const fs::path place = Place(name + "-limited");
        const std::string old = action.file(place);
        std::ofstream(old) << "old";
        std::vector<std::string> words = {"story", "S", story, "prototype", "S"};
        for (std::string& word : action.words(place, password))
            words.push_back(std::move(word));
        const ProgramRun limited = RunProgram(words, folder, "ulimit -f 64;");
        EXPECT_EQ(limited.exitCode, 4) << name << "\n" << limited.errors;
        EXPECT_NE(
            limited.errors.find("corvel-host: " + std::string(action.refused) + old + ": File too large.\n"),
            std::string::npos)
            << name << "\n"
            << limited.errors;
        EXPECT_EQ(ReadWhole(old), "old") << name;
        EXPECT_EQ(TemporaryFiles(place), 0) << name;
    }
}

// An output's name may be as long as a folder's entry may be: the new file written beside it
// takes a shorter name where its own would be too long.
TEST_F(OutputRuleTest, AnOutputMayHaveTheLongestNameAFolderTakes) {
    struct Case {
        const char* name;
        std::string file;
    };
    // 127 two-byte characters and one more byte: the shortened name must end between characters.
    std::string accented;
    for (int i = 0; i < 127; ++i)
        accented += "\xC3\xA9";
    accented += "x";
    const Case cases[] = {
        {"241 bytes", std::string(241, 'a')},
        {"255 bytes", std::string(255, 'b')},
        {"255 bytes of two-byte characters", accented},
    };
    for (const Case& c : cases) {
        for (const OutputAction& action : kOutputActions) {
            const std::string name(action.name);
            // png names its pages itself.
            if (name == "png")
                continue;
            const fs::path place = Place(name + "-" + std::to_string(c.file.size()) + "-" + c.name);
            const std::string out = (place / c.file).string();
            std::vector<std::string> words = {"story", "S", story, "prototype", "S"};
            for (std::string& word : action.words(place, password))
                words.push_back(word == Plain(place) ? out : std::move(word));
            const ProgramRun run = RunProgram(words, folder);
            EXPECT_EQ(run.exitCode, 0) << name << ", " << c.name << "\n" << run.errors;
            EXPECT_EQ(KindOf(out), S_IFREG) << name << ", " << c.name;
            EXPECT_EQ(TemporaryFiles(place), 0) << name << ", " << c.name;
        }
    }
}

// What needs root: a device node at the name, a read-only file system and a full one. The
// device is refused and stays; the other two fail with their cause and keep the old file.
TEST_F(OutputRuleTest, ADeviceIsRefusedAndAFailedWriteKeepsTheOldFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "device nodes and mounts need root";
    if (!Mount(Place("probe")))
        GTEST_SKIP() << "this machine lets no small file system be mounted";
    for (const OutputAction& action : kOutputActions) {
        const std::string name(action.name);
        // A null device of the scratch folder's own, never the machine's.
        const fs::path devicePlace = Place(name + "-device");
        const std::string device = action.file(devicePlace);
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0) << std::strerror(errno);
        ProgramRun run = Run(action, devicePlace);
        EXPECT_EQ(run.exitCode, 4) << name << " over a device\n" << run.errors;
        EXPECT_EQ(KindOf(device), S_IFCHR) << name;
        EXPECT_NE(run.errors.find(std::string(action.refused) + device + ": " + kNotAFile), std::string::npos)
            << run.errors;

        // A read-only file system: png finds it cannot write into the folder before it draws.
        const fs::path readOnly = Place(name + "-read-only");
        ASSERT_TRUE(Mount(readOnly));
        const std::string kept = action.file(readOnly);
        std::ofstream(kept) << "old";
        ASSERT_EQ(::mount("tmpfs", readOnly.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0);
        run = Run(action, readOnly);
        EXPECT_EQ(run.exitCode, name == "png" ? 2 : 4) << name << " on a read-only disk\n" << run.errors;
        EXPECT_EQ(ReadWhole(kept), "old") << name;
        if (name != "png") {
            EXPECT_NE(run.errors.find(std::string(action.refused) + kept + ": The disk is read-only."),
                      std::string::npos)
                << run.errors;
        }

        // A full disk: the old file stays whole, and no temporary file is left.
        const fs::path full = Place(name + "-full");
        ASSERT_TRUE(Mount(full));
        const std::string old = action.file(full);
        std::ofstream(old) << "old";
        {
            std::ofstream filler(full / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
            }
        }
        run = Run(action, full);
        EXPECT_EQ(run.exitCode, 4) << name << " on a full disk\n" << run.errors;
        EXPECT_EQ(ReadWhole(old), "old") << name;
        EXPECT_EQ(TemporaryFiles(full), 0) << name;
        EXPECT_NE(run.errors.find(std::string(action.refused) + old + ": The disk is full."),
                  std::string::npos)
            << run.errors;
    }
}

}  // namespace
