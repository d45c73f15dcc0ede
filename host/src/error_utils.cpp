#include "host/error_utils.h"

#include <atomic>

namespace {

std::atomic<ErrorCode> gGlobalErrorCode{kSuccess};

}  // namespace

namespace ErrorUtils {

ErrorCode PMGetGlobalErrorCode() { return gGlobalErrorCode.load(); }

void PMSetGlobalErrorCode(ErrorCode code) { gGlobalErrorCode.store(code); }

}  // namespace ErrorUtils
