// Libraries looked at before the dynamic loader maps them: a file cut short, or something that
// is not a regular file, is named with the reason; anything the loader answers safely itself is
// left to it.

#include "host/library_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>

#include "host/testing/temp_folder.h"
#include "host/whole_file.h"

namespace {

std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_EQ(host::ReadWholeFile(path, bytes), noErr) << path;
    return bytes;
}

// The problem with the number of bytes the headers name as N: where the furthest segment ends
// is the linker's choice.
std::string Numberless(const std::string& problem) {
    return std::regex_replace(problem, std::regex("name [0-9]+ bytes"), "name N bytes");
}

// LD_LIBRARY_PATH for one test, put back afterwards.
class LibraryPath {
public:
    explicit LibraryPath(const std::string& path) {
        if (const char* previous = std::getenv("LD_LIBRARY_PATH"))
            fPrevious = previous;
        ::setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    }
    ~LibraryPath() {
        if (fPrevious)
            ::setenv("LD_LIBRARY_PATH", fPrevious->c_str(), 1);
        else
            ::unsetenv("LD_LIBRARY_PATH");
    }

private:
    std::optional<std::string> fPrevious;
};

TEST(LibraryFiles, ALibraryCutShortOrNoFileIsNamedWithTheReason) {
    const std::string library = Read(HOST_TEST_PLUGIN_LIBRARY);
    ASSERT_GT(library.size(), 20000u);
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::string problem;  // after the file's path; empty: nothing stops it
    };
    const auto bytes = [](std::string content) {
        return [content](const std::string& path) { std::ofstream(path, std::ios::binary) << content; };
    };
    const Case cases[] = {
        {"whole", bytes(library), ""},
        {"cut to 20,000 bytes", bytes(library.substr(0, 20000)),
         ": the file is cut short: its headers name N bytes, it holds 20000"},
        {"cut to 1,000 bytes", bytes(library.substr(0, 1000)),
         ": the file is cut short: its headers name N bytes, it holds 1000"},
        {"FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); },
         ": it is not a regular file but a folder, a FIFO or a device"},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         ": it is not a regular file but a folder, a FIFO or a device"},
        // What the loader refuses with its own reason, without mapping anything.
        {"missing", [](const std::string&) {}, ""},
        {"empty", bytes(""), ""},
        {"text", bytes("not a library\n"), ""},
        {"ELF header alone", bytes(library.substr(0, 40)), ""},
    };
    for (const Case& c : cases) {
        host::testing::TempFolder folder;
        const std::string path = folder.Path("libmodule.so");
        c.make(path);
        EXPECT_EQ(Numberless(host::LibraryFileProblem(path)), c.problem.empty() ? "" : path + c.problem)
            << c.name;
    }
}

// A bare name is the file the loader takes first from LD_LIBRARY_PATH's folders.
TEST(LibraryFiles, ABareNameIsLookedForOnTheLibraryPath) {
    const std::string library = Read(HOST_TEST_PLUGIN_LIBRARY);
    host::testing::TempFolder folder;
    folder.MakeFile("cut/libmodule.so", library.substr(0, 20000));
    folder.MakeFile("whole/libmodule.so", library);
    const std::string cut = folder.Path("cut"), whole = folder.Path("whole"), none = folder.Path("none");
    struct Case {
        std::string path;
        std::string problem;
    };
    const Case cases[] = {
        {none + ":" + cut + ":" + whole,
         cut + "/libmodule.so: the file is cut short: its headers name N bytes, it holds 20000"},
        {whole + ";" + cut, ""},
        {none, ""},
    };
    for (const Case& c : cases) {
        LibraryPath path(c.path);
        EXPECT_EQ(Numberless(host::LibraryFileProblem("libmodule.so")), c.problem) << c.path;
    }
}

// Opening a library: the file's problem stops it before the loader sees it; else the loader's
// own reason is given, or the library.
TEST(LibraryFiles, OpeningSaysWhyALibraryIsNotOpened) {
    const std::string library = Read(HOST_TEST_PLUGIN_LIBRARY);
    host::testing::TempFolder folder;
    const std::string whole = folder.MakeFile("whole.so", library);
    const std::string cut = folder.MakeFile("cut.so", library.substr(0, 20000));
    const std::string text = folder.MakeFile("text.so", std::string(200, 'x'));
    const std::string missing = folder.Path("missing.so");
    struct Case {
        std::string path;
        std::string problem;  // empty: opened
    };
    const Case cases[] = {
        {whole, ""},
        {cut, cut + ": the file is cut short: its headers name N bytes, it holds 20000"},
        {text, text + ": invalid ELF header"},
        {missing, missing + ": cannot open shared object file: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string problem = "left over";
        void* opened = host::OpenLibrary(c.path, &problem);
        EXPECT_EQ(opened != nullptr, c.problem.empty()) << c.path;
        EXPECT_EQ(Numberless(problem), c.problem) << c.path;
    }
}

}  // namespace
