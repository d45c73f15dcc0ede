#pragma once
// What tests of the core read back: a story's text, and UTF-16 text printed as UTF-8.

#include <string>
#include <string_view>

#include "host/uid_ref.h"

namespace engine_testing {

// UTF-16 text as UTF-8, for messages and comparisons; a lone surrogate prints as U+FFFD.
std::string PrintUTF8(std::u16string_view text);

// The text of a story's primary thread, without the closing paragraph end.
std::u16string StoryText(IDataBase* db, UID story);

}  // namespace engine_testing
