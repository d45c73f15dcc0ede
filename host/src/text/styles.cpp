// Style lists, style groups and styles.

#include "host/styles.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "attribute_xfer.h"
#include "host/attribute_tags.h"
#include "host/document.h"
#include "host/object_model.h"
#include "host/object_styles.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/uid_vector.h"

namespace host {
namespace {

// Builds a document's paragraph, character and object styles as three separate trees, each reached
// through its own list on the document workspace. Groups and styles are the same kind of node: a
// node knows its parent and the style it is based on, and holds its children in order with an
// index by name. A list keeps only the UIDs of its root group and its default styles and resolves
// paths by going down from the root one name at a time. The roots must be in place before any
// style is made, since a new node with no parent given goes under the root.
class StyleTreeNode final : public CPMUnknown<IStyleTreeNode> {
public:
    using CPMUnknown::CPMUnknown;
    IStyleTreeNode* QueryChild(int32 index) const override {
        return InterfacePtr<IStyleTreeNode>(GetBoss()->GetDataBase(), GetChildUID(index), UseDefaultIID())
            .forget();
    }
    UID GetChildUID(int32 index) const override { return UIDAt(fChildren, index); }
    int32 GetChildCount() const override { return static_cast<int32>(fChildren.size()); }
    PMString GetNodeName(int32) const override { return fName; }
    // A style's path: the names of the groups below the root and its own, joined by U+E00B.
    // A group answers its own name.
    PMString GetName(int32) const override {
        if (fKind != kStyle)
            return fName;
        std::u16string path(fName.View());
        IDataBase* db = GetBoss()->GetDataBase();
        UID parent = fParent;
        // Climbs from the style to the root, which adds no name of its own. The depth limit also
        // ends the walk if the parents ever form a loop.
        for (int32 depth = 0; parent != kInvalidUID && depth < kMaxStyleGroupDepth; ++depth) {
            InterfacePtr<IStyleTreeNode> node(db, parent, UseDefaultIID());
            if (!node || node->GetKind() == kRootGroup)
                break;
            // Each step puts the separator in front and then the group's name in front of that.
            // For style C in group B in group A, the path grows from C to B, separator, C and then
            // to A, separator, B, separator, C.
            path.insert(0, 1, kStylePathSeparator);
            path.insert(0, node->GetNodeName().View());
            parent = node->GetParentUID();
        }
        return PMString(path.data(), static_cast<int32>(path.size()));
    }
    int32 GetKind() const override { return fKind; }
    UID FindChildByName(const PMString& name) const override {
        // The index is built at the first search, not on load, so nodes that are never searched
        // don't open their children.
        if (!fIndexed)
            Reindex();
        const auto found = fChildOfName.find(std::u16string(name.View()));
        return found == fChildOfName.end() ? kInvalidUID : found->second;
    }
    UID GetParentUID() const override { return fParent; }
    UID GetBasedOnUID() const override { return fBasedOn; }
    void SetBasedOnUID(UID basedOn) override {
        PreDirty();
        fBasedOn = basedOn;
    }
    void Init(int32 kind, const PMString& name, UID parent) override {
        PreDirty();
        fKind = kind;
        fName = name;
        fParent = parent;
    }
    // Only this side of the link is made here. The child's own parent comes from its Init, and
    // NewNode does both.
    void AddChild(UID child) override {
        PreDirty();
        fChildren.push_back(child);
        // An index not yet built is left alone, as Reindex will take this child in with the
        // others. The child must already have its name, or it would be filed under the wrong one.
        if (fIndexed)
            Index(child);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferInt32(stream, fKind);
        XferPMString(stream, fName);
        XferUID(stream, fParent);
        XferUID(stream, fBasedOn);
        XferUIDs(stream, fChildren);
        // A read replaces the children, so the old index no longer fits them. Dropping the flag is
        // enough, because Reindex clears the map before it fills it.
        if (stream->IsReading())
            fIndexed = false;
    }

private:
    // The first child of each name. A node is named before it is added and never renamed, and
    // a read (an open, an abort) makes the index again at the next search, so that finding or
    // making a style by name stays cheap however many a group holds.
    void Index(UID child) const {
        InterfacePtr<IStyleTreeNode> node(GetBoss()->GetDataBase(), child, UseDefaultIID());
        // emplace leaves an existing entry in place, which is what makes the first of two children
        // with the same name the one that is found.
        if (node)
            fChildOfName.emplace(std::u16string(node->GetNodeName().View()), child);
    }
    void Reindex() const {
        fChildOfName.clear();
        for (const UID child : fChildren)
            Index(child);
        fIndexed = true;
    }

    int32 fKind = kStyle;
    PMString fName;
    UID fParent = kInvalidUID;
    UID fBasedOn = kInvalidUID;
    std::vector<UID> fChildren;
    // Derived from fChildren and not saved; mutable so that the const search can fill it.
    mutable std::unordered_map<std::u16string, UID> fChildOfName;
    mutable bool fIndexed = false;
};

// The attributes a style holds of its own, saved with it.
class StyleAttributes final : public CPMUnknown<ITextAttributeList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetClassCount() const override { return fList.CountBossesWithData(); }
    ClassID GetNthClass(int32 index) const override {
        // An index out of range gets a default ClassID; the bound is the count of attributes with
        // data.
        return index >= 0 && index < GetClassCount() ? fList.GetClassN(index) : ClassID{};
    }
    IAttrImportExport* QueryNthTagInterface(int32 index) const override {
        // The result is cast without a check, so the requested interface ID and the cast type have
        // to stay a pair.
        return index >= 0 && index < GetClassCount() ? static_cast<IAttrImportExport*>(fList.QueryBossN(
                                                           index, PMIID{IAttrImportExport::kDefaultIID}))
                                                     : nullptr;
    }
    // Points into this object: it is valid only while the object lives, and SetAttributeList or a
    // read changes what it shows.
    const AttributeBossList* GetAttributeList() const override { return &fList; }
    void SetAttributeList(const AttributeBossList& list) override {
        PreDirty();
        fList = list;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // Anything but a write starts from an empty list, so that attributes held before cannot
        // mix with those transferred.
        if (!stream->IsWriting())
            fList = AttributeBossList();
        // A transfer that breaks off leaves an empty list, not half of one, and the stream is told
        // of the failure.
        if (!XferAttributeList(stream, fList)) {
            fList = AttributeBossList();
            FailTransfer(stream);
        }
    }

private:
    AttributeBossList fList;
};

class StyleGroupManager final : public CPMUnknown<IStyleGroupManager> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetRootGroupUID() const override { return fRoot; }
    UID GetDefaultStyleUID() const override { return fDefault; }
    // Takes the kind of path that a style's GetName gives. For A, separator, B, the first pass
    // finds A in the root and the second finds B in A; having no separator left, it returns B. The
    // result may be a group, as the kind is not tested.
    UID FindByPath(const PMString& path) const override {
        IDataBase* db = GetBoss()->GetDataBase();
        UID node = fRoot;
        std::u16string_view rest = path.View();
        // A name that isn't found makes the node invalid, which ends the loop when more of the
        // path remains.
        while (node != kInvalidUID) {
            const std::size_t separator = rest.find(kStylePathSeparator);
            // With no separator left, substr takes the whole rest, which is the last name.
            const std::u16string_view name = rest.substr(0, separator);
            InterfacePtr<IStyleTreeNode> group(db, node, UseDefaultIID());
            node = group ? group->FindChildByName(PMString(name.data(), static_cast<int32>(name.size())))
                         : kInvalidUID;
            if (separator == std::u16string_view::npos)
                return node;
            rest.remove_prefix(separator + 1);
        }
        return kInvalidUID;
    }
    void SetRootGroupUID(UID root) override {
        PreDirty();
        fRoot = root;
    }
    void SetDefaultStyleUID(UID style) override {
        PreDirty();
        fDefault = style;
    }
    UID GetDefaultPageItemStyleUID() const override { return fPageItemDefault; }
    UID GetDefaultTextFrameStyleUID() const override { return fTextFrameDefault; }
    void SetDefaultPageItemStyleUID(UID style) override {
        PreDirty();
        fPageItemDefault = style;
    }
    void SetDefaultTextFrameStyleUID(UID style) override {
        PreDirty();
        fTextFrameDefault = style;
    }

    // Version 2 added the defaults of page items and text frames.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        const int16 version = XferVersion(stream, 2);
        if (version == 0)
            return;
        XferUID(stream, fRoot);
        XferUID(stream, fDefault);
        // Version 1 data ends here. Reading on would take the next bytes for UIDs, so the two
        // later defaults keep the values they had.
        if (version < 2)
            return;
        XferUID(stream, fPageItemDefault);
        XferUID(stream, fTextFrameDefault);
    }

private:
    UID fRoot = kInvalidUID;
    UID fDefault = kInvalidUID;
    UID fPageItemDefault = kInvalidUID;
    UID fTextFrameDefault = kInvalidUID;
};

// Without a document the result is null. The database itself must not be null, as it is used at
// once.
InterfacePtr<IStyleGroupManager> QueryStyleList(IDataBase* db, StyleKind kind) {
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    return InterfacePtr<IStyleGroupManager>(document ? document->GetDocWorkSpace() : kInvalidUIDRef,
                                            StyleListIID(kind));
}

// An invalid parent stands for the root group of the list for this kind. That case needs the list
// to exist, since it is read without a test.
UID NewNode(IDataBase* db, StyleKind kind, ClassID cls, int32 nodeKind, std::u16string_view name,
            UID parent) {
    InterfacePtr<IStyleGroupManager> list = QueryStyleList(db, kind);
    if (parent == kInvalidUID)
        parent = list->GetRootGroupUID();
    const UID node = db->NewUID(cls);
    // Init has to come before AddChild, which may index the node by its name at once.
    InterfacePtr<IStyleTreeNode>(db, node, UseDefaultIID())
        ->Init(nodeKind, PMString(name.data(), static_cast<int32>(name.size())), parent);
    // If the parent is not a tree node, the new node still exists and is returned, but no group
    // lists it.
    if (InterfacePtr<IStyleTreeNode> group(db, parent, UseDefaultIID()); group)
        group->AddChild(node);
    return node;
}

}  // namespace

// All three lists sit on the same workspace object and share one interface type, so only these IDs
// tell them apart. kObject leaves the switch for the last return, which also serves a value
// outside the enum.
PMIID StyleListIID(StyleKind kind) {
    switch (kind) {
    case StyleKind::kParagraph:
        return PMIID{51724};
    case StyleKind::kCharacter:
        return PMIID{51725};
    case StyleKind::kObject:
        break;
    }
    return PMIID{112932};
}

void RegisterStyleClasses() {
    // The three list entries share the class StyleGroupManager. They need separate implementation
    // IDs because they are separate interfaces, each with its own saved data, on one object.
    static const ImplementationInfo kImplementations[] = {
        {kStyleTreeNodeImpl, &MakeImplementation<StyleTreeNode>, &ReadWriteImplementation<StyleTreeNode>},
        {kStyleAttributesImpl, &MakeImplementation<StyleAttributes>,
         &ReadWriteImplementation<StyleAttributes>},
        {kParagraphStyleListImpl, &MakeImplementation<StyleGroupManager>,
         &ReadWriteImplementation<StyleGroupManager>},
        {kCharacterStyleListImpl, &MakeImplementation<StyleGroupManager>,
         &ReadWriteImplementation<StyleGroupManager>},
        {kObjectStyleListImpl, &MakeImplementation<StyleGroupManager>,
         &ReadWriteImplementation<StyleGroupManager>},
    };
    static const ClassDescription kClasses[] = {
        {kStyleBoss,
         ClassID{},
         {{PMIID{IStyleTreeNode::kDefaultIID}, kStyleTreeNodeImpl},
          {PMIID{ITextAttributeList::kDefaultIID}, kStyleAttributesImpl}}},
        {kStyleGroupBoss, ClassID{}, {{PMIID{IStyleTreeNode::kDefaultIID}, kStyleTreeNodeImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kDocWorkspaceBoss,
         {{StyleListIID(StyleKind::kParagraph), kParagraphStyleListImpl},
          {StyleListIID(StyleKind::kCharacter), kCharacterStyleListImpl},
          {StyleListIID(StyleKind::kObject), kObjectStyleListImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

UID NewStyle(IDataBase* db, StyleKind kind, std::u16string_view name, UID parent, UID basedOn) {
    // Object styles are made from a class of their own, while paragraph and character styles share
    // kStyleBoss and its attribute list.
    const ClassID cls = kind == StyleKind::kObject ? kObjectStyleBoss : kStyleBoss;
    const UID style = NewNode(db, kind, cls, IStyleTreeNode::kStyle, name, parent);
    InterfacePtr<IStyleTreeNode>(db, style, UseDefaultIID())->SetBasedOnUID(basedOn);
    return style;
}

UID NewStyleGroup(IDataBase* db, StyleKind kind, std::u16string_view name, UID parent) {
    return NewNode(db, kind, kStyleGroupBoss, IStyleTreeNode::kGroup, name, parent);
}

UID FindOrMakeStyle(IDataBase* db, StyleKind kind, const std::vector<std::u16string>& names) {
    // Allows kMaxStyleGroupDepth groups and the style itself. GetName climbs no more groups than
    // that, so a deeper style would get a path cut short at the top. Tested first, before anything
    // is made.
    if (names.size() > std::size_t{kMaxStyleGroupDepth} + 1)
        return kInvalidUID;
    InterfacePtr<IStyleGroupManager> list = QueryStyleList(db, kind);
    UID parent = list ? list->GetRootGroupUID() : kInvalidUID;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        InterfacePtr<IStyleTreeNode> group(db, parent, UseDefaultIID());
        // An empty name stops the work, but groups made for the names before it stay. With the
        // names A and then an empty one, group A is made and kInvalidUID is returned.
        if (!group || names[i].empty())
            return kInvalidUID;
        UID node = group->FindChildByName(PMString(names[i].data(), static_cast<int32>(names[i].size())));
        // Makes what is missing on the way down: groups for the leading names, a style for the
        // last. The new style is based on nothing unless NewStyle's default says otherwise.
        if (node == kInvalidUID)
            node = last ? NewStyle(db, kind, names[i], parent) : NewStyleGroup(db, kind, names[i], parent);
        InterfacePtr<IStyleTreeNode> found(db, node, UseDefaultIID());
        // The last name must be a style and those before it groups. Groups and styles share one
        // name index, so a group that already has the style's name gives kInvalidUID, not a second
        // node of that name.
        if (!found || (found->GetKind() == IStyleTreeNode::kStyle) != last)
            return kInvalidUID;
        if (last)
            return node;
        parent = node;
    }
    // Reached only when there are no names at all.
    return kInvalidUID;
}

void SetDefaultStyle(IDataBase* db, StyleKind kind, UID style) {
    QueryStyleList(db, kind)->SetDefaultStyleUID(style);
}

void SetDefaultObjectStyle(IDataBase* db, ObjectStyleDefault which, UID style) {
    InterfacePtr<IStyleGroupManager> list = QueryStyleList(db, StyleKind::kObject);
    // A value other than kPageItem sets the text frame default. Neither branch touches the list's
    // general default style.
    if (which == ObjectStyleDefault::kPageItem)
        list->SetDefaultPageItemStyleUID(style);
    else
        list->SetDefaultTextFrameStyleUID(style);
}

// Each list's root group; the paragraph styles "No Paragraph Style" and "Normal" (the default,
// based on the first), the character style "No Character Style" and the object style "None",
// each the default of its list.
void SetUpStyles(IDataBase* db) {
    // All the roots come first, because NewStyle below asks the list for its root when no parent
    // is given.
    for (StyleKind kind : {StyleKind::kParagraph, StyleKind::kCharacter, StyleKind::kObject}) {
        const UID root = db->NewUID(kStyleGroupBoss);
        // The root has no name and no parent, and no node lists it as a child; only the style list
        // knows its UID.
        InterfacePtr<IStyleTreeNode>(db, root, UseDefaultIID())
            ->Init(IStyleTreeNode::kRootGroup, PMString(), kInvalidUID);
        QueryStyleList(db, kind)->SetRootGroupUID(root);
    }
    // Made before Normal, which needs its UID to be based on it.
    const UID noParagraphStyle = NewStyle(db, StyleKind::kParagraph, u"No Paragraph Style");
    SetDefaultStyle(db, StyleKind::kParagraph,
                    NewStyle(db, StyleKind::kParagraph, u"Normal", kInvalidUID, noParagraphStyle));
    SetDefaultStyle(db, StyleKind::kCharacter, NewStyle(db, StyleKind::kCharacter, u"No Character Style"));
    // The separate defaults for page items and text frames are not set here; SetDefaultObjectStyle
    // does that.
    SetDefaultStyle(db, StyleKind::kObject, NewStyle(db, StyleKind::kObject, u"None"));
}

}  // namespace host
