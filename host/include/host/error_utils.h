#pragma once
// The host's global error code: the status of the last failed host operation, which callers
// read and clear.

#include "host/ids.h"

namespace ErrorUtils {

ErrorCode PMGetGlobalErrorCode();
void PMSetGlobalErrorCode(ErrorCode code);

}  // namespace ErrorUtils
