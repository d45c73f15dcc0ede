#pragma once
// Runs one host command for the document model. A command that fails leaves the host's global
// error code set, and while it is set every later command is refused. A caller that reports the
// failure in its own way, or goes on without the command, asks for the code to be cleared.

#include "host/command.h"

enum class ZqOnFailure : uint8 { kKeepError, kClearError };

// Processes the command and answers its code; kFailure without a command. With kClearError,
// any answer but kSuccess leaves the host's global error code at kSuccess.
ErrorCode ZqRunCommand(ICommand* cmd, ZqOnFailure onFailure);
// The same for a command whose reference the caller hands over: it is released afterwards.
ErrorCode ZqRunOwnedCommand(ICommand* cmd, ZqOnFailure onFailure);
