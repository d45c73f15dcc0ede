#pragma once
// The session's own data (what plug-ins keep on the session workspace) outlives the process in a
// file of the user's Preferences folder: the host program reads it when it starts, once its
// plug-ins are loaded, and writes it when it ends.

#include <string>

#include "host/ids.h"

namespace host {

// The file's name in the user's Preferences folder.
constexpr char kSessionDataFileName[] = "Host Defaults.hdoc";

// The file's real path; empty when there is no Preferences folder.
std::string SessionDataPath();
// Reads the file into the session workspace's persistent data. Nothing for a missing file; a
// damaged one is ignored, with a warning alert, and the session keeps its defaults.
void ReadSessionData();
// Writes the session workspace's persistent data to the file, making the folder when needed;
// 0, or fnfErr without a Preferences folder, or ioErr when the file cannot be written.
ErrorCode WriteSessionData();

}  // namespace host
