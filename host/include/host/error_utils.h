#pragma once
// The host's global error code: set by a failing command, read and cleared by its callers; and
// the texts that tell users what a code means.

#include "host/ids.h"
#include "host/pm_string.h"

namespace ErrorUtils {
ErrorCode PMGetGlobalErrorCode();
// Sets the code and, when given, a text that says more about this failure than the code's
// own; without one the text of an earlier failure is dropped.
void PMSetGlobalErrorCode(ErrorCode code, const PMString* errorString = nullptr);
// The text set with the global error code; empty when none was.
PMString PMGetGlobalErrorString();
// The code's text: the answer of the error-string service of the loaded plug-in whose ID block
// holds the code, else that plug-in's error tables, else the host's own table, else "Error N".
// Translatable, unless the service made it otherwise.
PMString PMGetErrorString(ErrorCode code);
}  // namespace ErrorUtils
