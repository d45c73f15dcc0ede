#pragma once
// Bytes read into a new story through one of the host's text import providers (the tagged-text
// import, the ICML import), as a placed or dropped file would be.

#include <string_view>

#include "host/database.h"

namespace host::testing {

// The story that `provider` (a class of the text import service) made of the bytes; the
// provider's result in `result` when given. A null reference when the provider made none.
UIDRef ImportStoryBytes(IDataBase* db, ClassID provider, std::string_view bytes, ErrorCode* result = nullptr);

}  // namespace host::testing
