#pragma once
// What the File Manager, volume, folder, CF URL and file modules share: the reference table
// and injected failures.

#include <string>
#include <string_view>

#include "host/file_manager.h"
#include "host/testing/faults.h"

namespace host {

// The number injected for the operation, noErr when none.
OSErr InjectedFileError(testing::FileOperation operation);

// A reference to the real canonical path (which must exist).
FSRef MakeRefToRealPath(const std::string& realPath);
// The real path a reference was made for; false for a zero or unknown reference.
bool RealPathOfRef(const FSRef* ref, std::string& realPath);

// The real canonical path of an existing item (symbolic links followed), or the error.
OSErr CanonicalRealPath(const std::string& realPath, std::string& canonical);

// Parent folder of a real absolute path ("/" for "/" and its children).
std::string ParentOfRealPath(std::string_view realPath);
std::string_view LeafOfRealPath(std::string_view realPath);
std::string JoinRealPath(std::string_view folder, std::string_view name);

}  // namespace host
