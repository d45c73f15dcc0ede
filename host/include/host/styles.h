#pragma once
// Styles in groups: the paragraph (51724), character (51725) and object (112932) style lists of
// a document's workspace. Each list has a root group and a default style; groups hold styles and
// groups; a style may be based on another. Groups and styles are tree nodes (51723).

#include <string>
#include <string_view>
#include <vector>

#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

// The separator of the names in a style's path: its groups' names and its own.
constexpr UTF16TextChar kStylePathSeparator = 0xE00B;
// The most groups a style's path holds: its path name names no more, and no path with more is
// found or made, so that what is read from a file is what is written back.
constexpr int32 kMaxStyleGroupDepth = 256;

class IStyleTreeNode : public IPMUnknown {
public:
    enum { kDefaultIID = 51723 };
    enum Kind : int32 { kGroup = 1, kStyle = 2, kRootGroup = 3 };
    // 3: the child node at an index (referenced), null out of range.
    virtual IStyleTreeNode* QueryChild(int32 index) const = 0;
    virtual UID GetChildUID(int32 index) const = 0;  // 4
    virtual int32 GetChildCount() const = 0;         // 6
    // 20: the node's own name; 22: a style's path name, the names of the groups below the root
    // and its own joined by U+E00B (a group's own name). The argument is accepted and not used.
    virtual PMString GetNodeName(int32 which = 0) const = 0;
    virtual PMString GetName(int32 which = 0) const = 0;
    virtual int32 GetKind() const = 0;  // 23
    // 18: the child (style or group) of that name, exactly; kInvalidUID when none.
    virtual UID FindChildByName(const PMString& name) const = 0;
    virtual UID GetParentUID() const = 0;
    virtual UID GetBasedOnUID() const = 0;  // kInvalidUID: based on nothing
    virtual void SetBasedOnUID(UID basedOn) = 0;
    // Tree edits, used by the document set-up and the document builder.
    virtual void Init(int32 kind, const PMString& name, UID parent) = 0;
    virtual void AddChild(UID child) = 0;
};

// One style list of the workspace; queried by its list ID (51724, 51725 or 112932).
class IStyleGroupManager : public IPMUnknown {
public:
    virtual UID GetRootGroupUID() const = 0;     // 3: the root group (a tree node)
    virtual UID GetDefaultStyleUID() const = 0;  // 6
    // 4 and 14, of the object style list: the default style of page items and of text frames;
    // kInvalidUID until set.
    virtual UID GetDefaultPageItemStyleUID() const = 0;
    virtual UID GetDefaultTextFrameStyleUID() const = 0;
    // 7: the style or group at a path of names joined by U+E00B (a bare name: in the root
    // group), kInvalidUID when none.
    virtual UID FindByPath(const PMString& path) const = 0;
    virtual void SetRootGroupUID(UID root) = 0;
    virtual void SetDefaultStyleUID(UID style) = 0;
    virtual void SetDefaultPageItemStyleUID(UID style) = 0;
    virtual void SetDefaultTextFrameStyleUID(UID style) = 0;
};

namespace host {

enum class StyleKind { kParagraph, kCharacter, kObject };
PMIID StyleListIID(StyleKind kind);

constexpr ClassID kStyleBoss = HostClass(301);
constexpr ClassID kStyleGroupBoss = HostClass(302);

// A new style or group, the last child of `parent` (kInvalidUID: the list's root group).
UID NewStyle(IDataBase* db, StyleKind kind, std::u16string_view name, UID parent = kInvalidUID,
             UID basedOn = kInvalidUID);
UID NewStyleGroup(IDataBase* db, StyleKind kind, std::u16string_view name, UID parent = kInvalidUID);
// The style at the path of names from the root group down (the last one the style's own); a
// style or group missing from the document is made. kInvalidUID for an empty path or name, a
// path of more than kMaxStyleGroupDepth groups, or a path that names a group where a style is
// wanted (or the other way round).
UID FindOrMakeStyle(IDataBase* db, StyleKind kind, const std::vector<std::u16string>& names);
void SetDefaultStyle(IDataBase* db, StyleKind kind, UID style);
// The object style list's defaults of page items (method 4) and text frames (method 14).
enum class ObjectStyleDefault { kPageItem, kTextFrame };
void SetDefaultObjectStyle(IDataBase* db, ObjectStyleDefault which, UID style);

}  // namespace host
