#pragma once
// The texts of a page item's actions, which a prototype may fill from data.

#include <vector>

#include "host/pm_string.h"
#include "host/uid_ref.h"

// One text per entry of the item's action list, in order: the text of an entry whose kind has
// one, else an empty text. True when at least one text is not empty.
bool GetActionTexts(const UIDRef& item, std::vector<PMString>* texts);

// Gives the entries, in order, the texts of the list: an empty text leaves its entry as it
// is; each entry takes the next text, whatever its kind.
void SetActionTexts(const UIDRef& item, const std::vector<PMString>& texts);
