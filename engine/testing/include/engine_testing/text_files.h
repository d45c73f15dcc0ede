#pragma once
// What tests of the core read back: a story's text. UTF-16 text prints as UTF-8 through
// host::testing::PrintUTF8 (host/testing/utf8.h).

#include <string>
#include <string_view>

#include "host/uid_ref.h"

namespace engine_testing {

// The text of a story's primary thread, without the closing paragraph end.
std::u16string StoryText(IDataBase* db, UID story);

}  // namespace engine_testing
