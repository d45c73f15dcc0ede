#pragma once
// Styles found by name in a style list's tree of groups.

#include <vector>

#include "host/database.h"
#include "host/pm_string.h"

class IStyleGroupManager;

// Every style of the tree whose name equals `name` ignoring case, depth first; `inRoot` gets
// the last of them that stands directly in the root group (kInvalidUID when none does).
std::vector<UID> CollectStylesByName(IDataBase* db, const IStyleGroupManager* list, const PMString& name,
                                     UID* inRoot);
// True for a path (it holds U+E00B) or a missing list; otherwise when fewer than two styles
// have the name or one of them stands directly in the root group.
bool IsStyleNameUnambiguous(IDataBase* db, const IStyleGroupManager* list, const PMString& name);
// The style a name or group path names in the workspace's list `listIID`: for a bare name, the
// match directly in the root group, else the only match (any match will do: the first); for a
// path, the style (not a group) at that path. 0 when none.
UID FindStyleByNameOrPath(const PMString& name, const UIDRef& workspace, PMIID listIID, bool anyMatch);
