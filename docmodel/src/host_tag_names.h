#pragma once
// The process's list of the host's tag names: the built-in tags, the attribute tags the host's
// attribute classes register, and the names of unrecognised tags met so far. Built on the first
// reader's construction, freed when the plug-in unloads; main thread only.

#include <string_view>

#include "host/ids.h"

namespace host_tags {

// Tag IDs besides attribute classes.
enum : int32 {
    kUnrecognized = 0,
    kAsciiEncoding = 1,
    kAnsiEncoding = 2,
    kLastEncoding = 5,
    kVersion = 6,
    kLastHeaderTag = 10,
    kParagraphStyle = 14,
    kCharacterStyle = 15,
    kTableStart = 26,
    kTableEnd = 27,
    kRowStart = 28,
    kRowEnd = 29,
    kCellStart = 30,
    kCellEnd = 31,
    kColumnStart = 32,
    kCharacterCode = 33,  // a name without ':' that is not listed
};

void BuildTagNamesOnce();
// The ID of the name; -1 when it is not listed.
int32 FindTagName(std::u16string_view name);
// The ID of the name, entering a non-empty one that is not listed with ID 0.
int32 FindOrAddTagName(std::u16string_view name);
void FreeTagNames();

}  // namespace host_tags
