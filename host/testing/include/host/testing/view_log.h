#pragma once
// What was done to the layout windows and views: "window drawing 0|1", "view autodraw 0|1",
// "view visible 0|1", "view invalidate W H", "view refresh W H", and the areas adornments
// have drawn again, "view invalidate rect LEFT TOP RIGHT BOTTOM" (pasteboard coordinates), in order.

#include <string>
#include <vector>

namespace host::testing {

const std::vector<std::string>& ViewLog();
// Empties the log and gives the main window back its first state.
void ResetViews();

}  // namespace host::testing
