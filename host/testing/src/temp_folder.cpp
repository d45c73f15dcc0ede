/*
 * Gives a test a folder of its own on disk, with helpers that put folders, files and links below
 * it. The constructor makes the folder and settles its path in fRoot, the helpers join their
 * relative paths to it, and the destructor removes the whole tree. FileAtPath stands apart: it
 * turns a UTF-8 path into an IDFile by way of UTF-16.
 */
#include "host/testing/temp_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unicode/unistr.h>

namespace host::testing {

IDFile FileAtPath(std::string_view path) {
    const icu::UnicodeString units =
        icu::UnicodeString::fromUTF8(icu::StringPiece(path.data(), static_cast<int32_t>(path.size())));
    return IDFile(adobe::afl::APath(adobe::afl::AString(
        std::u16string_view(units.getBuffer(), static_cast<std::size_t>(units.length())))));
}

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp writes the unique name over the six X's in place, so the pattern has to be a
    // writable string. An unset or empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/corvel-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    char resolved[PATH_MAX];
    // Links in the base path are resolved; if that fails, the path stays as mkdtemp made it.
    fRoot = ::realpath(pattern.c_str(), resolved) ? resolved : pattern;
}

TempFolder::~TempFolder() {
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(fRoot, ignored);
}

std::string TempFolder::Path(std::string_view relative) const {
    return relative.empty() ? fRoot : fRoot + "/" + std::string(relative);
}

std::string TempFolder::MakeFolder(std::string_view relative) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(path);
    return path;
}

std::string TempFolder::MakeFile(std::string_view relative, std::string_view contents) const {
    const std::string path = Path(relative);
    // An ofstream creates no folders, so the parents have to exist first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

std::string TempFolder::MakeLink(std::string_view relative, const std::string& target) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The target is stored as given and need not exist.
    std::filesystem::create_symlink(target, path);
    return path;
}

}  // namespace host::testing
