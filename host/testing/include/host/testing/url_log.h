#pragma once
// The URLs opened with the user's default handler, in order.

#include <string>
#include <vector>

namespace host::testing {

const std::vector<std::string>& OpenedURLs();
void ClearOpenedURLs();

}  // namespace host::testing
