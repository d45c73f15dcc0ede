/*
 * Runs a host command and returns its error code; after a failure the global error state is
 * cleared only if the caller asked for it.
 */
#include "docmodel/command_runner.h"

#include "host/cmd_utils.h"
#include "host/error_utils.h"

ErrorCode ZqRunCommand(ICommand* cmd, ZqOnFailure onFailure) {
    const ErrorCode code = CmdUtils::ProcessCommand(cmd);
    if (code != kSuccess && onFailure == ZqOnFailure::kClearError)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return code;
}

// Takes over the caller's reference to the command and releases it on return, so the caller must
// not use the command afterwards.
ErrorCode ZqRunOwnedCommand(ICommand* cmd, ZqOnFailure onFailure) {
    InterfacePtr<ICommand> owned(cmd);
    return ZqRunCommand(owned.get(), onFailure);
}
