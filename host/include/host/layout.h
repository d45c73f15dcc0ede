#pragma once
// The layout tree: every node (spread, layer, page, frame, text frame, column, image, group,
// inline holder) has a parent, children, inner bounds and an inner-to-parent matrix.

#include <vector>

#include "host/command.h"
#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"

class IFrameList;

class IHierarchy : public IPMUnknown {
public:
    enum { kDefaultIID = 11268 };
    virtual UID GetChildUID(int32 index) const = 0;  // 4: kInvalidUID past the end
    virtual int32 GetChildCount() const = 0;         // 6
    // 8, and 11 for callers that read the parent there: kInvalidUID at the top.
    virtual UID GetParentUID() const = 0;
    virtual UID GetSpreadUID() const = 0;              // 21: the spread above, itself for a spread
    virtual int32 GetChildIndex(UID child) const = 0;  // -1 when not a child
    virtual UID GetLayerUID() const = 0;               // the layer above, or kInvalidUID
    // Tree edits, used by the host's commands and the document builder.
    virtual void AddChild(UID child, int32 index = -1) = 0;  // at the end for -1
    virtual void RemoveChild(UID child) = 0;
    virtual void SetParentUID(UID parent) = 0;
};

class IGeometry : public IPMUnknown {
public:
    enum { kDefaultIID = 5832 };
    // 4: the bounds with the stroke, in inner coordinates (no strokes yet: the inner bounds).
    virtual PMRect GetStrokeBoundingBox() const = 0;
    virtual PMRect GetInnerBounds() const = 0;  // 8 (path bounds in inner coordinates)
    virtual void SetInnerBounds(const PMRect& bounds) = 0;
};

class ITransform : public IPMUnknown {
public:
    enum { kDefaultIID = 11271 };
    virtual PMReal GetItemScaleX() const = 0;             // 3
    virtual PMReal GetItemScaleY() const = 0;             // 4
    virtual PMMatrix GetInnerToParentMatrix() const = 0;  // 5
    virtual void SetInnerToParentMatrix(const PMMatrix& matrix) = 0;
};

// Graphic-frame data of a frame (class 25089).
class IGraphicFrameData : public IPMUnknown {
public:
    enum { kDefaultIID = 5837 };
    virtual bool16 IsGraphicFrame() const = 0;  // 3
    virtual bool16 HasContent() const = 0;      // 5: it has a child (a text frame or an image)
    // 8: the UID of its text frame (598), 0 when it holds none; "is a text frame" tests it for
    // non-zero.
    virtual UID GetTextFrameUID() const = 0;
    virtual IPMUnknown* QueryTextFrame() const = 0;  // 9: the text frame's 598, or null
};

// A text frame (child of a frame): columns and their gutter; its children are its columns.
class IMultiColumnTextFrame : public IPMUnknown {
public:
    enum { kDefaultIID = 598 };
    virtual int32 GetColumnCount() const = 0;    // 3
    virtual PMReal GetGutter() const = 0;        // 4
    virtual UIDRef GetTextModelRef() const = 0;  // 5: the story shown, kInvalidUIDRef for none
    virtual int32 TextStart() const = 0;         // 6: of its first column
    virtual int32 TextSpan() const = 0;          // 7: of all its columns
    virtual void SetColumns(int32 count, PMReal gutter) = 0;

    // What a frame's text frame tells of its thread (INTERFACES.md gives the numbers callers
    // read these under).
    // The story's frame list (one reference); null when the frame shows no story.
    virtual IFrameList* QueryFrameList() const = 0;
    // Text remains after the frame: the story is overset and the frame holds its last column.
    virtual bool16 IsOverset() const = 0;
    // The story's frame list holds one column, this frame's.
    virtual bool16 IsSingleFrameThread() const = 0;
    // The story's column after this frame's last one; kInvalidUID when there is none.
    virtual UID GetNextColumnUID() const = 0;
    // Composes the frame's story (as far as the frame).
    virtual void Recompose() = 0;
};

// One column of a text frame: the text it shows after composition. A text frame (598) answers it
// too, for all its columns.
class ITextFrameColumn : public IPMUnknown {
public:
    enum { kDefaultIID = 51730 };
    virtual int32 TextStart() const = 0;       // 3
    virtual int32 TextSpan() const = 0;        // 4
    virtual UID GetNextColumnUID() const = 0;  // 5: the next column of the story, or 0
    // 6: the story, which holds the frame list that callers read there and the text model.
    virtual UIDRef GetTextModelRef() const = 0;
    // Set when the column joins a story's frame list.
    virtual void SetStoryUID(UID story) = 0;
    // The text frame's further options (host/text_frame_options.h); a column answers its text
    // frame's. 20 option A, 16 B, 14 C, 18 D, 24 E.
    virtual PMReal GetOptionA() const = 0;
    virtual PMReal GetOptionB() const = 0;
    virtual int32 GetOptionC() const = 0;
    virtual int32 GetOptionD() const = 0;
    virtual int32 GetOptionE() const = 0;
};

// Item flags the utilities answer; stored per item, default false, settable by tests.
class IItemFlags : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(10) };
    enum Flag : uint32 {
        kInline = 1,
        kGroup = 2,
        kSingleGraphicChild = 4,
        kSpecialContent = 8,
        kPutAsOther = 16,
        // A frame (25089) that is no graphic frame: an empty, unassigned frame.
        kNotGraphicFrame = 32,
    };
    virtual bool16 Has(Flag flag) const = 0;
    virtual void Set(Flag flag, bool16 on) = 0;
};

// The layout utility.
class ILayoutUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 11320 };
    // 13: an item that counts as graphic when it is a frame's only child: an image, or an item
    // with the kSingleGraphicChild flag.
    virtual bool16 IsGraphicItem(const UIDRef& item) const = 0;
    virtual bool16 IsInline(const UIDRef& item) const = 0;  // 23
    // 25: whether the item may be copied on its own: a frame, group, image or content item.
    virtual bool16 MayCopy(const UIDRef& item) const = 0;
    virtual bool16 IsAGroup(const UIDRef& item) const = 0;  // 29, and 30 for callers that read it there
    // 45: the kSpecialContent flag.
    virtual bool16 HasSpecialContent(const UIDRef& item) const = 0;
    // 52: the item is shown: when it lies in an inline holder, the holder's anchor character is
    // composed into a column (the anchoring story is composed first as far as needed) and the
    // item holding that column is shown in turn, up the chain. An item anchored in overset
    // text is not shown; one that cannot be reached (no such UID, no hierarchy) counts as shown.
    virtual bool16 IsShown(const UIDRef& item) const = 0;
    // 57: the object is a text frame (598) or one of its columns: it answers 51730.
    virtual bool16 IsTextFrame(const UIDRef& item) const = 0;
};

namespace host {
// A new node of class `cls`, the last child of `parent`, with its inner bounds and its
// inner-to-parent matrix.
UID NewLayoutNode(IDataBase* db, UID parent, ClassID cls, const PMRect& inner, const PMMatrix& toParent = {});
// A text frame at `bounds` (in the parent's coordinates) showing `story` (kInvalidUID for none):
// a frame (25089) holding a text frame (598) of `columns` columns of equal width split by
// `gutter`; its columns join the end of the story's frame list. Answers the frame's UID.
UID NewTextFrame(IDataBase* db, UID parent, const PMRect& bounds, UID story, int32 columns = 1,
                 PMReal gutter = 12);
// Makes an existing frame a text frame showing `story`: a text frame (598) over the frame's inner
// bounds, its columns at the end of the story's frame list. Answers the text frame's UID.
UID AddTextFrame(IDataBase* db, UID frame, UID story, int32 columns = 1, PMReal gutter = 12);
// Deletes the node and its subtree: it leaves its parent, its columns leave their stories. The
// inline holders under a column move under its story's first column left, if any, and stay.
void DeleteLayoutNode(IDataBase* db, UID uid);
// Moves the node, with its subtree, to the end of `parent`'s children (nothing when it is a child
// of `parent` already); its inner-to-parent matrix is kept, now read in the new parent's space.
void MoveLayoutNode(IDataBase* db, UID uid, UID parent);
// Bounds in the item's spread coordinates: the inner bounds taken through each matrix up to
// the spread (the bounding box of the transformed corners).
PMRect InnerBoundsInSpread(const UIDRef& item);
PMMatrix InnerToSpreadMatrix(const UIDRef& item);
}  // namespace host

// A point in the item's inner coordinates taken to its spread's (origin at the spread's top-left).
void TransformInnerPointToSpread(const UIDRef& item, PMPoint* point);

// The delete and duplicate commands of an item (11274).
class IItemCommands : public IPMUnknown {
public:
    enum { kDefaultIID = 11274 };
    // 3: a new command that deletes the item and everything under it, with one reference.
    virtual ICommand* GetDeleteCmd(bool16 withContent) const = 0;
    // 4: a new copy command (5126) that duplicates the item into `target` (see
    // ICopyCmdData), with one reference.
    virtual ICommand* GetDuplicateCmd(int32 unused, IDataBase* db, UID target, int32 placement,
                                      bool16 select) const = 0;
};

namespace host {
// A picture that a copy of its frame was made without: the frame's copy, the original picture
// and the UID that the picture's copy would have taken.
struct LeftOutPicture {
    UID frame = kInvalidUID;
    UID original = kInvalidUID;
    UID reserved = kInvalidUID;
};
}  // namespace host

// Data of the copy command (class 5126).
class ICopyCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 5124 };
    // 3: the items to copy, the target (a spread, layer, page or group: one UID) and where
    // among the target's children the copies go (-1: on top).
    virtual void Set(const UIDList& sources, const UIDList& target, int32 placement) = 0;
    virtual const UIDList& GetSources() const = 0;
    virtual const UIDList& GetTarget() const = 0;
    virtual int32 GetPlacement() const = 0;
    // The stand-in's own, for a caller about to place another picture into each copy: a
    // graphic frame's picture (its one child, an image without children) is left out of the
    // frame's copy, and the UID its copy would have taken is kept for it, so that what is made
    // later is numbered as before. The command answers what it left out; a picture that is not
    // replaced after all goes back with host::PutLeftOutPictureBack.
    virtual void SetLeavePicturesOut(bool16 leaveOut) = 0;
    virtual bool16 GetLeavePicturesOut() const = 0;
    virtual void AddLeftOutPicture(const host::LeftOutPicture& leftOut) = 0;
    virtual const std::vector<host::LeftOutPicture>& GetLeftOutPictures() const = 0;
};

// Where copies go among a target's children.
class IPlacementUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 5139 };
    // 15: the placement for copies into the target (given by its 5127, which may be null)
    // before a reference item (null: none); -1 puts them on top.
    virtual int32 GetPlacement(const IPMUnknown* target, const UIDRef* reference) const = 0;
};

namespace host {
constexpr ClassID kCopyCmdBoss{5126};
// Copies the item and everything under it into `parent` (at `index` among its children, -1
// on top, in the parent's coordinates as the original stood in its own); a text frame's copy
// shows a copy of its story. Answers the copy's UID. Given `leftOut`, a graphic frame's picture
// is left out of the copy and `leftOut` says so (its reserved UID stays 0 when nothing was).
UID DuplicateLayoutNode(IDataBase* db, UID uid, UID parent, int32 index = -1,
                        LeftOutPicture* leftOut = nullptr);
// The same copy without a parent (a table cell's content object).
UID DuplicateDetachedNode(IDataBase* db, UID uid, LeftOutPicture* leftOut = nullptr);
// Makes the copy of a left-out picture in the frame's copy under the UID kept for it, as the
// copy command would have made it. False, making nothing, when the frame has gone or holds
// anything, when the original has gone, or when the picture is back already.
bool PutLeftOutPictureBack(IDataBase* db, const LeftOutPicture& leftOut);
}  // namespace host

// Text set on an item's path: only items given it by AttachTextOnPath answer it.
class ITextOnPath : public IPMUnknown {
public:
    enum { kDefaultIID = 45825 };
    // 7: the item associated with the path's text, kInvalidUID for none.
    virtual UID GetAssociatedItemUID() const = 0;
    // 11: the text frame (598) holding the path's text, with one reference, or null.
    virtual IPMUnknown* QueryTextFrame() const = 0;
};

namespace host {
// Gives one item text on a path: its 45825 names `associated` (the item holding the path's text,
// a text frame). Copies of the item do not carry it.
void AttachTextOnPath(IDataBase* db, UID item, UID associated);
// Deletes the items that the items of its list name as associated with them (45825), each with
// everything under it; items without one, or naming one that is gone, are passed over.
constexpr ClassID kDeleteAssociatedItemCmdBoss{45833};
}  // namespace host
