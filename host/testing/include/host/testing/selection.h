#pragma once
// The views' selections as tests see and shape them.

#include <string>
#include <vector>

#include "host/selection.h"

class IDataBase;

namespace host::testing {

// "activate view", "deselect all", "select text UID START..END", "select items UID ...",
// "select none", "show text UID START..END", in order.
const std::vector<std::string>& SelectionLog();
// Makes the document's view the active context (null: none, as when a palette has the focus).
void SetActiveContext(IDataBase* db);
// The selection managers refuse to deselect everything.
void RefuseDeselect(bool refuse);
void ResetSelection();
// Makes a range of a story's text, or a list of page items, the selection of the active view.
void SelectTextInActiveView(const UIDRef& story, int32 start, int32 end);
void SelectItemsInActiveView(IDataBase* db, const std::vector<UID>& items);
// Objects of `cls` join the concrete selection of selections of the kind, after the host's own
// and those added before; until the reset between tests.
void AddConcreteSelectionClass(SelectionState::Kind kind, ClassID cls);

}  // namespace host::testing
