#pragma once
// Deleting stories with what their text holds (text_commands.cpp).

#include <vector>

#include "host/database.h"

namespace host {
// The stories that the text frames under a layout node show, each once, appended to `stories`.
void CollectShownStories(IDataBase* db, UID node, std::vector<UID>* stories);
// Deletes a story with what its text holds: its tables (with their cells' contents), its inline
// items (with what they hold, and the story of an inline text frame that shows nowhere else) and
// the hyperlinks from its text. Its text anchors stay, without character, so that hyperlinks to
// them keep their destinations. Answers false for no story.
bool DeleteStoryAndContents(IDataBase* db, UID story, int32 depth = 0);
}  // namespace host
