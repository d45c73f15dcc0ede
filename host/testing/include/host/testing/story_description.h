#pragma once
// A story's model written out without UIDs, so that two stories compare by what they hold:
// its text, the style and overrides of each paragraph and character run, the objects its
// characters stand for (text anchors, tables with their cells, inline frames with their
// pictures or the stories of their text frames) and the hyperlinks from its text and from
// those inner stories.

#include <string>
#include <string_view>

#include "host/database.h"

namespace host::testing {

std::string DescribeStory(IDataBase* db, UID story);
// Printable ASCII as it is, every other unit as <hex>.
std::string EscapedUnits(std::u16string_view units);

}  // namespace host::testing
