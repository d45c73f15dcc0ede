#pragma once
// The composer's lines with the place of every character, for whoever draws them: the line
// records composition keeps and the advance rule it measured with, so that what is drawn stands
// exactly where composition put it (host/src/text/README.md, "Stories and the composer").

#include <string>
#include <vector>

#include "host/database.h"
#include "host/geometry.h"

namespace host {

// A character of a line: its index in the story, the character, its x (in the coordinates of the
// function that placed it) and its advance (0 for a paragraph end, the inline frame's width for a
// U+FFFC, up to its stop for a tab); a tab also carries its stop's leader, the characters that
// fill its advance.
struct PlacedCharacter {
    int32 index = 0;
    UTF16TextChar ch = 0;
    PMReal x = 0;
    PMReal advance = 0;
    std::u16string leader;
};

// A line as the composer placed it: its text start..end (end exclusive), its top, baseline and
// bottom (the leading's foot), and its characters. A table row is a line
// of its own (row >= 0: the row of the table whose U+0016 is at `start`), without characters.
struct PlacedLine {
    int32 start = 0;
    int32 end = 0;
    PMReal top = 0;
    PMReal baseline = 0;
    PMReal bottom = 0;
    int32 row = -1;
    std::vector<PlacedCharacter> characters;
};

// The lines a column (an entry of the story's frame list) shows, top down, in the column's inner
// coordinates, composing first where needed; none for a column of no frame list.
std::vector<PlacedLine> GetPlacedLines(const UIDRef& story, UID column);

// The lines of a table cell's text (the story's thread with that ID) broken at `width`, as row
// heights measure them: x from the cell's left, tops from the cell's top.
std::vector<PlacedLine> GetPlacedCellLines(const UIDRef& story, int32 threadID, PMReal width);

}  // namespace host
