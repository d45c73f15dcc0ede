#pragma once
// Builds a layout (layout_file.h) into a new document: the page size, the masters and their
// frames, the pages with their masters and frames, the stories and their threads, and the
// growing story's rule (page_growth.h).

#include <functional>
#include <map>
#include <string>

#include "host/database.h"
#include "host_program/layout_file.h"

namespace host_program {

// Makes a new story of the document from a story file; false with a message.
using StoryFileReader = std::function<bool(const std::string& path, UID* story, std::string* error)>;

// Builds `layout` into `db`, which must be a new document with nothing placed yet. Each frame's
// label is its name; `stories` receives the story of each frame that starts a thread, by the
// frame's name. False with a message, the document then left as the failure found it.
bool BuildLayout(IDataBase* db, const Layout& layout, const StoryFileReader& readStory,
                 std::map<std::string, UID>* stories, std::string* error);

}  // namespace host_program
