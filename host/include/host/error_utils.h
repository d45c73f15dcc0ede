#pragma once
// The host's global error code: set by a failing command, read and cleared by its callers.

#include "host/ids.h"

namespace ErrorUtils {
ErrorCode PMGetGlobalErrorCode();
void PMSetGlobalErrorCode(ErrorCode);
}  // namespace ErrorUtils
