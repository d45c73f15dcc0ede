/*
 * Turns a host failure into a message for the caller; a null message skips the text but still
 * clears the code.
 */
#include "host_failure.h"

#include "host/error_utils.h"

void TakeHostFailure(int32 status, U16String* message) {
    if (message && message->empty()) {
        PMString text = ErrorUtils::PMGetGlobalErrorString();
        if (text.IsEmpty())
            text = ErrorUtils::PMGetErrorString(status);
        text.Translate();
        *message = U16FromPMString(text);
    }
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
