#pragma once
// Reading a plug-in's resource file and writing the C++ table that hostrc compiles into the
// plug-in.
//
// The file is UTF-8 text, one statement per line; blank lines and lines starting with '#' are
// skipped. A string list starts with `STR# <id>` and holds numbered entries, 1 upwards without
// gaps, each `<n> "<text>"`; inside the quotes \" \\ \r \n and \t stand for their characters.
// An error-string table starts with `ERRORS <id>` and holds entries `<code> "<text>"`, the code
// decimal or hexadecimal (0x...), each code once. `PNGA <id> <file>` is a picture: the bytes of
// a PNG file, named relative to the resource file's folder. `KEY "<key>" "<text>"` translates a
// key; each key once in a file, and all of them make the file's one key table.
// `PLUGIN <id> "<name>" VERSION "<text>"` names the plug-in and its version, at most once in a
// file; @VERSION@ in the text stands for the build's version. `ACTION <id> <name> "<key>"
// decides|host` is a menu action: its ID, the name a user calls it by, the key of its menu text,
// and whether the plug-in's action component decides its state or the host enables it; all of
// them make the file's one action list. `VIEW <id> "<title>" [modeless]` starts a dialog's or a
// panel's layout, whose CONTROLLER, OBSERVER, DATA and WIDGET lines follow it (host/dialog_views.h).

#include <string>
#include <vector>

#include "host/resources.h"

namespace host::rsrc {

struct StringList {
    int16 id;
    std::vector<uint8> bytes;
};

// A resource compiled as it is: an error-string table or a picture.
struct BinaryResource {
    ResType type;
    int16 id;
    std::vector<uint8> bytes;
};

struct ResourceFile {
    std::vector<StringList> stringLists;
    std::vector<BinaryResource> others;
};

// Reads the text of a resource file whose folder is `folder` (pictures are read from files
// named relative to it). False, with "line N: message" in `error`, for an unknown keyword, a
// duplicate ID, a malformed line, a string-list text that is not Mac Roman or exceeds 255
// bytes, an error text that is not UTF-8, or a picture file that is missing or not a PNG file.
bool ReadResourceFile(const std::string& text, ResourceFile& file, std::string& error,
                      const std::string& folder = ".", const std::string& version = {});

// The C++ source that defines `symbol`, a std::span<const CompiledResource> over the file's
// resources.
std::string WriteResourceTable(const ResourceFile& file, const std::string& symbol);

}  // namespace host::rsrc
