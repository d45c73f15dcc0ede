// Files read and written whole: what an output's name may stand for, outputs that fail leaving
// the old file, and inputs that never wait.

#include "host/whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/testing/faults.h"
#include "host/testing/temp_folder.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The kind of item a path stands for itself (a link is not followed), as stat's type bits.
mode_t KindOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// The temporary files left in a folder.
int TemporaryFiles(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().find(".corvel-") != std::string::npos;
    return count;
}

enum class Item { kRegular, kMissing, kLink, kDanglingLink, kLinkLoop, kFifo, kFolder, kDevice };

// Makes the item at `path`, a link's target in the folder's "elsewhere"; false when this user
// cannot (a device node needs root).
bool MakeItem(Item item, const host::testing::TempFolder& folder, const std::string& path) {
    switch (item) {
    case Item::kRegular:
        folder.MakeFile("out", "old");
        return true;
    case Item::kMissing:
        return true;
    case Item::kLink:
        folder.MakeFile("elsewhere/target", "old");
        return ::symlink("elsewhere/target", path.c_str()) == 0;
    case Item::kDanglingLink:
        folder.MakeFolder("elsewhere");
        return ::symlink("elsewhere/target", path.c_str()) == 0;
    case Item::kLinkLoop:
        return ::symlink("out", path.c_str()) == 0;
    case Item::kFifo:
        return ::mkfifo(path.c_str(), 0600) == 0;
    case Item::kFolder:
        folder.MakeFolder("out");
        return true;
    case Item::kDevice:
        // A null device of its own, never the machine's.
        return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    return false;
}

// An output replaces a regular file or nothing, a link's target the same way while the link
// stays; anything else is refused and left as it was.
TEST(WholeFile, AnOutputReplacesOnlyAFileOrNothing) {
    struct Case {
        const char* name;
        Item item;
        OSErr expected;
    };
    const Case cases[] = {
        {"regular file", Item::kRegular, noErr},
        {"missing", Item::kMissing, noErr},
        {"link", Item::kLink, noErr},
        {"link to nothing", Item::kDanglingLink, noErr},
        {"link loop", Item::kLinkLoop, notAFileErr},
        {"FIFO", Item::kFifo, notAFileErr},
        {"folder", Item::kFolder, notAFileErr},
        {"device", Item::kDevice, notAFileErr},
    };
    for (const Case& c : cases) {
        host::testing::TempFolder folder;
        const std::string out = folder.Path("out");
        if (!MakeItem(c.item, folder, out)) {
            std::printf("[ skipped  ] %s: this user cannot make one\n", c.name);
            continue;
        }
        const mode_t before = KindOf(out);
        EXPECT_EQ(host::WriteWholeFile(out, "new"), c.expected) << c.name;
        EXPECT_EQ(TemporaryFiles(folder.Root()), 0) << c.name;
        if (c.expected != noErr) {
            EXPECT_EQ(KindOf(out), before) << c.name;
            continue;
        }
        EXPECT_EQ(Read(out), "new") << c.name;
        if (before == S_IFLNK) {
            EXPECT_EQ(KindOf(out), S_IFLNK) << c.name;
            EXPECT_EQ(Read(folder.Path("elsewhere/target")), "new") << c.name;
            EXPECT_EQ(TemporaryFiles(folder.Path("elsewhere")), 0) << c.name;
        }
    }
}

// An output written in pieces holds them in order, each in the file as it is handed on; an error
// its maker answers fails the output and leaves the old file as it was.
TEST(WholeFile, AnOutputWrittenInPiecesHoldsThemInOrder) {
    host::testing::TempFolder folder;
    const std::string out = folder.MakeFile("out", "old");
    std::vector<std::string> seen;
    ASSERT_EQ(host::WriteFileInPieces(
                  out,
                  [&](const host::OutputPiece& put) {
                      for (const char* piece : {"one ", "", "two ", "three"}) {
                          put(piece);
                          std::string temporary;
                          for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
                              if (entry.path().filename().string().find(".corvel-") != std::string::npos)
                                  temporary = Read(entry.path().string());
                          seen.push_back(temporary);
                      }
                      return noErr;
                  }),
              noErr);
    EXPECT_EQ(Read(out), "one two three");
    EXPECT_EQ(seen, (std::vector<std::string>{"one ", "one ", "one two ", "one two three"}));

    EXPECT_EQ(host::WriteFileInPieces(out,
                                      [](const host::OutputPiece& put) {
                                          put("half");
                                          return paramErr;
                                      }),
              paramErr);
    EXPECT_EQ(Read(out), "one two three");
    EXPECT_EQ(TemporaryFiles(folder.Path("")), 0);
}

// A replaced file keeps its permissions; a new one gets those a plain create gives.
TEST(WholeFile, AReplacedFileKeepsItsPermissions) {
    host::testing::TempFolder folder;
    const std::string kept = folder.MakeFile("kept", "old");
    ::chmod(kept.c_str(), 0640);
    ASSERT_EQ(host::WriteWholeFile(kept, "new"), noErr);
    struct stat info {};
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const mode_t mask = ::umask(022);
    const std::string made = folder.Path("made");
    ASSERT_EQ(host::WriteWholeFile(made, "new"), noErr);
    ::umask(mask);
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// A write that fails, however it fails, leaves the old file as it was and no temporary file.
TEST(WholeFile, AFailedWriteKeepsTheOldFile) {
    struct Case {
        const char* name;
        OSErr written;   // what the write answers
        OSErr injected;  // the failure injected into every output's write
    };
    const Case cases[] = {
        {"the write fails", dskFulErr, noErr},
        {"a full disk, injected", noErr, dskFulErr},
    };
    for (const Case& c : cases) {
        host::testing::TempFolder folder;
        const std::string out = folder.MakeFile("out", "old");
        host::testing::FailFileOperation(host::testing::FileOperation::kWriteOutput, c.injected);
        std::string temporary;
        const OSErr expected = c.injected != noErr ? c.injected : c.written;
        EXPECT_EQ(host::ReplaceFile(out,
                                    [&](const std::string& name) {
                                        temporary = name;
                                        std::ofstream(name) << "half";
                                        return c.written;
                                    }),
                  expected)
            << c.name;
        host::testing::FailFileOperation(host::testing::FileOperation::kWriteOutput, noErr);
        EXPECT_EQ(Read(out), "old") << c.name;
        EXPECT_EQ(TemporaryFiles(folder.Root()), 0) << c.name;
    }
    // A folder that is not there takes no file.
    host::testing::TempFolder folder;
    EXPECT_EQ(host::WriteWholeFile(folder.Path("none/out"), "x"), dirNFErr);
}

// A write past the file-size limit, with SIGXFSZ ignored as the program ignores it, answers its
// own error and leaves the old file and no temporary file.
TEST(WholeFile, AWritePastTheFileSizeLimitKeepsTheOldFile) {
    host::testing::TempFolder folder;
    const std::string out = folder.MakeFile("out", "old");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const OSErr written = host::WriteWholeFile(out, std::string(10000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(written, host::fileBoundsErr);
    EXPECT_EQ(Read(out), "old");
    EXPECT_EQ(TemporaryFiles(folder.Root()), 0);
}

// An output's name may be as long as a folder's entry may be: the new file beside it takes a
// shorter name, cut between characters, where its own would be too long.
TEST(WholeFile, AnOutputMayHaveTheLongestNameAFolderTakes) {
    std::string accented;
    for (int i = 0; i < 127; ++i)
        accented += "\xC3\xA9";
    accented += "x";
    const std::string names[] = {std::string(241, 'a'), std::string(255, 'b'), accented, "short"};
    for (const std::string& name : names) {
        host::testing::TempFolder folder;
        const std::string out = folder.Path(name);
        std::string temporary;
        EXPECT_EQ(host::ReplaceFile(out,
                                    [&](const std::string& made) {
                                        temporary = made;
                                        std::ofstream(made) << "new";
                                        return noErr;
                                    }),
                  noErr)
            << name.size();
        EXPECT_EQ(Read(out), "new") << name.size();
        const std::string made = std::filesystem::path(temporary).filename().string();
        const std::size_t suffix = made.rfind(".corvel-");
        ASSERT_NE(suffix, std::string::npos) << made;
        EXPECT_LE(made.size(), 255u) << made;
        // The kept part is the start of the name, and ends where a character does.
        EXPECT_EQ(name.compare(0, suffix, made, 0, suffix), 0) << made;
        EXPECT_TRUE(suffix == name.size() || (static_cast<unsigned char>(name[suffix]) & 0xC0) != 0x80)
            << made;
    }
}

// An interrupted program deletes the temporary file of the output it was writing.
TEST(WholeFile, UnfinishedOutputsCanBeRemovedAtOnce) {
    host::testing::TempFolder folder;
    const std::string out = folder.MakeFile("out", "old");
    std::string temporary;
    host::ReplaceFile(out, [&](const std::string& name) {
        temporary = name;
        EXPECT_TRUE(std::filesystem::exists(name));
        host::RemoveUnfinishedOutputs();
        EXPECT_FALSE(std::filesystem::exists(name));
        return ioErr;
    });
    EXPECT_FALSE(temporary.empty());
    EXPECT_EQ(Read(out), "old");
    // Once an output is done, nothing of it is left to remove.
    ASSERT_EQ(host::WriteWholeFile(out, "new"), noErr);
    host::RemoveUnfinishedOutputs();
    EXPECT_EQ(Read(out), "new");
}

// An input is a regular file, or a link to one; anything else is refused at once, a FIFO with
// no writer too.
TEST(WholeFile, AnInputIsARegularFile) {
    struct Case {
        const char* name;
        Item item;
        OSErr expected;
    };
    const Case cases[] = {
        {"regular file", Item::kRegular, noErr}, {"link", Item::kLink, noErr},
        {"missing", Item::kMissing, fnfErr},     {"link to nothing", Item::kDanglingLink, fnfErr},
        {"FIFO", Item::kFifo, notAFileErr},      {"folder", Item::kFolder, notAFileErr},
        {"device", Item::kDevice, notAFileErr},
    };
    for (const Case& c : cases) {
        host::testing::TempFolder folder;
        const std::string in = folder.Path("out");
        if (!MakeItem(c.item, folder, in)) {
            std::printf("[ skipped  ] %s: this user cannot make one\n", c.name);
            continue;
        }
        std::string bytes = "before";
        EXPECT_EQ(host::ReadWholeFile(in, bytes), c.expected) << c.name;
        EXPECT_EQ(bytes, c.expected == noErr ? "old" : "before") << c.name;
    }
}

}  // namespace
