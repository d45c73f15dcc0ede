/*
 * Empties the text of a page item or of a table's cells. Both functions run the same visitor,
 * which takes the start of each range it is given, looks up the whole thread around it and deletes
 * that.
 */
#include "language/text_remover.h"

#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/error_utils.h"
#include "host/text_commands.h"

bool XTextRemover::VisitTextRange(ITextModel* model, int32 start, int32) {
    int32 threadStart = 0, threadLength = 0;
    // The thread's last character stays: a length of 12 deletes 11, and a length of 1 leaves
    // nothing to delete.
    if (!model || !model->GetThreadRange(start, &threadStart, &threadLength) || threadLength <= 1)
        return true;
    InterfacePtr<ITextModelCmds> commands(model, UseDefaultIID());
    InterfacePtr<ICommand> cmd(commands ? commands->DeleteCmd(threadStart, threadLength - 1, 0) : nullptr);
    // A failed deletion must not leave its error code set for the commands that follow.
    if (cmd && CmdUtils::ProcessCommand(cmd.get()) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return true;
}

void RemoveAllText(const UIDRef& item) {
    XTextRemover remover;
    remover.VisitPageItem(item);
}

void RemoveTableText(const UIDRef& table) {
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model)
        return;
    XTextRemover remover;
    remover.VisitTableCells(table, model->GetTotalArea());
}
