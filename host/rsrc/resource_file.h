#pragma once
// Reading a plug-in's resource file and writing the C++ table that hostrc compiles into the
// plug-in.
//
// The file is UTF-8 text, one statement per line; blank lines and lines starting with '#' are
// skipped. A string list starts with `STR# <id>` and holds numbered entries, 1 upwards without
// gaps, each `<n> "<text>"`; inside the quotes \" \\ \r \n and \t stand for their characters.

#include <string>
#include <vector>

#include "host/resources.h"

namespace host::rsrc {

struct StringList {
    int16 id;
    std::vector<uint8> bytes;
};

struct ResourceFile {
    std::vector<StringList> stringLists;
};

// Reads the text of a resource file. False, with "line N: message" in `error`, for an unknown
// keyword, a duplicate ID, a malformed line, or a text that is not Mac Roman or exceeds 255
// bytes.
bool ReadResourceFile(const std::string& text, ResourceFile& file, std::string& error);

// The C++ source that defines `symbol`, a std::span<const CompiledResource> over the file's
// resources.
std::string WriteResourceTable(const ResourceFile& file, const std::string& symbol);

}  // namespace host::rsrc
