/*
 * Builds documents for tests piece by piece. The constructor makes a new document and keeps its
 * database, and every later call works on that one database, so UIDs passed in must come from the
 * same builder. Spreads, stories and frames come back as UIDs that feed the next calls: a story
 * goes into a text frame, a table into a story, rows of the table into a column of the frame.
 * Edits go straight to the objects' interfaces or through the host's helpers, except that applying
 * an attribute and typing text run as commands and report failure as false.
 */
#include "host/testing/document_builder.h"

#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/page_items.h"
#include "host/picture_import.h"
#include "host/strands.h"
#include "host/tables.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace host::testing {

DocumentBuilder::DocumentBuilder() : fDataBase(NewDocument()) {}

UID DocumentBuilder::GetSpread(int32 index) const {
    InterfacePtr<ISpreadList> spreads(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
    return spreads->GetNthSpreadUID(index);
}

UID DocumentBuilder::GetPage(int32 index) const {
    InterfacePtr<IPageList> pages(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
    return pages->GetNthPageUID(index);
}

UID DocumentBuilder::GetLayer(int32 spread) const { return GetSpreadLayer(fDataBase, GetSpread(spread)); }

UID DocumentBuilder::AddSpread(int32 pages, PMReal width, PMReal height) {
    return NewSpread(fDataBase, -1, pages, width, height);
}

UID DocumentBuilder::AddStory(std::u16string_view text) { return NewStory(fDataBase, text); }

UID DocumentBuilder::AddTextFrame(UID story, const PMRect& bounds, int32 spread, int32 columns,
                                  PMReal gutter) {
    return NewTextFrame(fDataBase, GetLayer(spread), bounds, story, columns, gutter);
}

// The new frame goes on the layer of spread 0, whichever spread holds the item. The answer is the
// frame's UID, not the item's.
UID DocumentBuilder::AddTextOnPath(UID item, UID story, const PMRect& bounds) {
    const UID frame = NewTextFrame(fDataBase, GetLayer(0), bounds, story);
    AttachTextOnPath(fDataBase, item, frame);
    return frame;
}

UID DocumentBuilder::AddGraphicFrame(const PMRect& bounds, bool withImage, int32 spread) {
    return AddGraphicFrameToLayer(GetLayer(spread), bounds, withImage);
}

// The frame's inner coordinates have their origin at its centre, and the matrix carries them to
// the place asked for. Bounds of left 100, top 50, right 300, bottom 150 give the centre (200,
// 100), the inner box -100, -50, 100, 50 and a translation by (200, 100).
UID DocumentBuilder::AddGraphicFrameToLayer(UID layer, const PMRect& bounds, bool withImage) {
    const PMPoint centre = bounds.GetCenter();
    const PMRect inner{bounds.left - centre.x, bounds.top - centre.y, bounds.right - centre.x,
                       bounds.bottom - centre.y};
    const UID frame =
        NewLayoutNode(fDataBase, layer, kSplineItemBoss, inner, PMMatrix::Translation(centre.x, centre.y));
    // The image is a child of the frame and takes the same inner box, so it fills the frame
    // exactly.
    if (withImage)
        NewLayoutNode(fDataBase, frame, kImageItemBoss, inner);
    return frame;
}

// The group is made under the parent of the first item, and each item is then removed from that
// same parent, so all items must be siblings. An empty list throws std::out_of_range from at(0).
UID DocumentBuilder::AddGroup(const std::vector<UID>& items) {
    InterfacePtr<IHierarchy> first(fDataBase, items.at(0), UseDefaultIID());
    const UID layer = first->GetParentUID();
    const UID group = NewLayoutNode(fDataBase, layer, kGroupItemBoss, {});
    InterfacePtr<IHierarchy> groupHierarchy(fDataBase, group, UseDefaultIID());
    InterfacePtr<IHierarchy> layerHierarchy(fDataBase, layer, UseDefaultIID());
    // Starts inside out, so that the first item's box replaces all four sides and later ones only
    // widen it.
    PMRect bounds{1e9, 1e9, -1e9, -1e9};
    for (UID item : items) {
        // A move takes three steps: out of the old parent's children, into the group's, and the
        // item's own parent UID set to match. The bounds are read after that, with the item
        // already in the group.
        layerHierarchy->RemoveChild(item);
        groupHierarchy->AddChild(item);
        InterfacePtr<IHierarchy>(fDataBase, item, UseDefaultIID())->SetParentUID(group);
        const PMRect b = InnerBoundsInSpread(UIDRef(fDataBase, item));
        bounds = {std::min(bounds.left, b.left), std::min(bounds.top, b.top), std::max(bounds.right, b.right),
                  std::max(bounds.bottom, b.bottom)};
    }
    InterfacePtr<IGeometry>(fDataBase, group, UseDefaultIID())->SetInnerBounds(bounds);
    return group;
}

UID DocumentBuilder::AddTable(UID story, int32 index, int32 rows, int32 cols, int32 headerRows,
                              int32 footerRows) {
    return NewTable(fDataBase, story, index, rows, cols, headerRows, footerRows);
}

void DocumentBuilder::MergeCells(UID table, const GridArea& area) {
    InterfacePtr<ITableModel>(fDataBase, table, UseDefaultIID())->MergeCells(area);
}

// Text is added to what the cell holds, not put in its place. An address inside a merged area
// leads to the area's anchor cell, whose thread receives the text.
void DocumentBuilder::SetCellText(UID table, int32 row, int32 col, std::u16string_view text) {
    InterfacePtr<ITableModel> model(fDataBase, table, UseDefaultIID());
    InterfacePtr<ITextModel> story(model->GetTextModelRef(), UseDefaultIID());
    int32 start = 0, length = 0;
    story->GetThreadRangeByID(model->GetCellThread(model->GetGridID(model->GetCellAnchor({row, col}))),
                              &start, &length);
    // Inserts before the thread's last character, which stays at the end. A thread at 40 of length
    // 1 takes "ab" at 40; its length is then 3, and the next text goes in at 42.
    story->Insert(start + length - 1, text);
}

// Asks for the grid ID of the very cell addressed, without going to the anchor first as
// SetCellText does.
ITextContainer* DocumentBuilder::QueryCellText(UID table, int32 row, int32 col) const {
    InterfacePtr<ITableModel> grid(fDataBase, table, UseDefaultIID());
    return InterfacePtr<ITableText>(fDataBase, table, UseDefaultIID())
        ->QueryCellText(grid->GetGridID({row, col}));
}

UID DocumentBuilder::ShowTableRows(UID table, UID textFrame, int32 firstRow, int32 lastRow) {
    // The host:: is needed: inside the class the plain name finds this method, not the host's
    // function.
    return host::ShowTableRows(fDataBase, table, GetFirstColumn(textFrame), firstRow, lastRow);
}

// Goes from the frame's graphic data to the text frame object it names, whose first child is the
// column.
UID DocumentBuilder::GetFirstColumn(UID textFrame) const {
    InterfacePtr<IGraphicFrameData> frame(fDataBase, textFrame, UseDefaultIID());
    InterfacePtr<IHierarchy> columns(fDataBase, frame->GetTextFrameUID(), UseDefaultIID());
    return columns->GetChildUID(0);
}

void DocumentBuilder::SetMatrix(UID item, const PMMatrix& matrix) {
    InterfacePtr<ITransform>(fDataBase, item, UseDefaultIID())->SetInnerToParentMatrix(matrix);
}

// The picture keeps its own size from (0, 0), whatever the frame's size; the matrix puts its top
// left corner on that of the frame's inner box.
UID DocumentBuilder::AddPicture(UID frame, PMReal width, PMReal height) {
    const PMRect inner = InterfacePtr<IGeometry>(fDataBase, frame, UseDefaultIID())->GetInnerBounds();
    const UID image = NewLayoutNode(fDataBase, frame, kImageItemBoss, {0, 0, width, height},
                                    PMMatrix::Translation(inner.left, inner.top));
    InterfacePtr<IImageContent>(fDataBase, image, UseDefaultIID())
        ->SetPicture(PictureKind::kPNG, {0, 0, width, height});
    return image;
}

// The line's origin is its midpoint. From (10, 20) to (110, 60) the translation is (60, 40), and
// the ends are stored as (-50, -20) and (50, 20).
UID DocumentBuilder::AddLine(const PMPoint& start, const PMPoint& end, int32 spread) {
    const PMPoint centre{(start.x + end.x) / 2, (start.y + end.y) / 2};
    const UID line = NewLayoutNode(fDataBase, GetLayer(spread), kSplineItemBoss, {},
                                   PMMatrix::Translation(centre.x, centre.y));
    InterfacePtr<IPathGeometry>(fDataBase, line, UseDefaultIID())
        ->SetShape(IPathGeometry::kLine, {start.x - centre.x, start.y - centre.y},
                   {end.x - centre.x, end.y - centre.y});
    return line;
}

void DocumentBuilder::MakeOval(UID frame) {
    InterfacePtr<IPathGeometry>(fDataBase, frame, UseDefaultIID())->SetShape(IPathGeometry::kOval);
}

void DocumentBuilder::SetItemFlag(UID item, uint32 flag, bool on) {
    InterfacePtr<IItemFlags>(fDataBase, item, UseDefaultIID())
        ->Set(static_cast<IItemFlags::Flag>(flag), on ? kTrue : kFalse);
}

UID DocumentBuilder::AddInlineFrame(UID story, int32 index, PMReal width, PMReal height) {
    return NewInlineFrame(fDataBase, story, index, width, height);
}

// The content class is set on the anchor, so any address within a merged area reaches the same
// cell.
void DocumentBuilder::SetCellContent(UID table, int32 row, int32 col, ClassID content) {
    InterfacePtr<ITableModel> model(fDataBase, table, UseDefaultIID());
    model->SetCellContentClass(model->GetCellAnchor({row, col}), content);
}

// Callers give an end, the command takes a length: 5 to 9 becomes start 5, length 4. False when
// the utility or the command cannot be had, or when processing fails.
bool DocumentBuilder::ApplyCharacterAttribute(UID story, int32 start, int32 end,
                                              const IPMUnknown* attribute) {
    InterfacePtr<ITextModel> model(fDataBase, story, UseDefaultIID());
    InterfacePtr<ITextAttributeUtils> utils = UtilsBoss::QueryUtils<ITextAttributeUtils>();
    InterfacePtr<ICommand> cmd(utils ? utils->BuildApplyTextAttrCmd(model.get(), start, end - start,
                                                                    attribute, host::kCharAttrStrandBoss)
                                     : nullptr);
    return cmd && CmdUtils::ProcessCommand(cmd.get()) == kSuccess;
}

// Unlike SetCellText, which inserts into the model directly, this runs the story's insert command.
// False when the story offers no commands, none is made, or processing fails.
bool DocumentBuilder::TypeText(UID story, int32 index, std::u16string_view text) {
    InterfacePtr<ITextModelCmds> cmds(fDataBase, story, UseDefaultIID());
    InterfacePtr<ICommand> cmd(
        cmds ? cmds->InsertCmd(index, boost::shared_ptr<WideString>(new WideString(text)), 0) : nullptr);
    return cmd && CmdUtils::ProcessCommand(cmd.get()) == kSuccess;
}

}  // namespace host::testing
