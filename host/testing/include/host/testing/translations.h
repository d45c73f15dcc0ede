#pragma once
// The host's translation table: empty (every key is its own translation) unless a test installs
// entries; the reset between tests empties it.

#include <string_view>

namespace host::testing {
void InstallTranslation(std::u16string_view key, std::u16string_view text);
void ClearTranslations();
}  // namespace host::testing
