#pragma once
// UTF-16 text printed as UTF-8, for test messages and comparisons in every folder's tests.

#include <string>
#include <string_view>

namespace host::testing {

// The text as UTF-8; a lone surrogate prints as U+FFFD.
std::string PrintUTF8(std::u16string_view text);

}  // namespace host::testing
