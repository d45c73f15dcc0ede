#pragma once
// How a text frame's columns lie: the module of text-frame options lays them out, and the
// columns read their text frame's further options from it.

#include "host/database.h"
#include "host/text_frame_options.h"

namespace host {
// Makes the text frame (598) hold as many columns as its column count (new ones join the story's
// frame list after its last column), splits its inner bounds less its insets into them by its
// gutter, and damages the story from its first column.
void LayOutColumns(IDataBase* db, UID textFrame);
// The further options of a text frame (598); the defaults for an object that has none.
TextOptions TextOptionsOf(IDataBase* db, UID textFrame);
}  // namespace host
