#pragma once
// Value-like references to host page items: the library's document and the item's UID (and,
// for a table cell, the cell's grid ID). Every operation resolves the reference through the
// document's database when it runs, so a reference to a deleted item only finds nothing.

#include <cfloat>

#include "docmodel/document.h"
#include "foundation/zq_object.h"
#include "host/geometry.h"
#include "host/tables.h"

class IHierarchy;
class IMultiColumnTextFrame;
class ITextContainer;
class ZqInlineItem;
class ZqStory;
class ZqFile;
class IZqPageItemIterator;
class ZqPageItem;
class ZqPageItemInfo;
struct HyperlinkSpec;
struct PageLocation;
namespace host {
struct LeftOutPicture;
}

// Told when the placeholder for a missing picture stands in its frame, in place of the
// library's own fitting of it.
class IZqPictureProxyCallback {
public:
    virtual ~IZqPictureProxyCallback() = default;
    // The frame, and what applying the frame's fitting options to the placeholder answered.
    virtual void PlacedPictureProxy(const ZqPageItem& frame, int32 fitted) = 0;
};

// A width or height that is not given: the dimension stays as it is.
constexpr PMReal kUnsetDimension = -DBL_MAX;

// How the language treats a page item.
enum PageItemKind : int32 {
    kEmptyFrameKind = 0,    // a frame with no content that is no graphic frame
    kTextFrameKind = 1,     // a text frame, or a table cell holding text
    kGraphicFrameKind = 2,  // a graphic frame, a frame whose one child is graphic, a graphic cell
    kGroupKind = 3,         // a group, or a frame holding children that count
    kSpecialContentKind = 4,
    kOtherKind = 5,
};

// How a picture is fitted to its frame; the fitting modes centre the picture afterwards, and
// any other value does nothing.
enum FittingMode : int32 {
    kCenterContentMode = 2,
    kFitContentMode = 3,
    kFitContentProportionallyMode = 4,
    kFillFrameProportionallyMode = 5,
};

class K2ZqPageItemRef : public ZqObject {
public:
    K2ZqPageItemRef() = default;
    // Takes a reference on the document.
    K2ZqPageItemRef(ZqDocument* document, UID uid);
    K2ZqPageItemRef(const K2ZqPageItemRef& other) : K2ZqPageItemRef(other.fDocument, other.fUID) {}
    K2ZqPageItemRef& operator=(const K2ZqPageItemRef& other) {
        Assign(other);
        return *this;
    }
    ~K2ZqPageItemRef() override;

    // Releases the old document first, then copies the document and UID and retains the new one.
    void Assign(const K2ZqPageItemRef& other);

    ZqDocument* GetDocument() const { return fDocument; }
    IDataBase* GetDataBase() const { return fDocument ? fDocument->GetDataBase() : nullptr; }
    UID GetUID() const { return fUID; }
    UIDRef GetRef() const { return UIDRef(GetDataBase(), fUID); }
    void SetUID(UID uid) { fUID = uid; }

private:
    ZqDocument* fDocument = nullptr;
    UID fUID = kInvalidUID;
};

class ZqPageItem : public K2ZqPageItemRef {
public:
    ZqPageItem() = default;
    ZqPageItem(ZqDocument* document, UID uid, GridID gridID = kInvalidGridID)
        : K2ZqPageItemRef(document, uid), fGridID(gridID) {}
    ZqPageItem(const ZqPageItem& other) = default;
    ZqPageItem& operator=(const ZqPageItem& other) {
        Assign(other);
        fGridID = other.fGridID;
        return *this;
    }

    virtual bool BlocksSelection() const { return false; }

    // kInvalidGridID for a page item; for a table-cell reference the cell's grid ID, the UID
    // then naming the frame that shows the cell's row (or the table model).
    GridID GetGridID() const { return fGridID; }
    void SetGridID(GridID gridID) { fGridID = gridID; }
    bool IsTableCell() const { return fGridID != kInvalidGridID; }

    // The frame that owns the item: for a cell or an inline item the frame of its inline
    // holder, else the graphic frame above the nearest text frame (598) above it; the null item
    // when there is none.
    ZqPageItem OwningFrame() const;
    // The item's hierarchy, or for a cell that of the frame holding its table; null when
    // missing. The caller releases it.
    IHierarchy* QueryFrameHierarchy() const;
    // The table model of a table-cell reference (null for other references); the caller
    // releases it.
    ITableModel* QueryCellTableModel() const;
    // The nearest object above the item (its parent first) that has `iid`; 0 when none.
    UID FindAncestor(PMIID iid) const;
    // The frame anchored at an inline holder (or at the table frame a cell reference names).
    static ZqPageItem FrameOfInlineHolder(const K2ZqPageItemRef& holder);
    // The holder's first child; gNullPageItem when it has none.
    static ZqPageItem FromInlineItem(const ZqInlineItem& holder);
    // The frame, or the table cell, that shows an absolute index of a text container's thread;
    // UID 0 when none does. The overset flag, when asked for, tells whether the index lies in
    // overset text.
    static ZqPageItem FromTextPosition(ZqDocument* document, const ITextContainer* container, int32 index,
                                       bool* overset);
    // A new frame on the document's first spread made from the info's kind, shape and bounds
    // (relative to the spread's top-left), then given the rest of the info; UID 0 on failure.
    static ZqPageItem CreateFromInfo(ZqDocument* document, ZqPageItemInfo& info);
    // Hyperlinks whose source is the item (page_item_hyperlinks.cpp). GetHyperlink leaves the
    // spec as it is when the item is no source; SetHyperlink finds or makes the destination
    // when none is given.
    bool GetHyperlink(HyperlinkSpec& spec) const;
    bool SetHyperlink(const HyperlinkSpec& spec, UID destination) const;
    // The object whose hierarchy QueryFrameHierarchy answers.
    UIDRef GetFrameHierarchyRef() const;

    // Kinds, states and predicates.
    PageItemKind GetKind() const;
    bool IsGroup() const;
    bool IsExcludedGroup() const { return false; }
    bool IsInlineOrCell() const;
    bool IsPutAsOther() const;
    bool GetItemState() const;
    bool SetItemState(bool state) const;
    bool IsOnDocumentSpread() const;
    bool TestOwnerState() const;
    // Selects the item (for a cell, the frame holding its table; inside a frame or group, the
    // nearest one at or above it) in the active layout view, deselecting first; a reference
    // the database does not know deselects everything.
    void SelectInLayout() const;
    // The item that the item's text-on-path interface (45825) names, in the same document.
    static ZqPageItem FromAssociatedItem(const ZqPageItem& item);
    // A copy of the item made by its duplicate command; the null item on failure.
    static ZqPageItem MakeDuplicate(const ZqPageItem& item, UID target);
    // The same copy (target 0) for a caller about to place a picture into it: the picture that
    // the frame holds is left out, since placing would delete it again. `leftOut` says what was
    // left out (its reserved UID stays 0 when nothing was); when no picture replaces it after
    // all, PutPictureBack on the copy makes the picture's copy as MakeDuplicate would have.
    static ZqPageItem MakeDuplicateWithoutPicture(const ZqPageItem& item, host::LeftOutPicture* leftOut);
    bool PutPictureBack(const host::LeftOutPicture& leftOut) const;

    // Children and table cells.
    int32 GetChildCount() const;
    // The child at `index`; the null item for an index out of range or an item without
    // hierarchy.
    static ZqPageItem FromChild(const ZqPageItem& item, int32 index);
    // (row, column) of a cell reference, the row in the low 32 bits; both kBadCoord when the
    // cell's table cannot be found.
    int64 GetCellAddress() const;
    // Iterators over the cells of the table this reference names (the whole table when `area`
    // is null); the caller deletes them.
    IZqPageItemIterator* CreateCellIterator(const GridArea* area, bool forward) const;
    IZqPageItemIterator* CreateRowRangeIterator(const RowRange& rows) const;

    // Geometry and page location. SetSize answers 0 (done, or nothing to change), -5 (no
    // geometry or no command) or -3 (the command failed).
    int32 SetSize(bool onlyShrink, PMReal width, PMReal height) const;
    // Bounds relative to the top-left of spread `spreadIndex` (the item's own for a negative
    // index); an inline item or a cell only takes the size.
    bool SetBounds(const PMRect& bounds, int32 spreadIndex) const;
    // Moves by an offset on the pasteboard; an item anchored with custom settings stays.
    bool Move(PMReal dx, PMReal dy) const;
    // -1 on the pasteboard or without hierarchy.
    int32 GetPageIndex() const;
    int32 GetSpreadIndex() const;
    void GetPageLocation(PageLocation* location) const;

    // Transformation and content position (page_item_transform.cpp). Angles are the records'
    // (the host's negated), and kUnsetDimension leaves a value as it is. SetTransform keeps an
    // unrotated item's top-left corner; it answers 1 when nothing needed to change or the item
    // cannot be reached, else the transform command's code.
    int32 SetTransform(PMReal xScale, PMReal yScale, PMReal skew, PMReal rotation) const;
    // Moves the frame's picture by the offsets.
    void OffsetContent(PMReal dx, PMReal dy) const;
    // Where the frame's picture stands: the top-left of its scaled box, before its rotation and
    // skew, from the frame's inner top-left. False without a picture.
    bool GetContentOffset(PMPoint* offset) const;

    // Fitting and frame sizing (page_item_fitting.cpp). The picture is the content of a graphic
    // frame that is no text frame; without one these do nothing.
    UIDRef GetContentRef() const;
    // The picture's scales about its top-left.
    void SetContentScale(PMReal xScale, PMReal yScale) const;
    void FitContentToFrame(bool proportional) const;
    void FillFrameProportionally() const;
    void CenterContent() const;
    void ApplyFitting(FittingMode mode) const;
    // Sizes a frame to its content in one dimension, or the content to the frame: 0 done or
    // nothing to do, -1 no content or no text, -2 the result does not fit the limit or the text
    // does not end in the frame, -3 the flags do not apply to this frame, -5 no graphic-frame
    // data or the bounds could not be set.
    int32 FitByDimension(bool frameWidthFollows, bool contentFitsWidth, bool frameHeightFollows,
                         bool contentFitsHeight, bool limitToCurrentSize, PMReal horizontalMargin,
                         PMReal minimumWidth, PMReal verticalMargin, PMReal minimumHeight) const;

    // Frame content (page_item_content.cpp). The imports answer 0, 29442 (no bytes), 259 (no
    // stream or command), 29448 (no text in the frame), 29441 (no import provider takes the
    // bytes) or the host's failure; on failure an empty message receives the host's text for it,
    // and nothing the import made stays in the document.
    int32 ImportPicture(const uint8* bytes, int32 length, U16String* message) const;
    int32 ImportText(const uint8* bytes, int32 length, U16String* message) const;
    // Deletes the content of a graphic frame (a cell's picture) that has one.
    void ClearFrameContent() const;
    // Places the plug-in's picture resource (type PNGA) in the frame, fitted unless the frame's
    // fitting options or the callback see to it, and links it to the missing file named by the
    // path (relative paths against the document's file). False when the resource is missing
    // or the picture could not be imported.
    bool PlaceMissingPictureProxy(int16 resourceID, const UTF16TextChar* path, int32 pathLength,
                                  uint32 fileType, IZqPictureProxyCallback* callback) const;
    // The object that receives placed content: the first child of the frame (of a cell's
    // content object), else the frame (the content object) itself.
    UID GetContentUID() const;
    // The frame's text frame (598), null without graphic-frame data; the caller releases it.
    IMultiColumnTextFrame* QueryTextFrame() const;
    // The text of a text frame or text cell within its story; null when there is none. The
    // caller releases it.
    ITextContainer* QueryTextModel() const;
    // The item's label; empty when it has none.
    U16String GetLabel() const;

    // Placing files and URIs (page_item_placing.cpp). Places the file of a file URI, or the
    // download of an http or https URL, into the frame (a cell's content object): a picture, or a
    // text file's text. Downloads come through the document's cache (ZqDocument::ResolveURI) and
    // are placed from the copy in `folder` when linkDownloads is 1 and a folder is given, else
    // from the download's temporary file, whose link is then embedded or made to stand for the
    // URL; a placed download gets the URL and its time as its caption. `flags` is the folder
    // depth. 0; 2 when the user cancelled the download; else the resolution's status or the
    // host's failure, whose text goes into the message when that is still empty. A failure
    // leaves the document as it was.
    int32 PlaceFile(const URI& uri, U16String* message, uint8 linkDownloads, const ZqFile* folder,
                    uint32 flags) const;

    // Deleting and threads (page_item_threads.cpp). Delete sets the UID to 0 when the item was
    // deleted; an item without delete command is left alone.
    void Delete();
    // A new story (owned by the caller) over the text of a text frame or text cell; null when
    // the item has none.
    ZqStory* GetStory() const;
    bool IsSingleFrameThread() const;
    // The frame holding the story's column after this frame's last one; gNullPageItem for a
    // cell, the thread's last frame or a missing object.
    ZqPageItem GetNextFrame() const;
    // Start (low 32 bits) and end (high 32 bits) of the text the frame or cell shows; the end is
    // never before the start, and never past the story's last character but one.
    int64 GetTextRange() const;
    bool IsOverset() const;
    // Composes the frame's text; with handOverRange the frame's text is first marked for
    // composition.
    void ComposeFrameText(bool handOverRange) const;

private:
    GridID fGridID = kInvalidGridID;
};

// The shared null item that failed lookups copy: no document, UID 0, no grid ID.
extern const ZqPageItem gNullPageItem;

// The picture inside a graphic frame: the frame's first child when the frame is a graphic
// frame with content that is not a text frame; else UID 0.
class ZqImageItem : public K2ZqPageItemRef {
public:
    explicit ZqImageItem(const ZqPageItem& frame);
};

// The holder of an inline or anchored object in text (or the table a U+0016 stands for).
class ZqInlineItem : public K2ZqPageItemRef {
public:
    using K2ZqPageItemRef::K2ZqPageItemRef;
    // The inline holder anchored at a story position, else the table anchored there, else UID 0.
    ZqInlineItem(const ZqStory& story, int32 position);
    // A table-cell reference keeps its document and UID; any other item gives its parent.
    static ZqInlineItem FromPageItem(const ZqPageItem& item);

    // The holder has a child (the anchored frame).
    bool HasAnchoredItem() const;
    // A new story (the caller releases it) on the anchor's text model, its range empty at the
    // anchor; null when the holder has no anchor data.
    ZqStory* GetStory() const;
    // The anchor's range within its story thread (start in the low 32 bits); 0 without anchor
    // data.
    int64 GetTextRange() const;
    // Marks the anchor for composition.
    void InvalidateAnchor() const;
    // The holder's bounds relative to its spread's top-left: top-left and bottom-right.
    void GetBounds(PMPoint* topLeft, PMPoint* bottomRight) const;
    bool IsTableAnchor() const;
    // Cell iterators over the table the holder carries, yielding the cells its table frame
    // shows; null without a table. The caller deletes them.
    IZqPageItemIterator* CreateForwardCellIterator() const;
    IZqPageItemIterator* CreateReverseCellIterator() const;
    // Sets the vertical offset of an inline (position 0) holder.
    void SetVerticalOffset(PMReal offset) const;
    // An inline holder with a negative vertical offset whose frame's bottom lies (within a
    // point) on the baseline of the text after its anchor and the anchors that follow it.
    bool IsOnBaseline() const;
    // Moves the frame's bottom onto that baseline.
    void AdjustBaselineOffset() const;

private:
    IZqPageItemIterator* CreateCellIterator(bool forward) const;
    // The offset that puts the frame's bottom on the baseline after the anchor; false when no
    // composed line holds the text there.
    bool FindBaselineOffset(PMReal* offset) const;
};

// A host table model.
class ZqTableModel : public K2ZqPageItemRef {
public:
    using K2ZqPageItemRef::K2ZqPageItemRef;
    // The table the holder's table frame names; no document and UID 0 without one.
    static ZqTableModel FromInlineItem(const ZqInlineItem& holder);

    int32 GetRowCount() const;
    int32 GetColumnCount() const;
    bool HasSameColumnCount(const ZqTableModel& other) const;
    // Appends the source's rows (the given range when its count is not 0, else all of them)
    // with their cells and row attributes: after the header rows when the source has header
    // rows, else after the body rows when it has body rows, else at the end. A given range
    // receives (insertion row, count). 0; 1 a table missing; 259 no copy command; else the
    // host's failure. When the copy fails the inserted rows are deleted again.
    int32 AppendRowsFrom(const ZqTableModel& source, RowRange* rows) const;
    // Deletes body rows: 0 for a count of 0 (nothing is done); 1 (refused) for a negative count,
    // a range that leaves the body rows, or all body rows of a table with header or footer
    // rows; else the host's answer.
    int32 DeleteRows(const RowRange& rows) const;

private:
    ITableModel* QueryTable() const;
};

// The kind of the host item `uid`, by its hierarchy, graphic-frame data and children.
PageItemKind ClassifyPageItem(IDataBase* db, UID uid);

// Starting with `uid` itself, the first object up the hierarchy that has `iid`; 0 when an
// object has no hierarchy or the UID becomes 0.
UID FindAncestorWithInterface(IDataBase* db, UID uid, PMIID iid);

// The frame's bounds (for a cell, those of the frame holding its table) relative to its
// spread's top-left corner: the inner bounds scaled by the item's scale, centred on the
// frame's centre in spread coordinates. False when the frame or its geometry is missing.
bool GetFrameBounds(const ZqPageItem& item, PMReal bounds[4]);
