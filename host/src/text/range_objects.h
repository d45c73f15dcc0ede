#pragma once
// The range objects of a story follow its edits (hyperlinks.cpp).

#include <vector>

#include "host/database.h"

namespace host {
// `count` units were inserted (positive) or deleted (negative) at `index` of the story, which
// is `model`'s object in `db` (asked directly rather than found again by its UID).
void MoveRangeObjects(const IPMUnknown* model, IDataBase* db, int32 index, int32 count);
// The story's range objects (hyperlink sources over its text), in the order they were made.
std::vector<UID> RangeObjectsOf(const UIDRef& story);
// The range object leaves its story for `target`, covering start..start+length there.
void GiveRangeObject(const UIDRef& rangeObject, UID target, int32 start, int32 length);
}  // namespace host
