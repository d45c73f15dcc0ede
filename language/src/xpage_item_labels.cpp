// Label records of the language's page items: a table cell's is its cell attribute, any other
// item's its own record.

#include "host/label_records.h"
#include "host/object_model.h"
#include "host/table_rows.h"
#include "language/xpage_item.h"
#include "xpage_item_commands.h"

namespace {

// The area of the cell a cell reference names; empty when the table does not know it.
GridArea CellArea(const ITableModel* table, GridID cell) {
    // A missing table gives the bad address too, so the test below also keeps the null table from
    // being used.
    const GridAddress anchor = table ? table->GetCellAnchorByID(cell) : kBadGridAddress;
    return anchor == kBadGridAddress ? GridArea{} : table->GetCellArea(anchor);
}

}  // namespace

// The record is written only on success; with false it keeps what the caller had in it.
bool XPageItem::GetLabel(LabelRecord* record) const {
    if (!GetDocument() || GetUID() == kInvalidUID || !record)
        return false;
    InterfacePtr<ITextAttrLabel> label;
    if (IsTableCell()) {
        InterfacePtr<ITableModel> table(QueryCellTableModel());
        InterfacePtr<IRowAttributes> cells(table.get(), UseDefaultIID());
        const GridArea area = CellArea(table.get(), GetGridID());
        if (!cells || area.IsEmpty())
            return false;
        // A cell has no UID of its own to query, so its label is asked from the table's cell
        // attributes by area; any other item answers through its own reference.
        label = InterfacePtr<ITextAttrLabel>(static_cast<ITextAttrLabel*>(
            cells->QueryCellAttribute(area, host::kCellAttrLabelBoss, PMIID{ITextAttrLabel::kDefaultIID})));
    } else {
        label = InterfacePtr<ITextAttrLabel>(GetRef(), UseDefaultIID());
    }
    if (!label)
        return false;
    *record = label->Get();
    return true;
}

// Answers kSuccess or the failing status, with the host's error code cleared for commands that
// were refused. Both branches fill a label object first and then apply it: an attribute for a
// cell, a command's data for any other item.
int32 XPageItem::SetLabel(const LabelRecord& record) const {
    if (IsTableCell()) {
        InterfacePtr<ITableModel> table(QueryCellTableModel());
        InterfacePtr<ITableCommands> commands(table.get(), UseDefaultIID());
        InterfacePtr<ITextAttrLabel> label(static_cast<ITextAttrLabel*>(
            CreateObject(host::kCellAttrLabelBoss, PMIID{ITextAttrLabel::kDefaultIID})));
        if (!commands || !label)
            return kFailure;
        // The attribute must hold the record before it joins the list that is applied to the
        // cell's area.
        label->Set(record);
        AttributeBossList attributes;
        attributes.ApplyAttribute(label.get());
        const ErrorCode status = commands->ApplyCellOverrides(CellArea(table.get(), GetGridID()), attributes);
        // ApplyCellOverrides is called directly, not through ProcessClearingError, so its error is
        // cleared here.
        if (status != kSuccess)
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return status;
    }
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kSetItemLabelCmdBoss));
    InterfacePtr<ITextAttrLabel> data(cmd.get(), UseDefaultIID());
    if (!data)
        return kFailure;
    // The record travels in the command's data interface, while the item list says which item
    // receives it.
    data->Set(record);
    cmd->SetItemList(UIDList(GetRef()));
    return ProcessClearingError(cmd.get());
}
