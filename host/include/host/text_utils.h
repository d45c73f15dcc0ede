#pragma once
// The text utility (650): moving the whole text of one story into a range of another, and the
// frame that a column of a text frame belongs to.

#include "host/command.h"
#include "host/command_data.h"
#include "host/database.h"

class ITextFrameColumn;

class ITextUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 650 };
    // 8: a new command (one reference) that replaces the range start..end of `target` by the
    // main thread's text of `source` (its closing CR left), with the source's paragraph and
    // character attributes, its tables (with their cells' threads) and its inline items; the
    // source keeps only its closing CR. Null when it cannot be made.
    virtual ICommand* CreateMoveStoryTextCmd(const UIDRef& source, const UIDRef& target,
                                             const RangeData& range, int32 options) const = 0;
    // 9: method 8 over the whole text of `target`'s main thread (its closing CR kept): the
    // target's content replaced by the source's. Null when it cannot be made.
    virtual ICommand* CreateReplaceStoryContentCmd(const UIDRef& source, const UIDRef& target,
                                                   int32 options) const = 0;
    // 53: a new empty story of the database, in no frame; kInvalidUID without a database.
    virtual UID CreateScratchStory(IDataBase* db) const = 0;
    // 76: the text frame (598) that holds the column; kInvalidUID for none.
    virtual UID GetColumnTextFrameUID(const ITextFrameColumn* column) const = 0;
    // 80: the frame (25089) whose text frame holds the column; kInvalidUIDRef for none.
    virtual UIDRef GetColumnFrameRef(const ITextFrameColumn* column) const = 0;
    // 90: the page items under a layout node, back to front: for a spread, the items of its
    // layers, layer by layer (its pages are not items); for any other node, its children. Empty
    // for a node that cannot be reached.
    virtual UIDList ListPageItemsUnder(const UIDRef& node) const = 0;
    // The text frames of the items, in their order: an item that answers 51730 (a text frame or
    // a column) itself, a frame (5837) its text frame; items of neither kind are skipped.
    virtual UIDList ListTextFrames(const UIDList& items) const = 0;
};

namespace host {
// The command of method 8. It fails (kFailure), changing nothing, when a story is missing, the
// range is not a stretch of the target's text that keeps its threads' closing CRs, or the
// source's text holds an object other than a table or an inline item (a text anchor).
constexpr ClassID kMoveStoryTextCmdBoss = HostClass(607);
}  // namespace host
