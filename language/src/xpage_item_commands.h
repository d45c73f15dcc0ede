#pragma once
// Processing a host command for the language's page items: a failure is answered as the
// command's status and the host's error code is cleared, so that one refused change does not
// stop the ones after it.

#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/error_utils.h"

// kFailure for no command.
inline ErrorCode ProcessClearingError(ICommand* cmd) {
    const ErrorCode status = cmd ? CmdUtils::ProcessCommand(cmd) : kFailure;
    if (status != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return status;
}
