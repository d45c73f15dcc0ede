// Operations on whole tables: counts, the same-shape test, appending the rows of another table
// with their cells and row attributes, and deleting body rows.

#include "docmodel/page_item.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/table_rows.h"

namespace {

// A failed host call's code, with the host's global error cleared.
ErrorCode Cleared(ErrorCode status) {
    if (status != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return status;
}

// The attributes of one run of source rows, with every class of `reference` that the run lacks
// at its default, so the target's own row formatting does not carry over.
RowAttributeList RunAttributes(const RowAttributeList& run, const RowAttributeList& reference) {
    RowAttributeList list = run;
    for (auto attribute = reference.rbegin(); attribute != reference.rend(); ++attribute) {
        if (HasRowAttribute(list, attribute->cls))
            continue;
        InterfacePtr<IRowAttrValue> value(
            static_cast<IRowAttrValue*>(CreateObject(attribute->cls, PMIID{IRowAttrValue::kDefaultIID})));
        if (value)
            ApplyRowAttribute(list, {attribute->cls, value->GetValue()});
    }
    return list;
}

}  // namespace

ITableModel* ZqTableModel::QueryTable() const {
    if (!GetDocument() || GetUID() == kInvalidUID)
        return nullptr;
    // The reference is handed over to the caller, who must release it; the callers here do so by
    // wrapping it in an InterfacePtr.
    return InterfacePtr<ITableModel>(GetRef(), UseDefaultIID()).forget();
}

int32 ZqTableModel::GetRowCount() const {
    InterfacePtr<ITableModel> table(QueryTable());
    return table ? table->GetTotalRows().count : 0;
}

int32 ZqTableModel::GetColumnCount() const {
    InterfacePtr<ITableModel> table(QueryTable());
    return table ? table->GetTotalCols().count : 0;
}

bool ZqTableModel::HasSameColumnCount(const ZqTableModel& other) const {
    InterfacePtr<ITableModel> table(QueryTable());
    InterfacePtr<ITableModel> otherTable(other.QueryTable());
    // False when either table cannot be reached, so two missing tables do not count as alike.
    return table && otherTable && table->GetTotalCols().count == otherTable->GetTotalCols().count;
}

// On entry rows names the source rows to copy, where null or a count of 0 means the whole table;
// on return it names the new rows in this table. The answer is 0 on success, 1 when an interface
// is lacking, otherwise the host's error code.
int32 ZqTableModel::AppendRowsFrom(const ZqTableModel& source, RowRange* rows) const {
    InterfacePtr<ITableModel> target(QueryTable());
    InterfacePtr<ITableModel> from(source.QueryTable());
    InterfacePtr<ITableCommands> commands(GetRef(), UseDefaultIID());
    if (!target || !from || !commands)
        return 1;
    // The kinds of row in the source table choose the place. For a target with 1 header, 5 body
    // and 1 footer row, p is 1 when the source has header rows, 6 when it has body rows but no
    // header, and 7 otherwise.
    int32 p = target->GetTotalRows().count;
    if (from->GetHeaderRows().count > 0)
        p = target->GetHeaderRows().count;
    else if (from->GetBodyRows().count > 0)
        p = target->GetHeaderRows().count + target->GetBodyRows().count;
    // Taken by value, because *rows is overwritten with the target range before the source range
    // is last used.
    RowRange copied = rows ? *rows : RowRange{};
    if (copied.count == 0) {
        const GridArea all = from->GetTotalArea();
        copied = {all.topRow, all.bottomRow - all.topRow};
    }
    const int32 n = copied.count;
    // Row p - 1 is the row above the gap; with p at 0 there is none, so the rows go in before row
    // 0.
    const ErrorCode inserted = p > 0 ? commands->InsertRows(p - 1, n, ITableCommands::kAfter, 0)
                                     : commands->InsertRows(0, n, ITableCommands::kBefore, 2);
    if (inserted != kSuccess)
        return Cleared(inserted);
    if (rows)
        *rows = {p, n};

    InterfacePtr<ICommand> copy(CmdUtils::CreateCommand(host::kCopyRowsCmdBoss));
    // Stands as the answer when the copy command cannot be created, and so leads to the removal of
    // the inserted rows below.
    ErrorCode status = 259;
    if (copy) {
        copy->SetItemList(UIDList(GetRef()));
        InterfacePtr<ICopyRowsCmdData>(copy.get(), UseDefaultIID())
            ->Set(source.GetRef(), copied, {p, 0}, UIDList(GetDataBase()), 24);
        status = Cleared(CmdUtils::ProcessCommand(copy.get()));
    }
    if (status != kSuccess) {
        // The table goes back to what it was.
        Cleared(commands->DeleteRows({p, n}));
        return status;
    }

    InterfacePtr<IRowAttributes> targetRows(GetRef(), UseDefaultIID());
    InterfacePtr<IRowAttributes> sourceRows(source.GetRef(), UseDefaultIID());
    // The cells are already copied, so missing row attributes do not make the call fail.
    if (!targetRows || !sourceRows)
        return 0;
    RowAttributeList reference;
    targetRows->GetRowAttributes(p, &reference);
    const int32 end = copied.start + n;
    for (int32 row = copied.start; row < end;) {
        RowAttributeList run;
        // The run length is raised to at least 1 so the loop advances, and cut at the end of the
        // copied range. With copied {2, 4} and p = 6, a run of 5 found at row 4 is cut to 2 and
        // applied to target rows 8 and 9.
        const int32 length = std::min(std::max(sourceRows->GetRowAttributes(row, &run), 1), end - row);
        const RowAttributeList list = RunAttributes(run, reference);
        if (!list.empty())
            Cleared(commands->ApplyRowOverrides({p + row - copied.start, length}, list));
        row += length;
    }
    return 0;
}

int32 ZqTableModel::DeleteRows(const RowRange& rows) const {
    if (rows.count == 0)
        return 0;
    InterfacePtr<ITableModel> table(QueryTable());
    InterfacePtr<ITableCommands> commands(GetRef(), UseDefaultIID());
    if (rows.count < 0 || !table || !commands)
        return 1;
    const RowRange body = table->GetBodyRows();
    // Only rows that lie wholly in the body can go; a range that touches a header or footer row is
    // refused.
    if (rows.start < body.start || rows.start + rows.count > body.start + body.count)
        return 1;
    // Header or footer rows may not be left without a body. With body {1, 5} and one header row,
    // deleting {1, 4} passes and {1, 5} is refused.
    if (rows.count >= body.count && (table->GetHeaderRows().count > 0 || table->GetFooterRows().count > 0))
        return 1;
    return Cleared(commands->DeleteRows(rows));
}
