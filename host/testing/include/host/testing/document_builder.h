#pragma once
// Builds documents for tests through the stand-in: spreads, pages, frames with stories, images,
// groups. Bounds are in spread coordinates.

#include <string_view>
#include <vector>

#include "host/database.h"
#include "host/geometry.h"
#include "host/tables.h"

namespace host::testing {

class DocumentBuilder {
public:
    // A new document (one spread with one 612 x 792 page, a master spread "A").
    DocumentBuilder();
    // Builds in an open document.
    explicit DocumentBuilder(IDataBase* db) : fDataBase(db) {}
    IDataBase* GetDataBase() const { return fDataBase; }
    UID GetSpread(int32 index) const;
    UID GetPage(int32 index) const;
    // The layer of spread `spread` that items go into.
    UID GetLayer(int32 spread = 0) const;

    UID AddSpread(int32 pages = 1, PMReal width = 612, PMReal height = 792);
    UID AddStory(std::u16string_view text);
    // A text frame showing `story` (after its other frames) on spread `spread`.
    UID AddTextFrame(UID story, const PMRect& bounds, int32 spread = 0, int32 columns = 1,
                     PMReal gutter = 12);
    // An empty graphic frame, or one holding an image of the frame's size.
    UID AddGraphicFrame(const PMRect& bounds, bool withImage = false, int32 spread = 0);
    UID AddGraphicFrameToLayer(UID layer, const PMRect& bounds, bool withImage = false);
    // A group of existing items of one layer; they keep their place on the spread.
    UID AddGroup(const std::vector<UID>& items);
    // A table anchored at `index` of `story`, one empty text thread per cell.
    UID AddTable(UID story, int32 index, int32 rows, int32 cols, int32 headerRows = 0, int32 footerRows = 0);
    // Merges the cells of an area (rows and columns, the last two exclusive).
    void MergeCells(UID table, const GridArea& area);
    // Puts `text` in the cell at `row`, `col` (before its closing CR).
    void SetCellText(UID table, int32 row, int32 col, std::u16string_view text);
    // The text container of the cell at `row`, `col`, referenced for the caller.
    ITextContainer* QueryCellText(UID table, int32 row, int32 col) const;
    // Shows rows first..last (exclusive) in a table frame of the text frame's first column;
    // answers the table frame.
    UID ShowTableRows(UID table, UID textFrame, int32 firstRow, int32 lastRow);
    // The first column of a text frame (a frame made by AddTextFrame).
    UID GetFirstColumn(UID textFrame) const;
    // Sets the matrix of an item (inner to parent).
    void SetMatrix(UID item, const PMMatrix& matrix);
    // A picture of `width` x `height` points in an empty graphic frame, its top-left at the
    // frame's inner top-left, as placing one leaves it; answers the image.
    UID AddPicture(UID frame, PMReal width, PMReal height);
    // A straight line from `start` to `end` (spread coordinates): a frame whose path is a line.
    UID AddLine(const PMPoint& start, const PMPoint& end, int32 spread = 0);
    // Makes a frame's path an oval filling its bounds.
    void MakeOval(UID frame);
    // Turns one of the flags the utilities answer on or off (IItemFlags::Flag).
    void SetItemFlag(UID item, uint32 flag, bool on = true);
    // A frame of `width` x `height` anchored at a new U+FFFC at `index` of `story`; answers the
    // frame (its parent is the inline holder).
    UID AddInlineFrame(UID story, int32 index, PMReal width, PMReal height);
    // Gives `item` text on a path showing `story`: the path's text is a new text frame on the
    // first spread (its bounds `bounds`), which the item's 45825 names; answers that text frame.
    UID AddTextOnPath(UID item, UID story, const PMRect& bounds = {0, 0, 100, 20});
    // The content class of the cell at `row`, `col` (host::kTextCellContentBoss, ...).
    void SetCellContent(UID table, int32 row, int32 col, ClassID content);
    // Applies a character attribute object to start..end of `story` (at an insertion point: to
    // the text inserted there next), and inserts text at an index as typing does, each through
    // the host's text command; false when the command fails.
    bool ApplyCharacterAttribute(UID story, int32 start, int32 end, const IPMUnknown* attribute);
    bool TypeText(UID story, int32 index, std::u16string_view text);

    // Master spreads (document_builder_masters.cpp): a new master spread at the end of the list,
    // named by its prefix and base name; a master's spread and layer by index; the master
    // applied to a page (or a master page: masters based on masters); a master item that a page
    // overrides.
    UID AddMasterSpread(std::u16string_view prefix, std::u16string_view baseName, int32 pages = 1,
                        PMReal width = 612, PMReal height = 792);
    UID GetMasterSpread(int32 index) const;
    UID GetMasterPage(int32 master, int32 page) const;
    UID GetMasterLayer(int32 master) const;
    void SetAppliedMaster(UID page, UID masterSpread);
    void OverrideMasterItem(UID page, UID masterItem);

private:
    IDataBase* fDataBase;
};

}  // namespace host::testing
