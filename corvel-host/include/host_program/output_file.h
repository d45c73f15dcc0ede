#pragma once
// corvel-host's output files are written whole or not at all: into a new file beside the one
// named, which is renamed over it once complete. A write that fails leaves the named file as it
// was and no temporary file behind.

#include <functional>
#include <string>
#include <string_view>

namespace host_program {

// Calls `write` with the path of a new empty file in the named file's folder, then renames that
// file to `path`. False, with the reason in `error`, when the folder takes no new file, `write`
// answers false or the rename fails; the temporary file is removed then.
bool ReplaceFile(const std::string& path, const std::function<bool(const std::string& temporary)>& write,
                 std::string* error);

// The bytes as the file `path`, through ReplaceFile.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace host_program
