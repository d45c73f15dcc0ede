// corvel-host with a libcurl cut short first on the library path, as a damaged install leaves
// one: the first download and the news check say why libcurl cannot be opened, where the loader
// would have ended the run with a bus error.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <regex>
#include <string>
#include <vector>

#include "host/testing/temp_folder.h"
#include "program_run.h"

namespace {

// The installed libcurl's bytes.
std::string InstalledLibcurl() {
    // Lets the loader find the library by its usual search, so the test needs no fixed path.
    void* library = dlopen("libcurl.so.4", RTLD_LAZY);
    // Empty bytes make the size check in the test fail, instead of cutting a file that was never
    // found.
    if (!library)
        return {};
    link_map* map = nullptr;
    // The link map gives the path the loader opened. It belongs to the loaded library, so the file
    // is read before dlclose.
    const std::string bytes = dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 ? ReadWhole(map->l_name) : "";
    dlclose(library);
    return bytes;
}

TEST(DamagedLibraries, ALibcurlCutShortIsNamedWhereItIsNeeded) {
    const std::string libcurl = InstalledLibcurl();
    // The file has to be longer than the cut, or nothing would be missing from the copy.
    ASSERT_GT(libcurl.size(), 20000u);
    host::testing::TempFolder folder;
    // The first 20000 bytes keep the headers, which still name the full size; that mismatch is
    // what the message reports.
    const std::string cut = folder.MakeFile("libraries/libcurl.so.4", libcurl.substr(0, 20000));
    const std::string prototype =
        folder.MakeFile("prototype.txt",
                        "\xC2\xAB"
                        "fields a\xC2\xBB\xC2\xAB"
                        "put filecontents(\"http://127.0.0.1:9/a.txt\", \"u\")\xC2\xBB");
    const std::string data = folder.MakeFile("data.csv", "a\n1\n");
    const std::string empty = folder.MakeFile("empty.txt");
    const std::string problem = "Could not load libcurl (" + cut +
                                ": the file is cut short: its headers name N bytes, it holds 20000)";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string errors;
    };
    // A failed download fails the import and the run with status 1, while a failed news check only
    // warns. The 35 blanks and 12 carets put the mark under the word filecontents.
    const Case cases[] = {
        {"a download",
         {"story", "P", prototype, "story", "T", empty, "import", "T", "P", data},
         1,
         "corvel-host: import: The file \"http://127.0.0.1:9/a.txt\" cannot be found: \"" + problem +
             "\". (record 1) [0xA6700]\n"
             "  prototype line 1: \xC2\xAB"
             "fields a\xC2\xBB\xC2\xAB"
             "put filecontents(\"http://127.0.0.1:9/a.txt\", \"u\")\xC2\xBB\n" +
             std::string(35, ' ') + std::string(12, '^') + "\n"},
        {"the news check",
         {"--news-url", "http://127.0.0.1:9/feed.xml", "--idle", "10"},
         0,
         "corvel-host: warning: Corvel cannot check for news of new versions. " + problem + ".\n"},
    };
    for (const Case& c : cases) {
        // A new home for each run keeps one case's files from affecting the next.
        host::testing::TempFolder home;
        const ProgramRun run =
            RunProgram(c.args, home.Root(), "LD_LIBRARY_PATH=" + Quoted(folder.Path("libraries")));
        EXPECT_EQ(run.exitCode, c.status) << c.name << "\n" << run.errors;
        // The full size depends on the installed libcurl, so it is replaced by N before comparing.
        EXPECT_EQ(std::regex_replace(run.errors, std::regex("name [0-9]+ bytes"), "name N bytes"), c.errors)
            << c.name;
    }
}

}  // namespace
