#pragma once
// A real temporary folder for one test, removed with everything in it when the test ends.

#include <string>
#include <string_view>

#include "host/files.h"

namespace host::testing {

// The host's file at a path given in UTF-8, as the paths of TempFolder are.
IDFile FileAtPath(std::string_view path);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The canonical real path of the folder, or of an item inside it.
    const std::string& Root() const { return fRoot; }
    std::string Path(std::string_view relative) const;

    // Each makes the folders on the way; all answer the item's path.
    std::string MakeFolder(std::string_view relative) const;
    std::string MakeFile(std::string_view relative, std::string_view contents = {}) const;
    std::string MakeLink(std::string_view relative, const std::string& target) const;

private:
    std::string fRoot;
};

}  // namespace host::testing
