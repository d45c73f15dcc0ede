// The story wrapper's tables, masters and observers.

#include "docmodel/command_runner.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/selection.h"
#include "host/subject.h"
#include "host/table_creation.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "host/text_focus.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "language/xstory.h"

namespace {

// The characters a table takes in its story's text, and where its anchor lies; false without
// its anchor.
bool GetTableText(const ZqTableModel& table, int32* anchor, int32* length) {
    // On false neither output is written. Callers that measure a second time use this: they preset
    // the new length to the old one, so a failed reading counts as no change.
    InterfacePtr<ITableAnchor> text(table.GetRef(), UseDefaultIID());
    if (!text || text->GetAnchorIndex() < 0)
        return false;
    *anchor = text->GetAnchorIndex();
    *length = text->GetTextLength();
    return true;
}

// An object without a subject interface is passed over.
void Suspend(const IPMUnknown* object, bool suspend) {
    if (InterfacePtr<ISubject> subject(object, UseDefaultIID()); subject)
        subject->SuspendObservers(suspend ? kTrue : kFalse);
}

}  // namespace

// Works in two commands: the first makes a table with the source's row, column, header and footer
// counts, the second copies formatting onto it. The index counts in the whole text model, not from
// the story's start. An empty reference means that no table was made.
UIDRef CreateTableLike(ITextModel* model, int32 index, const UIDRef& source) {
    InterfacePtr<ITableModel> table(source, UseDefaultIID());
    InterfacePtr<ITableGeometry> geometry(source, UseDefaultIID());
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(host::kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> data(create.get(), UseDefaultIID());
    if (!model || !table || !geometry || !data)
        return UIDRef();
    const UIDRef story = model->GetStoryRef();
    data->Set(story.GetDataBase(), story.GetUID(), index, table->GetRowCount(), table->GetColumnCount(),
              table->GetHeaderRowCount(), table->GetFooterRowCount(), geometry->GetRowHeights(0, 1),
              geometry->GetColumnWidths(0, 1), ClassID{});
    if (InterfacePtr<IUIDData> target(create.get(), UseDefaultIID()); target)
        target->Set(UIDRef());
    if (ZqRunCommand(create.get(), ZqOnFailure::kClearError) != kSuccess || create->GetItemList().IsEmpty())
        return UIDRef();
    // Taken before the formatting command runs. That command's result is not looked at: a table
    // whose formatting failed is still answered.
    const UIDRef made = create->GetItemList().GetRef(0);

    InterfacePtr<ICommand> format(CmdUtils::CreateCommand(host::kCopyRowsCmdBoss));
    if (InterfacePtr<ICopyRowsCmdData> formatData(format.get(), UseDefaultIID()); formatData) {
        formatData->Set(source, RowRange{}, GridAddress{}, UIDList(made), kCopyTableFormattingOptions);
        ZqRunCommand(format.get(), ZqOnFailure::kClearError);
    }
    return made;
}

ZqTableModel CreateTableAtStory(XStory* story, const ZqTableModel& source) {
    // The insertion point counts from the story's start, the host's index from the model's. With a
    // thread start of 100 and an insertion point of 5, the table goes in at 105 while the story is
    // told of position 5.
    const int32 at = story->GetRange().start;
    const UIDRef made = CreateTableLike(story->GetTextModel(), story->GetThreadStart() + at, source.GetRef());
    if (made.GetUID() == kInvalidUID)
        return ZqTableModel();
    ZqTableModel table(story->ZqBaseStory::GetDocument(), made.GetUID());
    int32 anchor = 0, length = 0;
    // The host command put the table's characters into the model without passing through the
    // story, so the story has to be told how many came in and where.
    if (GetTableText(table, &anchor, &length))
        story->OnInsertDelete(at, length);
    return table;
}

// Appends rows of the source to the table and answers the same table, or an empty one when it has
// no anchor or the rows were refused. The rows added are reported through the last argument.
ZqTableModel ExtendTableAtStory(XStory* story, const ZqTableModel& table, const ZqTableModel& source,
                                RowRange* rows) {
    int32 anchor = 0, oldLength = 0;
    if (!GetTableText(table, &anchor, &oldLength) || table.AppendRowsFrom(source, rows) != 0)
        return ZqTableModel();
    int32 newLength = oldLength;
    GetTableText(table, &anchor, &newLength);
    // The growth is reported at the old end of the table's text. With a thread start of 100, an
    // anchor at 120 and a length going from 30 to 42, that is position 50 and a change of 12.
    story->OnInsertDelete(anchor + oldLength - story->GetThreadStart(), newLength - oldLength);
    return table;
}

// The reverse of ExtendTableAtStory: the old length has to be read before the rows go, as it
// cannot be found out afterwards.
bool XStory::TrimTable(const ZqTableModel& table, const RowRange& rows) {
    int32 anchor = 0, oldLength = 0;
    if (!GetTableText(table, &anchor, &oldLength) || table.DeleteRows(rows) != 0)
        return false;
    int32 newLength = oldLength;
    GetTableText(table, &anchor, &newLength);
    // Here the new end is the place where text went missing, and the change is negative. With a
    // thread start of 100, an anchor at 120 and a length going from 42 to 30, the story is told of
    // position 50 and -12.
    OnInsertDelete(anchor + newLength - GetThreadStart(), newLength - oldLength);
    return true;
}

// Answers -3 when no frame is found, else what the document's ApplyMaster answers. The last target
// is handed over by address, so it lasts from one call to the next.
int32 XStory::ApplyMasterAtInsertionPoint(int32 masterIndex, bool pageOnly, bool skipRepeats) {
    bool overset = false;
    const ZqPageItem frame = GetFrameAt(-1, &overset);
    if (frame.GetUID() == kInvalidUID)
        return -3;
    return ZqBaseStory::GetDocument()->ApplyMaster(frame.GetPageIndex(), masterIndex, pageOnly, skipRepeats,
                                                   &fLastMasterTarget);
}

// Passes the same flag to the text model, its text foci and the active selection manager, so one
// call with true and a later one with false cover the same kinds of observers.
void XStory::SuspendFrames(bool suspend) {
    ITextModel* model = GetTextModel();
    Suspend(model, suspend);
    if (InterfacePtr<ITextFocusList> focuses(model, UseDefaultIID()); focuses) {
        for (int32 n = 0; n < focuses->GetFocusCount(); ++n) {
            InterfacePtr<ITextFocus> focus(focuses->QueryNthFocus(n, nullptr));
            Suspend(focus.get(), suspend);
        }
    }
    // Without the selection utilities there is no manager to ask for, and the model and foci have
    // been dealt with by then.
    InterfacePtr<ISelectionUtils> selection(UtilsBoss::QueryUtils<ISelectionUtils>());
    InterfacePtr<ISelectionManager> manager(selection ? selection->QueryActiveSelectionManager() : nullptr);
    Suspend(manager.get(), suspend);
}
