// Row edits of tables through host commands: insert, delete, apply row attributes and copy
// rows from another table; the row attributes and their value objects.

#include "host/table_rows.h"

#include <algorithm>
#include <string>

#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/label_records.h"
#include "host/object_model.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

// Data of the host's own row commands: the rows and, for applying, the attributes.
class IRowEditCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(501) };
    // Must be called before the command is processed. Inserting and deleting pass an empty
    // attribute list.
    virtual void Set(const RowRange& rows, const RowAttributeList& attributes) = 0;
    virtual RowRange GetRows() const = 0;
    // Refers to the stored list, so it is good only while the data object lives and until the next
    // Set.
    virtual const RowAttributeList& GetAttributes() const = 0;
};

namespace host {
namespace {

class RowEditCmdData final : public CPMUnknown<IRowEditCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const RowRange& rows, const RowAttributeList& attributes) override {
        fRows = rows;
        fAttributes = attributes;
    }
    RowRange GetRows() const override { return fRows; }
    const RowAttributeList& GetAttributes() const override { return fAttributes; }

private:
    RowRange fRows;
    RowAttributeList fAttributes;
};

// Base of the row commands: the table is the first item of the list.
class RowCommand : public Command {
public:
    using Command::Command;

protected:
    // Null when the list is empty or its first item is no table; each Do tests for this before
    // using it.
    InterfacePtr<ITableModel> Table() const {
        const UIDList& items = GetItemList();
        return items.IsEmpty() ? InterfacePtr<ITableModel>()
                               : InterfacePtr<ITableModel>(items.GetRef(0), UseDefaultIID());
    }
    // Does not test for null, so a class whose command derives from RowCommand must also bind
    // IRowEditCmdData.
    RowRange Rows() const { return InterfacePtr<IRowEditCmdData>(this, UseDefaultIID())->GetRows(); }
    // Only sets the global error code and does not end the command; a caller with work left must
    // return by itself.
    static void Fail() { ErrorUtils::PMSetGlobalErrorCode(kFailure); }
    std::string Describe() const override {
        const RowRange rows = Rows();
        return "rows=(" + std::to_string(rows.start) + "," + std::to_string(rows.count) + ")";
    }
};

class InsertRowsCmd final : public RowCommand {
public:
    using RowCommand::RowCommand;

protected:
    void Do() override {
        InterfacePtr<ITableModel> table = Table();
        // The range is not checked here: the model judges it, and its refusal becomes the
        // command's failure.
        if (!table || !table->InsertRowsAt(Rows().start, Rows().count))
            Fail();
    }
};

class DeleteRowsCmd final : public RowCommand {
public:
    using RowCommand::RowCommand;

protected:
    void Do() override {
        InterfacePtr<ITableModel> table = Table();
        // As with inserting, a range the model refuses fails the command.
        if (!table || !table->DeleteRowsAt(Rows()))
            Fail();
    }
};

class ApplyRowAttributesCmd final : public RowCommand {
public:
    using RowCommand::RowCommand;

protected:
    void Do() override {
        InterfacePtr<ITableModel> table = Table();
        const RowRange rows = Rows();
        // The whole range is checked before the first write, so a bad one changes no row. In a
        // table of 4 rows, start 2 with count 2 passes and count 3 fails. A count of 0 passes and
        // does nothing.
        if (!table || rows.start < 0 || rows.count < 0 ||
            rows.start + rows.count > table->GetTotalRows().count) {
            Fail();
            return;
        }
        const RowAttributeList& attributes =
            InterfacePtr<IRowEditCmdData>(this, UseDefaultIID())->GetAttributes();
        for (int32 row = rows.start; row < rows.start + rows.count; ++row) {
            // Starts from the row's present list, not from an empty one, then writes the result
            // back, since only the copy was edited.
            RowAttributeList list = table->GetRowAttributeList(row);
            for (const RowAttribute& attribute : attributes)
                ApplyRowAttribute(list, attribute);
            table->SetRowAttributeList(row, list);
        }
    }
};

// Sits on the table model and turns row calls into commands on that table. Cell attributes take
// another path: they go straight to ApplyCellAttributes without a command made here.
class TableCommands final : public CPMUnknown<ITableCommands> {
public:
    using CPMUnknown::CPMUnknown;
    // Rows are inserted before the resolved index, so placing them after row 1 becomes an
    // insertion at 2. Any position other than kAfter uses the row as given.
    ErrorCode InsertRows(int32 row, int32 count, Position where, int32) override {
        return Run(kInsertRowsCmdBoss, {where == kAfter ? row + 1 : row, count}, {});
    }
    ErrorCode DeleteRows(const RowRange& rows) override { return Run(kDeleteRowsCmdBoss, rows, {}); }
    ErrorCode ApplyRowOverrides(const RowRange& rows, const RowAttributeList& attributes) override {
        return Run(kApplyRowAttributesCmdBoss, rows, attributes);
    }
    ErrorCode ApplyCellOverrides(const GridArea& area, const AttributeBossList& attributes) override {
        return ApplyCellAttributes(UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()), area, attributes);
    }

private:
    // The table and the data must both be set before processing, because Do reads the first from
    // the item list and the second from the data interface.
    ErrorCode Run(ClassID cls, const RowRange& rows, const RowAttributeList& attributes) const {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        if (!cmd)
            return kFailure;
        cmd->SetItemList(UIDList(GetBoss()->GetDataBase(), GetBoss()->GetUID()));
        // Used without a null test: each class passed to Run has to bind IRowEditCmdData, as the
        // three used above do.
        InterfacePtr<IRowEditCmdData>(cmd.get(), UseDefaultIID())->Set(rows, attributes);
        return CmdUtils::ProcessCommand(cmd.get());
    }
};

class RowAttributes final : public CPMUnknown<IRowAttributes> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns how many rows, from this one on, share the same attribute list, so a caller can step
    // through the table run by run. With lists X, X, Y, row 0 gives 2, row 1 gives 1 as it does
    // not look back, and row 2 gives 1. The attributes pointer must not be null.
    int32 GetRowAttributes(int32 row, RowAttributeList* attributes) const override {
        InterfacePtr<ITableModel> table(this, UseDefaultIID());
        const int32 rows = table ? table->GetTotalRows().count : 0;
        // Cleared before the range check, so a row out of range yields 0 with an empty list and no
        // leftovers from an earlier call.
        attributes->clear();
        if (row < 0 || row >= rows)
            return 0;
        *attributes = table->GetRowAttributeList(row);
        int32 run = 1;
        while (row + run < rows && table->GetRowAttributeList(row + run) == *attributes)
            ++run;
        return run;
    }
    IPMUnknown* QueryCellAttribute(const GridArea& area, ClassID cls, PMIID iid) const override {
        // The qualification is needed: inside the class the plain name finds this member, which
        // hides the namespace's function.
        return host::QueryCellAttribute(UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()), area, cls,
                                        iid);
    }
};

// Reports a fixed default for its attribute class, not the height of some row; a row's own value
// is kept in its RowAttributeList.
template <int32 kDefault>
class RowAttrValue final : public CPMUnknown<IRowAttrValue> {
public:
    using CPMUnknown::CPMUnknown;
    double GetValue() const override { return kDefault; }
};

class CopyRowsCmdData final : public CPMUnknown<ICopyRowsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // Which values matter depends on the options: copying rows reads the range and the target
    // address, copying formatting reads the items instead. The source serves both.
    void Set(const UIDRef& source, const RowRange& rows, const GridAddress& target, const UIDList& items,
             int32 options) override {
        fSource = source;
        fRows = rows;
        fTarget = target;
        fItems = items;
        fOptions = options;
    }
    UIDRef GetSource() const override { return fSource; }
    RowRange GetRows() const override { return fRows; }
    GridAddress GetTarget() const override { return fTarget; }
    const UIDList& GetItems() const override { return fItems; }
    int32 GetOptions() const override { return fOptions; }

private:
    UIDRef fSource;
    RowRange fRows;
    GridAddress fTarget;
    UIDList fItems;
    int32 fOptions = 0;
};

// The text of a cell without its closing CR.
std::u16string CellText(const ITableModel* table, const GridAddress& anchor) {
    // The way to a cell's text leads from its anchor to the grid ID, from there to the text
    // thread, and on to the range in the story. If the lookup fails the result is empty, just as
    // for an empty cell.
    InterfacePtr<ITextModel> text(table->GetTextModelRef(), UseDefaultIID());
    int32 start = 0, length = 0;
    if (!text || !text->GetThreadRangeByID(table->GetCellThread(table->GetGridID(anchor)), &start, &length))
        return {};
    // The range counts the closing CR: a cell holding "ab" has length 3, and 2 characters are
    // read.
    return text->GetText(start, length - 1);
}

void SetCellText(const ITableModel* table, const GridAddress& anchor, const std::u16string& content) {
    InterfacePtr<ITextModel> text(table->GetTextModelRef(), UseDefaultIID());
    int32 start = 0, length = 0;
    if (!text || !text->GetThreadRangeByID(table->GetCellThread(table->GetGridID(anchor)), &start, &length))
        return;
    // A length of 1 is the closing CR alone, with nothing to delete. The CR is kept in either
    // case, so the cell's thread does not run empty.
    if (length > 1)
        text->Delete(start, length - 1);
    // The start is still right after the deletion, which removed only text from there on.
    text->Insert(start, content);
}

class CopyRowsCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ICopyRowsCmdData> data(this, UseDefaultIID());
        // Compared as a whole, not bit by bit: any other value, even one containing these options,
        // copies rows.
        if (data->GetOptions() == kCopyTableFormattingOptions) {
            CopyFormatting(data.get());
            return;
        }
        const RowRange rows = data->GetRows();
        const GridAddress to = data->GetTarget();
        InterfacePtr<ITableModel> source(data->GetSource(), UseDefaultIID());
        InterfacePtr<ITableModel> target(GetItemList().IsEmpty() ? kInvalidUIDRef : GetItemList().GetRef(0),
                                         UseDefaultIID());
        // Checked before the first write. The rows must all fit into the target, but of the
        // columns only the first has to: with 4 source columns, a target of 3 and a start at
        // column 1, source columns 0 and 1 are copied and the others dropped.
        if (!source || !target || rows.start < 0 || rows.count < 0 ||
            rows.start + rows.count > source->GetTotalRows().count || to.row < 0 || to.col < 0 ||
            to.row + rows.count > target->GetTotalRows().count || to.col >= target->GetTotalCols().count) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // Bottom and right are exclusive here, as the sums show. This area cuts merged cells down
        // to the copied rows.
        const GridArea copied{rows.start, 0, rows.start + rows.count, source->GetTotalCols().count};
        const int32 targetCols = target->GetTotalCols().count;
        for (int32 r = rows.start; r < rows.start + rows.count; ++r) {
            for (int32 c = 0; c < copied.rightCol; ++c) {
                const GridAddress anchor = source->GetCellAnchor({r, c});
                const GridArea area = source->GetCellArea(anchor).Intersect(copied);
                // A merged cell turns up at each grid position it covers but must be copied once,
                // at the top left of its clipped area. If it spans rows 0 to 2 and rows 1 and 2
                // are copied, row 1 does the work and row 2 is skipped, with the text still read
                // from the anchor in row 0.
                if (area.topRow != r || area.leftCol != c || to.col + c >= targetCols)
                    continue;
                // Moves the address by the distance between the two ranges: with rows from 2 and a
                // target row of 5, source row 3 lands in row 6.
                const GridAddress at{to.row + r - rows.start, to.col + c};
                // Merging comes before the anchor lookup and the text, so that both apply to the
                // merged cell. Only the right edge needs clipping; the bottom fits because the row
                // count was checked above.
                if (area.bottomRow - area.topRow > 1 || area.rightCol - area.leftCol > 1)
                    target->MergeCells({at.row, at.col, at.row + area.bottomRow - area.topRow,
                                        std::min(targetCols, at.col + area.rightCol - area.leftCol)});
                // Looked up again because the target position may lie inside a merged cell, whose
                // text hangs on its anchor.
                const GridAddress targetAnchor = target->GetCellAnchor(at);
                SetCellText(target.get(), targetAnchor, CellText(source.get(), anchor));
                target->CopyCellContent(targetAnchor, source.get(), anchor);
            }
        }
    }

private:
    // Copies row attribute lists only, no text and no cells. The target is the first of the data's
    // items or, if there are none, the first of the command's own list.
    void CopyFormatting(const ICopyRowsCmdData* data) {
        const UIDList& items = data->GetItems().IsEmpty() ? GetItemList() : data->GetItems();
        InterfacePtr<ITableModel> source(data->GetSource(), UseDefaultIID());
        InterfacePtr<ITableModel> target(items.IsEmpty() ? kInvalidUIDRef : items.GetRef(0), UseDefaultIID());
        if (!source || !target) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // Only rows both tables have are touched: with 3 source rows and 5 in the target, rows 0
        // to 2 are overwritten and rows 3 and 4 keep their attributes.
        const int32 rows = std::min(source->GetRowCount(), target->GetRowCount());
        for (int32 row = 0; row < rows; ++row)
            target->SetRowAttributeList(row, source->GetRowAttributeList(row));
    }
};

}  // namespace

void RegisterTableRowClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kTableCommandsImpl, &MakeImplementation<TableCommands>},
        {kRowAttributesImpl, &MakeImplementation<RowAttributes>},
        {kRowEditCmdDataImpl, &MakeImplementation<RowEditCmdData>},
        {kInsertRowsCmdImpl, &MakeImplementation<InsertRowsCmd>},
        {kDeleteRowsCmdImpl, &MakeImplementation<DeleteRowsCmd>},
        {kApplyRowAttributesCmdImpl, &MakeImplementation<ApplyRowAttributesCmd>},
        {kCopyRowsCmdImpl, &MakeImplementation<CopyRowsCmd>},
        {kCopyRowsCmdDataImpl, &MakeImplementation<CopyRowsCmdData>},
        {kRowMinHeightValueImpl, &MakeImplementation<RowAttrValue<3>>},
        {kRowFixedHeightValueImpl, &MakeImplementation<RowAttrValue<0>>},
    };
    const PMIID command{ICommand::kDefaultIID};
    const PMIID rowData{IRowEditCmdData::kDefaultIID};
    const PMIID value{IRowAttrValue::kDefaultIID};
    // A new command derived from RowCommand needs the rowData binding here, or Rows would use a
    // null pointer. Copying rows has its own data interface and does not go through that base.
    static const ClassDescription kClasses[] = {
        {kInsertRowsCmdBoss, ClassID{}, {{command, kInsertRowsCmdImpl}, {rowData, kRowEditCmdDataImpl}}},
        {kDeleteRowsCmdBoss, ClassID{}, {{command, kDeleteRowsCmdImpl}, {rowData, kRowEditCmdDataImpl}}},
        {kApplyRowAttributesCmdBoss,
         ClassID{},
         {{command, kApplyRowAttributesCmdImpl}, {rowData, kRowEditCmdDataImpl}}},
        {kCopyRowsCmdBoss,
         ClassID{},
         {{command, kCopyRowsCmdImpl}, {PMIID{ICopyRowsCmdData::kDefaultIID}, kCopyRowsCmdDataImpl}}},
        {kRowMinHeightAttrBoss, ClassID{}, {{value, kRowMinHeightValueImpl}}},
        {kRowFixedHeightAttrBoss, ClassID{}, {{value, kRowFixedHeightValueImpl}}},
    };
    // Added to the table model's class, so that GetBoss gives the table itself and ITableModel can
    // be queried from these objects.
    static const AddIn kAddIns[] = {
        {kTableModelBoss,
         {{PMIID{ITableCommands::kDefaultIID}, kTableCommandsImpl},
          {PMIID{IRowAttributes::kDefaultIID}, kRowAttributesImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
