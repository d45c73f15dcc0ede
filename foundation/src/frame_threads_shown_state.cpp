/*
 * Switches the display of text threads in a document for the lifetime of an object. The
 * constructor records the current setting and runs a command only if it differs from the wanted
 * one; the destructor runs the same command with the recorded value.
 */
#include "foundation/frame_threads_shown_state.h"

#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"

namespace {

void SetShowTextThreads(const UIDRef& document, bool16 show) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kSetShowTextThreadsCmdBoss));
    InterfacePtr<IShowTextThreadsCmdData> data(cmd.get(), UseDefaultIID());
    if (!data)
        return;
    data->Set(document, show);
    CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace

FrameThreadsShownState::FrameThreadsShownState(IDataBase* db, bool16 wanted) : fDataBase(db) {
    if (!db)
        return;
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ITextThreadsDisplay> display(document ? document->GetDocWorkSpace() : kInvalidUIDRef,
                                              UseDefaultIID());
    if (!display)
        return;
    fPrevious = display->GetShowTextThreads();
    // Both sides are reduced to zero or nonzero, so two different nonzero values count as equal.
    if ((fPrevious != 0) == (wanted != 0))
        return;
    // A valid fDocumentUID also tells the destructor that there is something to restore; the early
    // returns above leave it unset.
    fDocumentUID = db->GetRootUID();
    SetShowTextThreads(UIDRef(db, fDocumentUID), wanted);
}

FrameThreadsShownState::~FrameThreadsShownState() {
    // With a global error pending, no restoring command is issued and the display keeps the wanted
    // state.
    if (fDocumentUID != kInvalidUID && ErrorUtils::PMGetGlobalErrorCode() == kSuccess)
        SetShowTextThreads(UIDRef(fDataBase, fDocumentUID), fPrevious);
}
