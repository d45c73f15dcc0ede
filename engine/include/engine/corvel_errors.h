#pragma once
// The core's status codes as its callers see them: 0 success, 1 the host's general failure,
// 2 cancelled by the user, and the codes of the core's ID block. The texts of the block's codes
// come from the core's error-string service.

#include "foundation/alert_handler.h"
#include "foundation/corvel_ids.h"

using CorvelErrorCode = int32;

// Cancelled by the user, from the agent's choices or a progress.
constexpr CorvelErrorCode kCorvelCancelledCode = 2;
// Failed, and the message was handed to the caller's agent or script already: its text is the
// calling thread's custom error text.
constexpr CorvelErrorCode kCorvelCustomErrorCode = kCorvelPrefix + 0x00;
// No data stream and no agent to choose a file.
constexpr CorvelErrorCode kCorvelNoDataErrorCode = kCorvelPrefix + 0x03;
// The target has no database or no UID.
constexpr CorvelErrorCode kCorvelNoTargetErrorCode = kCorvelPrefix + 0x04;
// The prototype holds no text.
constexpr CorvelErrorCode kCorvelEmptyPrototypeErrorCode = kCorvelPrefix + 0x05;
// The data file is a workbook without sheets.
constexpr CorvelErrorCode kCorvelNoSheetsErrorCode = kCorvelPrefix + 0x0F;
// The header update found the record numbers of the placed items running backwards.
constexpr CorvelErrorCode kCorvelUpdateOrderErrorCode = kCorvelPrefix + 0x01;

// Stores the text as the calling thread's custom error text, the text of kCorvelCustomErrorCode
// until the error-string service is asked for any other code; an empty text clears it. The
// interceptors of imports and scripts leave their messages here.
void SetCustomErrorText(const AlertText& text);
