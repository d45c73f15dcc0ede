/*
 * Keeps the current global error code together with a log of each code set since the last reset,
 * kSuccess included; resetting restores kSuccess and empties the log without adding an entry.
 */
#include "host/error_utils.h"

#include <vector>

#include "host/testing/global_error_log.h"

namespace {

ErrorCode gGlobalErrorCode = kSuccess;

std::vector<ErrorCode>& SetLog() {
    static std::vector<ErrorCode> log;
    return log;
}

}  // namespace

namespace ErrorUtils {

ErrorCode PMGetGlobalErrorCode() { return gGlobalErrorCode; }

void PMSetGlobalErrorCode(ErrorCode code) {
    gGlobalErrorCode = code;
    SetLog().push_back(code);
}

}  // namespace ErrorUtils

namespace host::testing {

const std::vector<ErrorCode>& GlobalErrorLog() { return SetLog(); }

void ResetGlobalError() {
    gGlobalErrorCode = kSuccess;
    SetLog().clear();
}

}  // namespace host::testing
