#pragma once
// The session's clipboard: its text (UTF-8) when it holds some, and failures of the pasteboard
// calls on demand.

#include <optional>
#include <string>

#include "host/file_manager.h"

namespace host::testing {

std::optional<std::string> ClipboardText();
void SetClipboardText(std::optional<std::string> text);
// Empty again, and no failure pending.
void ClearClipboard();

enum class PasteboardCall { kCreate, kClear, kPut };
// Every later call of that kind answers `status` (0 lets it work again).
void FailPasteboardCall(PasteboardCall call, OSStatus status);

}  // namespace host::testing
