#pragma once
// The document as JSON, for people and for tests, its keys in a fixed order:
// - "pages": each page's number, size, master and frames (name, bounds on the page, story and
//   the character range shown);
// - "stories": each story's name, length and overset (characters not shown);
// - "inlineFrames": frames anchored in text, with their position, bounds and picture link;
// - "hyperlinks": source range, kind and destination;
// - "marks" and "markReferences": the core's running-header marks and the references to them,
//   with the text they cover or show now.
// Stories are named by the program's names, else by the label of their first frame; every other
// entry names its story by its index in "stories".

#include <map>
#include <string>

#include "host/database.h"

namespace host_program {

std::string ReportDocument(IDataBase* db, const std::map<std::string, UID>& storyNames);

// The characters of a story's main thread, its closing paragraph end left out, that its frames
// do not show: all of them without a frame.
int32 OversetCharacters(IDataBase* db, UID story);

}  // namespace host_program
