/*
 * Holds one process-wide error code with its string, replaced together, and logs the codes set
 * while recording.
 */
#include "host/error_utils.h"

#include <vector>

#include "host/testing/global_error_log.h"
#include "host/testing/recorders.h"

namespace {

ErrorCode gGlobalErrorCode = kSuccess;
PMString gGlobalErrorString;

std::vector<ErrorCode>& SetLog() {
    static std::vector<ErrorCode> log;
    return log;
}

}  // namespace

namespace ErrorUtils {

ErrorCode PMGetGlobalErrorCode() { return gGlobalErrorCode; }

// A null errorString empties the stored text, so an earlier message can't outlast its code;
// kSuccess is logged too.
void PMSetGlobalErrorCode(ErrorCode code, const PMString* errorString) {
    gGlobalErrorCode = code;
    gGlobalErrorString = errorString ? *errorString : PMString();
    if (host::testing::IsRecording())
        SetLog().push_back(code);
}

PMString PMGetGlobalErrorString() { return gGlobalErrorString; }

}  // namespace ErrorUtils

namespace host::testing {

// This is the live log, not a copy: ResetGlobalError empties it under the caller.
const std::vector<ErrorCode>& GlobalErrorLog() { return SetLog(); }

void ResetGlobalError() {
    gGlobalErrorCode = kSuccess;
    gGlobalErrorString = PMString();
    SetLog().clear();
}

}  // namespace host::testing
