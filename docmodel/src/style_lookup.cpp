/*
 * Finds styles in a tree of groups by name, ignoring case, or by path. A plain name is collected
 * from the whole tree, and a match directly under the root wins over matches inside groups. A name
 * that contains the path separator skips that search and is resolved by the style manager.
 */
#include "docmodel/style_lookup.h"

#include "foundation/pm_string_helpers.h"
#include "host/styles.h"

namespace {

// Walks depth first. Only the outermost call passes isRoot as true, so inRoot is set just for
// styles directly under the root.
void Collect(IDataBase* db, UID group, const PMString& name, bool isRoot, std::vector<UID>& found,
             UID* inRoot) {
    InterfacePtr<IStyleTreeNode> node(db, group, UseDefaultIID());
    for (int32 i = 0; node && i < node->GetChildCount(); ++i) {
        InterfacePtr<IStyleTreeNode> child(node->QueryChild(i));
        if (!child)
            continue;
        const int32 kind = child->GetKind();
        if (kind == IStyleTreeNode::kGroup || kind == IStyleTreeNode::kRootGroup) {
            Collect(db, node->GetChildUID(i), name, false, found, inRoot);
        } else if (kind == IStyleTreeNode::kStyle &&
                   PMStringsEqualIgnoringCase(child->GetNodeName(0), name)) {
            found.push_back(node->GetChildUID(i));
            if (isRoot)
                *inRoot = node->GetChildUID(i);
        }
    }
}

bool IsPath(const PMString& name) {
    return name.View().find(kStylePathSeparator) != std::u16string_view::npos;
}

}  // namespace

std::vector<UID> CollectStylesByName(IDataBase* db, const IStyleGroupManager* list, const PMString& name,
                                     UID* inRoot) {
    std::vector<UID> found;
    *inRoot = kInvalidUID;
    if (list)
        Collect(db, list->GetRootGroupUID(), name, true, found, inRoot);
    return found;
}

bool IsStyleNameUnambiguous(IDataBase* db, const IStyleGroupManager* list, const PMString& name) {
    // Without a list the name also counts as unambiguous; the find function then answers
    // kInvalidUID.
    if (IsPath(name) || !list)
        return true;
    UID inRoot = kInvalidUID;
    // No match at all passes too. Two styles "Body" in different groups are ambiguous, but a third
    // one at the root settles it.
    return CollectStylesByName(db, list, name, &inRoot).size() < 2 || inRoot != kInvalidUID;
}

UID FindStyleByNameOrPath(const PMString& name, const UIDRef& workspace, PMIID listIID, bool anyMatch) {
    InterfacePtr<IStyleGroupManager> list(workspace, listIID);
    if (!list)
        return kInvalidUID;
    IDataBase* db = workspace.GetDataBase();
    if (IsPath(name)) {
        const UID uid = list->FindByPath(name);
        InterfacePtr<IStyleTreeNode> node(db, uid, UseDefaultIID());
        // A path can lead to a group, which is not accepted as a style.
        return node && node->GetKind() == IStyleTreeNode::kStyle ? uid : kInvalidUID;
    }
    UID inRoot = kInvalidUID;
    const std::vector<UID> found = CollectStylesByName(db, list.get(), name, &inRoot);
    if (inRoot != kInvalidUID)
        return inRoot;
    if (found.size() == 1 || (anyMatch && !found.empty()))
        return found.front();
    return kInvalidUID;
}
