#pragma once
// The session's clipboard: its text (UTF-8) when it holds some, and failures of the pasteboard
// calls on demand.

#include <optional>
#include <string>

#include "host/file_manager.h"
#include "host/stand_in.h"

namespace host::testing {

// The clipboard's text, as a program sets and reads it (host/stand_in.h).
using host::ClipboardText;
using host::SetClipboardText;
// What the clipboard controller's state query answers (0: readable, the default).
void SetClipboardState(int32 state);
// Empty again, readable, and no failure pending.
void ClearClipboard();

enum class PasteboardCall { kCreate, kClear, kPut };
// Every later call of that kind answers `status` (0 lets it work again).
void FailPasteboardCall(PasteboardCall call, OSStatus status);

}  // namespace host::testing
