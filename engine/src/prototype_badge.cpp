// The prototype badge on a story's frames: the host's page-item adornment of the badge's class,
// attached or detached by one command over the frames that need the change.

#include "engine/corvel_utils.h"
#include "host/adornments.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/layout.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

ErrorCode SetFrameThreadBadge(IDataBase* db, UID column, bool attach) {
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    UIDList frames(db);
    for (InterfacePtr<ITextFrameColumn> current(db, column, UseDefaultIID()); current && utils;
         current = InterfacePtr<ITextFrameColumn>(db, current->GetNextColumnUID(), UseDefaultIID())) {
        // The frame that holds the column, and whether it wears the badge already.
        const UIDRef frame = utils->GetColumnFrameRef(current.get());
        InterfacePtr<IPageItemAdornmentList> adornments(frame, UseDefaultIID());
        if (!adornments || frames.Contains(frame.GetUID()))
            continue;
        const bool hasBadge = adornments->Contains(kCorvelPrototypeFrameAdornmentBoss,
                                                   IPageItemAdornmentList::kAnyDrawOrder) != kFalse;
        if (hasBadge != attach)
            frames.Append(frame.GetUID());
    }
    if (frames.IsEmpty())
        return kSuccess;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(attach ? host::kAttachPageItemAdornmentCmdBoss
                                                                  : host::kDetachPageItemAdornmentCmdBoss));
    InterfacePtr<IClassIDData> adornment(command.get(), UseDefaultIID());
    if (!adornment)
        return kFailure;
    command->SetItemList(frames);
    adornment->Set(kCorvelPrototypeFrameAdornmentBoss);
    return CmdUtils::ProcessCommand(command.get());
}

ErrorCode SetStoryBadge(const UIDRef& story, bool attach) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(model ? model->QueryFrameList(0) : nullptr);
    if (!frames || frames->GetFrameCount() == 0)
        return kSuccess;
    return SetFrameThreadBadge(story.GetDataBase(), frames->GetNthFrameUID(0), attach);
}
