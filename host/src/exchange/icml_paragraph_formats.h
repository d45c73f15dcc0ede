#pragma once
// The paragraph formats that ICML writes in forms of its own rather than as overrides named by
// their tag names: the alignment as the paragraph range's `Justification`, the tab stops as a
// `TabList` in its `Properties`. The reader turns both into the overrides' value texts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/attributes.h"
#include "host/tab_stops.h"

namespace host::icml {

// The long tag name of an attribute class, which names its override in a run as read.
std::string LongTagNameOf(ClassID cls);

// The Justification word of an alignment; empty for an alignment without one.
std::string_view JustificationOf(int32 alignment);
// The alignment a Justification word names, as the alignment's value text; nothing for a word
// that names none.
std::optional<std::string> AlignmentTextOf(std::string_view justification);
// The words Justification takes, for a reader to tell: "LeftAlign, ... or AwayFromBindingSide".
std::string JustificationWords();

// A Properties element holding the TabList of the stops, and a line end.
std::string TabListProperties(const TabStopTable& stops);

// One stop of a TabList as read: the text of each of its fields that it holds.
struct TabListItem {
    std::optional<std::string> alignment;
    std::optional<std::string> alignmentCharacter;
    std::optional<std::string> leader;
    std::optional<std::string> position;
};
// The field of a TabList item that an element of that name holds; null for another name.
std::optional<std::string> TabListItem::*TabListItemField(std::string_view name);
// The stops as the tab-stop attribute's value text; nothing, with why, for a stop the attribute
// cannot take.
std::optional<std::string> TabStopsValueText(const std::vector<TabListItem>& items, std::string* why);

}  // namespace host::icml
