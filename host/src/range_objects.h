#pragma once
// The range objects of a story follow its edits (hyperlinks.cpp).

#include "host/database.h"

namespace host {
// `count` units were inserted (positive) or deleted (negative) at `index` of the story.
void MoveRangeObjects(const UIDRef& story, int32 index, int32 count);
}  // namespace host
