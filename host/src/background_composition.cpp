// Background composition: the session's idle task composes the damaged stories of the open
// documents a few at a time and, when tests switch it on, adds pages for overset stories
// through a scheduled command.

#include <map>
#include <set>
#include <utility>

#include "composer.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/idle_tasks.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/session.h"
#include "host/testing/composer.h"
#include "host/text_model.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace host {
namespace {

// The delay the task asks for once nothing is left to do.
constexpr int32 kIdleDelay = 500;

testing::ComposerSettings& Settings() {
    static testing::ComposerSettings settings;
    return settings;
}

// Stories for which a page is queued, and the pages added per document.
std::set<std::pair<IDataBase*, UID>>& PagesQueued() {
    static std::set<std::pair<IDataBase*, UID>> queued;
    return queued;
}
std::map<IDataBase*, int32>& PagesAdded() {
    static std::map<IDataBase*, int32> added;
    return added;
}

// The frame (25089) holding the story's last column, and whether it stands on the document's
// last spread.
UID LastFrameOnLastSpread(IDataBase* db, const IFrameList* frames) {
    const int32 count = frames->GetFrameCount();
    InterfacePtr<IHierarchy> column(db, count > 0 ? frames->GetNthFrameUID(count - 1) : kInvalidUID,
                                    UseDefaultIID());
    InterfacePtr<IHierarchy> textFrame(db, column ? column->GetParentUID() : kInvalidUID, UseDefaultIID());
    const UID frame = textFrame ? textFrame->GetParentUID() : kInvalidUID;
    InterfacePtr<IHierarchy> frameHierarchy(db, frame, UseDefaultIID());
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    if (!frameHierarchy || !spreads || spreads->GetSpreadCount() == 0 ||
        frameHierarchy->GetSpreadUID() != spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1))
        return kInvalidUID;
    return frame;
}

bool WantsPage(IDataBase* db, UID story, IFrameList* frames) {
    return Settings().addPages && PagesAdded()[db] < Settings().maxAddedPages &&
           !PagesQueued().contains({db, story}) && frames->GetFrameCount() > 0 && frames->IsOverset() &&
           LastFrameOnLastSpread(db, frames) != kInvalidUID;
}

// One step of work on the story: composing it, or queueing a page for it. False when it has
// none.
bool StepStory(IDataBase* db, UID story) {
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    if (!frames || frames->GetFrameCount() == 0)
        return false;
    if (frames->IsDamaged()) {
        ComposeFirstDamagedFrame(UIDRef(db, story));
        return true;
    }
    if (!WantsPage(db, story, frames.get()))
        return false;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddPageForStoryCmdBoss));
    if (!cmd)
        return false;
    cmd->SetItemList(UIDList(db, story));
    PagesQueued().insert({db, story});
    CmdUtils::ScheduleCommand(cmd.get(), 0);
    return true;
}

bool HasWork(IDataBase* db, UID story) {
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    return frames && frames->GetFrameCount() > 0 &&
           (frames->IsDamaged() || PagesQueued().contains({db, story}) || WantsPage(db, story, frames.get()));
}

template <class F>
bool AnyStory(F&& f) {
    for (int32 d = 0; d < GetOpenDocumentCount(); ++d) {
        IDataBase* db = GetNthOpenDocument(d);
        InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
        for (int32 s = 0; stories && s < stories->GetStoryCount(); ++s) {
            if (f(db, stories->GetNthStoryRef(s).GetUID()))
                return true;
        }
    }
    return false;
}

class IdleTaskMgr final : public CPMUnknown<IIdleTaskMgr> {
public:
    using CPMUnknown::CPMUnknown;
    int32 RunTasks(uint32, IdleTimer* timer) override {
        int32 steps = 0;
        AnyStory([&](IDataBase* db, UID story) {
            if ((timer && (*timer)() == 0) || steps >= Settings().storiesPerStep)
                return true;
            if (StepStory(db, story))
                ++steps;
            return false;
        });
        return AnyStory(&HasWork) ? kIdleMoreWork : kIdleDelay;
    }
};

// Adds a spread of one page after the document's last one, of the last page's size, with a text
// frame of the bounds of the story's last frame threaded after it.
class AddPageForStoryCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        const UID story = GetItemList().Length() > 0 ? GetItemList()[0] : kInvalidUID;
        PagesQueued().erase({db, story});
        InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
        const UID frame = frames ? LastFrameOnLastSpread(db, frames.get()) : kInvalidUID;
        InterfacePtr<IHierarchy> frameHierarchy(db, frame, UseDefaultIID());
        InterfacePtr<IPageList> pages(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
        InterfacePtr<IGeometry> lastPage(
            db, pages ? pages->GetNthPageUID(pages->GetPageCount() - 1) : kInvalidUID, UseDefaultIID());
        InterfacePtr<IHierarchy> textFrame(db, frameHierarchy ? frameHierarchy->GetChildUID(0) : kInvalidUID,
                                           UseDefaultIID());
        InterfacePtr<IMultiColumnTextFrame> columns(textFrame.get(), UseDefaultIID());
        if (!frameHierarchy || !lastPage || !columns) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        const PMRect page = lastPage->GetInnerBounds();
        const UID spread = NewSpread(db, -1, 1, page.Width(), page.Height());
        InterfacePtr<IHierarchy> spreadHierarchy(db, spread, UseDefaultIID());
        const PMRect bounds = InnerBoundsInSpread(UIDRef(db, frame));
        NewTextFrame(db, spreadHierarchy->GetChildUID(0), bounds, story, columns->GetColumnCount(),
                     columns->GetGutter());
        ++PagesAdded()[db];
    }
};

}  // namespace

void ResetBackgroundComposition() {
    Settings() = {};
    PagesQueued().clear();
    PagesAdded().clear();
}

void RegisterBackgroundCompositionClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kIdleTaskMgrImpl, &MakeImplementation<IdleTaskMgr>},
        {kAddPageForStoryCmdImpl, &MakeImplementation<AddPageForStoryCmd>},
    };
    static const ClassDescription kClasses[] = {
        {kAddPageForStoryCmdBoss, ClassID{}, {{PMIID{ICommand::kDefaultIID}, kAddPageForStoryCmdImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kSessionBoss, {{PMIID{IIdleTaskMgr::kDefaultIID}, kIdleTaskMgrImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

namespace host::testing {
void SetComposerSettings(const ComposerSettings& settings) { Settings() = settings; }
const ComposerSettings& GetComposerSettings() { return Settings(); }
}  // namespace host::testing
