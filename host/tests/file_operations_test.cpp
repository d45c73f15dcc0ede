/*
 * Checks the calls that change files: setting times, making, deleting, copying, opening and naming
 * temporary files. Each test works in its own TempFolder, turns paths into IDFile with FileAt and
 * reads results from disk with Contents, apart from the code under test. Failures are provoked by
 * missing paths and by FailFileOperation, which makes a chosen operation fail until it is given 0.
 * The temporary-file tests first point the host's temporary folder at the test's own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/file_utility.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/testing/faults.h"
#include "host/testing/temp_folder.h"

namespace {

using adobe::afl::APath;
using adobe::afl::AString;
using host::testing::FileOperation;
using host::testing::TempFolder;

// Widens each char to one unit, so it is right for ASCII paths only.
IDFile FileAt(const std::string& path) {
    return IDFile(APath(AString(std::u16string(path.begin(), path.end()))));
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty, so this
// alone does not show that a file exists.
std::string Contents(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// 2026-01-05 09:00:00.1234567 UTC in ticks since 1601.
constexpr int64 kSomeTime = 134'120'916'001'234'567;

TEST(AFile, ReadsAndSetsTheModificationTime) {
    TempFolder temp;
    const IDFile file = FileAt(temp.MakeFile("picture.png", "png"));
    // A tick is 100 nanoseconds. The time ends in an odd tick, so storing it in microseconds would
    // lose the last digit and fail the comparison below.
    ASSERT_TRUE(file.SetAttribute(adobe::afl::kAFileModificationTime, IDTime(kSomeTime)));
    IDTime time;
    ASSERT_TRUE(file.GetAttribute(adobe::afl::kAFileModificationTime, time));
    EXPECT_EQ(time.GetTime(), kSomeTime);

    // Half a second before 1970 still round-trips.
    constexpr int64 kBefore1970 = 116'444'735'995'000'000;
    // 1970 is tick 116'444'736'000'000'000, so this time is 5'000'000 ticks earlier. Split into
    // seconds and a fraction it has to be -1 second plus half a second; rounding toward zero would
    // move it.
    ASSERT_TRUE(file.SetAttribute(adobe::afl::kAFileModificationTime, IDTime(kBefore1970)));
    ASSERT_TRUE(file.GetAttribute(adobe::afl::kAFileModificationTime, time));
    EXPECT_EQ(time.GetTime(), kBefore1970);

    const IDFile missing = FileAt(temp.Path("missing.png"));
    EXPECT_FALSE(missing.GetAttribute(adobe::afl::kAFileModificationTime, time));
    EXPECT_FALSE(missing.SetAttribute(adobe::afl::kAFileModificationTime, IDTime(kSomeTime)));
    // The file exists, so it is the attribute that is refused here.
    EXPECT_FALSE(file.GetAttribute(static_cast<adobe::afl::AFileTimeAttribute>(1), time));
}

TEST(AFile, MakesFilesWithTheirFoldersAndDeletesThem) {
    TempFolder temp;
    const IDFile deep = FileAt(temp.Path("a/b/c.txt"));
    EXPECT_FALSE(deep.MakeFile(false));  // the folders are missing
    ASSERT_TRUE(deep.MakeFile(true));
    EXPECT_TRUE(deep.Exists());
    EXPECT_EQ(Contents(temp.Path("a/b/c.txt")), "");

    const IDFile existing = FileAt(temp.MakeFile("kept.txt", "kept"));
    // A file that is already there counts as made and keeps its content. A folder of that name
    // does not count, as the check further down shows.
    EXPECT_TRUE(existing.MakeFile(true));
    EXPECT_EQ(Contents(temp.Path("kept.txt")), "kept");

    // A file standing where a folder should be.
    EXPECT_FALSE(FileAt(temp.Path("kept.txt/d.txt")).MakeFile(true));
    EXPECT_FALSE(FileAt(temp.MakeFolder("folder")).MakeFile(true));

    // The folder exists and the name is free, so without the injected number this call would
    // succeed.
    host::testing::FailFileOperation(FileOperation::kMakeFile, -54);
    EXPECT_FALSE(FileAt(temp.Path("refused.txt")).MakeFile(true));
    host::testing::FailFileOperation(FileOperation::kMakeFile, 0);

    EXPECT_TRUE(existing.Delete());
    EXPECT_FALSE(existing.Exists());
    EXPECT_FALSE(existing.Delete());
    // Delete is for files; even an empty folder is refused.
    EXPECT_FALSE(FileAt(temp.Path("folder")).Delete());
}

TEST(FileUtils, CopiesOverwritingAndOpensFiles) {
    TempFolder temp;
    const IDFile source = FileAt(temp.MakeFile("source.bin", std::string("a\0b", 3)));
    // The old content is 20 bytes and the new one 3, so a copy that did not cut the target would
    // leave old bytes behind. The zero byte in the source shows that the copy does not stop at it.
    const IDFile target = FileAt(temp.MakeFile("target.bin", "a longer old content"));
    ASSERT_TRUE(FileUtils::CopyFile(source, target));
    EXPECT_EQ(Contents(temp.Path("target.bin")), std::string("a\0b", 3));

    EXPECT_FALSE(FileUtils::CopyFile(FileAt(temp.Path("missing")), target));
    // Unlike MakeFile(true), copying does not make the missing folder.
    EXPECT_FALSE(FileUtils::CopyFile(source, FileAt(temp.Path("no folder/target.bin"))));
    host::testing::FailFileOperation(FileOperation::kCopyFile, -36);
    EXPECT_FALSE(FileUtils::CopyFile(source, target));
    host::testing::FailFileOperation(FileOperation::kCopyFile, 0);

    FILE* written = FileUtils::OpenFile(FileAt(temp.Path("new.txt")), "wb");
    ASSERT_NE(written, nullptr);
    std::fputs("text", written);
    // The caller owns the stream. Closing it also flushes the text, which Contents could otherwise
    // miss.
    std::fclose(written);
    EXPECT_EQ(Contents(temp.Path("new.txt")), "text");
    EXPECT_EQ(FileUtils::OpenFile(FileAt(temp.Path("missing")), "rb"), nullptr);
    host::testing::FailFileOperation(FileOperation::kOpenFile, -54);
    EXPECT_EQ(FileUtils::OpenFile(FileAt(temp.Path("new.txt")), "rb"), nullptr);
}

TEST(MFileUtility, NamesUniqueTemporaryFilesWithoutMakingThem) {
    TempFolder temp;
    host::SetFolder(kUserDomain, kTemporaryFolderType, temp.Root());
    MFileUtility first(PMString("zqdf"));
    first.SetTemporaryFile(3);
    // At this stage the file has its plain name in the temporary folder. SetUniqueName then adds
    // "-" and a further part.
    EXPECT_EQ(first.GetSysFile(), FileAt(temp.Path("zqdf")));
    first.SetUniqueName();
    const std::u16string_view path = first.GetSysFile().GetPath().GetText().View();
    EXPECT_TRUE(path.starts_with(std::u16string(temp.Root().begin(), temp.Root().end()) + u"/zqdf-"));
    EXPECT_FALSE(first.GetSysFile().Exists());

    // The same name again, while the first file exists, gives another file.
    ASSERT_TRUE(first.GetSysFile().MakeFile(false));
    MFileUtility second(PMString("zqdf"));
    second.SetTemporaryFile(3);
    second.SetUniqueName();
    EXPECT_FALSE(second.GetSysFile() == first.GetSysFile());

    // With no temporary folder to put it in, the file stays unset instead of pointing at a path
    // that cannot be made.
    host::SetFolder(kUserDomain, kTemporaryFolderType, temp.Path("missing"));
    MFileUtility none(PMString("zqdf"));
    none.SetTemporaryFile(3);
    none.SetUniqueName();
    EXPECT_FALSE(none.GetSysFile().IsSet());
}

TEST(MFileUtility, NamedTemporaryFilesCanBeRemovedAtOnce) {
    // What a signal handler does when the program is interrupted in a download.
    TempFolder temp;
    host::SetFolder(kUserDomain, kTemporaryFolderType, temp.Root());
    std::vector<IDFile> named;
    // The repeated name gives two different files, and both have to be remembered for the removal.
    for (const char* name : {"zqdf", "zqdf", "other"}) {
        MFileUtility file{PMString(name)};
        file.SetTemporaryFile(3);
        file.SetUniqueName();
        ASSERT_TRUE(file.GetSysFile().MakeFile(false));
        named.push_back(file.GetSysFile());
    }
    // Begins like the generated names but was never given out by SetUniqueName. It survives
    // because removal goes by the names handed out, not by a pattern.
    const std::string kept = temp.MakeFile("zqdf-kept", "not named by the host");
    host::RemoveNamedTemporaryFiles();
    for (const IDFile& file : named)
        EXPECT_FALSE(file.Exists());
    EXPECT_TRUE(std::filesystem::exists(kept));
}

}  // namespace
