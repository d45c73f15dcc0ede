// The paragraph and character styles of the document: counted, indexed, found by name.

#include "docmodel/document.h"
#include "docmodel/style_lookup.h"
#include "foundation/pm_string_helpers.h"
#include "host/document.h"
#include "host/styles.h"

namespace {

// Both kinds of style share the helpers below; the list IID passed in selects which list of the
// workspace they read.
const PMIID kParagraphStyles = host::StyleListIID(host::StyleKind::kParagraph);
const PMIID kCharacterStyles = host::StyleListIID(host::StyleKind::kCharacter);

UIDRef WorkspaceOf(IDataBase* db) {
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    return document ? document->GetDocWorkSpace() : kInvalidUIDRef;
}

// The style lists are interfaces of the workspace object, not of the document. Without a workspace
// the lookup runs on kInvalidUIDRef, so callers test the result before using it.
InterfacePtr<IStyleGroupManager> QueryStyleList(IDataBase* db, PMIID listIID) {
    return InterfacePtr<IStyleGroupManager>(WorkspaceOf(db), listIID);
}

bool IsGroupKind(int32 kind) { return kind == IStyleTreeNode::kGroup || kind == IStyleTreeNode::kRootGroup; }

// Walks the group's tree depth first, counting styles; stops at the style with index `wanted`
// (its UID goes to `found`). Answers the styles passed.
int32 WalkStyles(IDataBase* db, UID group, int32 wanted, UID* found) {
    int32 passed = 0;
    InterfacePtr<IStyleTreeNode> node(db, group, UseDefaultIID());
    // Setting `found` ends the loop at this level and at each level above it, so `found` must be
    // kInvalidUID when the walk starts.
    for (int32 i = 0; node && i < node->GetChildCount() && *found == kInvalidUID; ++i) {
        InterfacePtr<IStyleTreeNode> child(node->QueryChild(i));
        if (!child)
            continue;
        if (IsGroupKind(child->GetKind())) {
            // The subgroup counts from its own zero, so it gets what is left of the index: with
            // wanted 4 and 3 styles passed, it looks for its style 1, the second one.
            passed += WalkStyles(db, node->GetChildUID(i), wanted - passed, found);
        } else if (child->GetKind() == IStyleTreeNode::kStyle) {
            // Comparing before counting makes indices zero-based. Groups take no index.
            if (passed == wanted)
                *found = node->GetChildUID(i);
            ++passed;
        }
    }
    // This is the full count only when nothing was found; after a hit it stops at the style found.
    return passed;
}

// An index of -1 matches no style, and subtracting the styles passed only makes it more negative,
// so the walk covers the whole tree and returns the total.
int32 StyleCount(IDataBase* db, PMIID listIID) {
    InterfacePtr<IStyleGroupManager> list = QueryStyleList(db, listIID);
    UID none = kInvalidUID;
    return list ? WalkStyles(db, list->GetRootGroupUID(), -1, &none) : 0;
}

// Shares the walk with StyleCount, so the indices 0 to count - 1 name exactly the styles counted
// there. An index past the end gives kInvalidUID after a full walk. Each call starts again at the
// root group, so reading all styles by index takes time that grows with the square of their
// number.
UID StyleAt(IDataBase* db, PMIID listIID, int32 index) {
    InterfacePtr<IStyleGroupManager> list = QueryStyleList(db, listIID);
    UID found = kInvalidUID;
    if (list && index >= 0)
        WalkStyles(db, list->GetRootGroupUID(), index, &found);
    return found;
}

UID DefaultStyle(IDataBase* db, PMIID listIID) {
    InterfacePtr<IStyleGroupManager> list = QueryStyleList(db, listIID);
    return list ? list->GetDefaultStyleUID() : kInvalidUID;
}

// The name may also be a path through the style groups. An empty name is answered here and never
// reaches the lookup.
UID FindStyle(IDataBase* db, PMIID listIID, const UTF16TextChar* name, int32 count) {
    const PMString text = MakePMStringFromUTF16(name, count);
    return text.IsEmpty() ? kInvalidUID : FindStyleByNameOrPath(text, WorkspaceOf(db), listIID, false);
}

// An empty name counts as not unambiguous, to match FindStyle, which finds nothing for it.
bool IsUnambiguous(IDataBase* db, PMIID listIID, const UTF16TextChar* name, int32 count) {
    const PMString text = MakePMStringFromUTF16(name, count);
    if (text.IsEmpty())
        return false;
    InterfacePtr<IStyleGroupManager> list = QueryStyleList(db, listIID);
    return IsStyleNameUnambiguous(db, list.get(), text);
}

}  // namespace

int32 ZqDocument::GetParagraphStyleCount() const { return StyleCount(fDataBase, kParagraphStyles); }
int32 ZqDocument::GetCharacterStyleCount() const { return StyleCount(fDataBase, kCharacterStyles); }
UID ZqDocument::GetParagraphStyleAt(int32 index) const { return StyleAt(fDataBase, kParagraphStyles, index); }
UID ZqDocument::GetCharacterStyleAt(int32 index) const { return StyleAt(fDataBase, kCharacterStyles, index); }
UID ZqDocument::GetDefaultParagraphStyle() const { return DefaultStyle(fDataBase, kParagraphStyles); }
UID ZqDocument::GetDefaultCharacterStyle() const { return DefaultStyle(fDataBase, kCharacterStyles); }

UID ZqDocument::FindParagraphStyle(const UTF16TextChar* name, int32 count) const {
    return FindStyle(fDataBase, kParagraphStyles, name, count);
}

UID ZqDocument::FindCharacterStyle(const UTF16TextChar* name, int32 count) const {
    return FindStyle(fDataBase, kCharacterStyles, name, count);
}

bool ZqDocument::IsParagraphStyleNameUnambiguous(const UTF16TextChar* name, int32 count) const {
    return IsUnambiguous(fDataBase, kParagraphStyles, name, count);
}

bool ZqDocument::IsCharacterStyleNameUnambiguous(const UTF16TextChar* name, int32 count) const {
    return IsUnambiguous(fDataBase, kCharacterStyles, name, count);
}

// Works for a style of either kind, since the UID alone leads to its tree node. A UID without such
// a node gives an empty string.
U16String ZqDocument::GetStyleName(UID style) const {
    InterfacePtr<IStyleTreeNode> node(fDataBase, style, UseDefaultIID());
    return node ? U16FromPMString(node->GetName(0)) : U16String();
}
