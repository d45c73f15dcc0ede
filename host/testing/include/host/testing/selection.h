#pragma once
// The views' selections as tests see and shape them.

#include <string>
#include <vector>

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

}  // namespace host::testing
