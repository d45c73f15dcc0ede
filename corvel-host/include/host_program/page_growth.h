#pragma once
// A layout's growth rule in its document: kept with the document and applied as the composer's
// setting, so that the growing story gets new pages while it runs over, and the pages it added
// removed again once the story's text no longer reaches them.

#include "host/database.h"
#include "host_program/growth_rule.h"

namespace host_program {

// Keeps the rule with the document (a data blob) and applies it.
void KeepGrowthRule(IDataBase* db, const GrowthRule& rule);

// Applies the growth rule that an opened document keeps, as the layout that made it applied it:
// its story grows up to the same number of pages. True also for a document that keeps none (it
// grows as it did before the rule was kept); false, nothing applied, for a rule that cannot be
// read or names a story the document lacks.
bool ResumeGrowth(IDataBase* db);

// Deletes the pages at the document's end that the kept rule added and that the growing story's
// text no longer reaches: pages after the ones the layout named, each holding frames of the story
// that show none of its text and nothing else but copies of its master's items. Nothing while
// the story runs over. kSuccess, also when there is nothing to delete or no rule; else the
// delete command's error, the document left as it was.
ErrorCode RemovePagesPastText(IDataBase* db);

}  // namespace host_program
