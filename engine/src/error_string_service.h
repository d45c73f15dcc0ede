#pragma once
// The core's error-string service: the texts of its status codes, and for kCorvelCustomErrorCode
// the per-thread custom error text that imports and scripts leave behind.

#include "host/error_string_service.h"

// The core's error-string table.
constexpr int16 kCorvelErrorTableID = 20020;

class ErrorStringService final : public CErrorStringService {
public:
    explicit ErrorStringService(Boss* boss);
    // kCorvelCustomErrorCode: the thread's custom error text, not translatable (empty when there
    // is none). Any other code first clears that text; a packed file-system error gives its
    // built-in message, every other code the table's text.
    PMString GetUserErrorString(ErrorCode code, int32 context) override;
};
