// Prototype tables: the rows a run repeats, and the copy of an inline table kept in a scratch
// story.

#include "host/layout.h"
#include "host/tables.h"
#include "host/text_container.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"
#include "language/text_remover.h"
#include "language/xpage_item.h"
#include "language/xstory.h"
#include "xpage_item_commands.h"

namespace {

// kUnknown stands for an address that resolves to no cell. GetPrototypeRowRange treats it like
// kFilled, so a row is dropped when all its cells are known to be empty.
enum class CellState { kEmpty, kFilled, kUnknown };

// A cell is empty when it has no content, or text of fewer than two characters (its closing
// paragraph end alone), or a graphic content object that holds nothing.
CellState StateOfCell(const UIDRef& tableRef, const ITableModel* table, const GridAddress& at) {
    // The state is read at the anchor, so addresses that share an anchor share one answer.
    const GridAddress anchor = table->GetCellAnchor(at);
    const GridID cell = anchor == kBadGridAddress ? kInvalidGridID : table->GetGridID(anchor);
    if (cell == kInvalidGridID)
        return CellState::kUnknown;
    const ClassID content = table->GetCellContentClass(anchor);
    if (content == host::kTextCellContentBoss) {
        InterfacePtr<ITableText> text(tableRef, UseDefaultIID());
        InterfacePtr<ITextContainer> container(text ? text->QueryCellText(cell) : nullptr);
        int32 start = 0;
        return container && container->GetTextRange(&start) >= 2 ? CellState::kFilled : CellState::kEmpty;
    }
    if (content == ClassID{})
        return CellState::kEmpty;
    InterfacePtr<IHierarchy> holder(tableRef.GetDataBase(), table->GetCellContentUID(anchor),
                                    UseDefaultIID());
    return holder && holder->GetChildCount() > 0 ? CellState::kFilled : CellState::kEmpty;
}

// Puts first in the low 32 bits and count in the high 32, so rows 0 and 4 give 0x400000000. The
// cast through uint32 keeps a negative first from spreading its sign bits into the count.
int64 PackRows(int32 first, int32 count) {
    return static_cast<int64>(static_cast<uint32>(first)) | (static_cast<int64>(count) << 32);
}

}  // namespace

// Leaves out the last row when all its cells are empty: four rows with an empty last one give
// first 0, count 3. A single row is kept unexamined, and a reference without a table model gives a
// count of 0.
int64 XPageItem::GetPrototypeRowRange(const K2ZqPageItemRef& tableRef) {
    InterfacePtr<ITableModel> table(tableRef.GetRef(), UseDefaultIID());
    const int32 rows = table ? table->GetRowCount() : 0;
    if (rows < 2)
        return PackRows(0, rows);
    for (int32 col = table->GetColumnCount() - 1; col >= 0; --col) {
        if (StateOfCell(tableRef.GetRef(), table.get(), {rows - 1, col}) != CellState::kEmpty)
            return PackRows(0, rows);
    }
    return PackRows(0, rows - 1);
}

bool XTableModel::MakePrototypeCopy(TablePrototypeCopy* copy, const K2ZqPageItemRef& table) {
    IDataBase* db = table.GetDataBase();
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    if (!copy || !db || !utils || !InterfacePtr<ITableModel>(table.GetRef(), UseDefaultIID()))
        return false;
    const UID story = utils->CreateScratchStory(db);
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    const UIDRef made = model ? CreateTableLike(model.get(), 0, table.GetRef()) : UIDRef();
    // The record is filled in before the result is checked, because DeletePrototypeCopy finds the
    // scratch story through it when the table could not be made.
    copy->db = db;
    copy->scratchStory = story;
    if (made.GetUID() == kInvalidUID) {
        DeletePrototypeCopy(copy);
        return false;
    }
    // Removes the text that came over with the cells, so the prototype starts out with empty ones.
    RemoveTableText(made);
    copy->table = XTableModel(table.GetDocument(), made.GetUID());
    return true;
}

// Resets the record after the delete, so a second call finds kInvalidUID and issues no command.
void XTableModel::DeletePrototypeCopy(TablePrototypeCopy* copy) {
    if (!copy)
        return;
    InterfacePtr<IItemCommands> commands(copy->db, copy->scratchStory, UseDefaultIID());
    if (copy->scratchStory != kInvalidUID && commands) {
        InterfacePtr<ICommand> remove(commands->GetDeleteCmd(kTrue));
        ProcessClearingError(remove.get());
    }
    copy->db = nullptr;
    copy->scratchStory = kInvalidUID;
    copy->table = XTableModel();
}
