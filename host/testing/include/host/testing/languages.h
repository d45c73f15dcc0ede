#pragma once
// Languages the application knows beyond its built-in ones; documents that exist already lack
// them until they copy them. The reset between tests removes them.

#include <string_view>

namespace host::testing {
void AddApplicationLanguage(std::u16string_view name);
void ClearApplicationLanguages();
}  // namespace host::testing
