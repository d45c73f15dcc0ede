#pragma once
// Finding the text that a mark reference shows: the first or last mark of a kind in a stretch
// of a story, looking into the tables, inline frames and groups anchored there, optionally only
// within a number of lines from the stretch's start. A mark's text is its stored text when it
// has one (a hidden mark), else the text it covers. XStory::FindMarkText builds on these.

#include "docmodel/text_range.h"
#include "foundation/u16_string.h"

class ZqPageItem;
class ZqStory;

// Searches the range (story-thread positions) forward for the first mark whose upper-cased
// kind is `kind`, or backward for the last; true with its text in `text` when one is found.
// `count` is the number of lines still allowed (negative: no limit; a table row counts as one
// line) and receives what is left; text that is not laid out in lines is searched whole and
// leaves the count as it was.
bool FindMarkTextInRange(UTF32TextChar kind, U16String* text, ZqStory* story, const TextRange& range,
                         bool forward, int32* count);

// The same search in a page item: the whole text of a text frame or text cell, else the
// children of a group in order, then the item associated with it (45825) and so on; an item met
// twice is not searched again.
bool FindMarkTextInPageItem(UTF32TextChar kind, U16String* text, const ZqPageItem& item, bool forward,
                            int32* count);
