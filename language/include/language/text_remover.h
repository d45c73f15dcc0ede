#pragma once
// Emptying the prototype copies of frames and tables: every story thread they show loses its
// text, its closing paragraph end kept.

#include "foundation/text_visitor.h"

class XTextRemover : public ZqTextVisitor {
public:
    // Deletes the text of the thread holding `start`, all but its closing paragraph end, by a
    // host command; true, so the walk goes on.
    bool VisitTextRange(ITextModel* model, int32 start, int32 end) override;
};

// Every text the page item shows.
void RemoveAllText(const UIDRef& item);
// The text of every cell of the table.
void RemoveTableText(const UIDRef& table);
