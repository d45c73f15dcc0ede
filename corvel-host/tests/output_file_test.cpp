/*
 * Checks that replacing a file is all or nothing: a success leaves just the new content, a failure
 * just the old. Each test works in a folder made before its body and removed after it. The tests
 * then read the target back and count the folder's entries, so a stray file shows up too.
 */
#include "host_program/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host_program {
namespace {

struct OutputFileTest : ::testing::Test {
    // Built while the fixture is constructed, when the running test is already known; its name
    // keeps the tests' folders apart.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("corvel-output-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::size_t FileCount() {
        // The empty braces make the end iterator, so the distance is the number of entries.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }
};

TEST_F(OutputFileTest, ReplacesTheFileWhole) {
    const std::string path = (folder / "out.txt").string();
    std::string error;
    ASSERT_TRUE(WriteWholeFile(path, "first", &error)) << error;
    ASSERT_TRUE(WriteWholeFile(path, "second", &error)) << error;
    EXPECT_EQ(Read(path), "second");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(OutputFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
    const std::string path = (folder / "out.txt").string();
    std::string error;
    ASSERT_TRUE(WriteWholeFile(path, "kept", &error)) << error;
    std::string temporary;
    EXPECT_FALSE(ReplaceFile(
        path,
        [&](const std::string& name) {
            // Kept so the test can look for this file after the call.
            temporary = name;
            std::ofstream(name) << "half";
            // Reports failure with "half" already on disk, so there is a partial file to clean up.
            return false;
        },
        &error));
    EXPECT_EQ(Read(path), "kept");
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(FileCount(), 1u);
    // A folder that does not exist takes no file.
    EXPECT_FALSE(WriteWholeFile((folder / "none" / "out.txt").string(), "x", &error));
    EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace host_program
