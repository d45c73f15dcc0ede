// Background composition: the session's idle task composes the damaged stories of the open
// documents a few at a time and, when the composer's settings ask for it, adds pages for an
// overset story through a scheduled command.

#include <map>
#include <set>
#include <utility>

#include "composer.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/composer_settings.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/graphic_attributes.h"
#include "host/idle_tasks.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/object_model.h"
#include "host/session.h"
#include "host/text_frame_options.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "text_frame_layout.h"

namespace host {
namespace {

// The delay the task asks for once nothing is left to do.
constexpr int32 kIdleDelay = 500;

ComposerSettings& Settings() {
    static ComposerSettings settings;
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

// The index in its spread of the page holding the centre of the item's bounds; the spread's
// last page when none does.
int32 PageIndexOfItem(IDataBase* db, UID item, const ISpread* spread) {
    const PMPoint centre = InnerBoundsInSpread(UIDRef(db, item)).GetCenter();
    for (int32 p = 0; p < spread->GetNumPages(); ++p)
        if (InnerBoundsInSpread(UIDRef(db, spread->GetNthPageUID(p))).Contains(centre))
            return p;
    return spread->GetNumPages() - 1;
}

// The frame (25089) holding the story's last column, when it stands on the document's last page.
UID LastFrameOnLastPage(IDataBase* db, const IFrameList* frames) {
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
    InterfacePtr<ISpread> spread(db, frameHierarchy->GetSpreadUID(), UseDefaultIID());
    return spread && PageIndexOfItem(db, frame, spread.get()) == spread->GetNumPages() - 1 ? frame
                                                                                           : kInvalidUID;
}

bool IsGrowingStory(IDataBase* db, UID story) {
    const UIDRef& growing = Settings().growingStory;
    return !growing.GetDataBase() || growing == UIDRef(db, story);
}

bool WantsPage(IDataBase* db, UID story, IFrameList* frames) {
    return Settings().addPages && IsGrowingStory(db, story) && PagesAdded()[db] < Settings().maxAddedPages &&
           !PagesQueued().contains({db, story}) && frames->GetFrameCount() > 0 && frames->IsOverset() &&
           LastFrameOnLastPage(db, frames) != kInvalidUID;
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

// The frame's columns, gutter, insets and graphic attributes on the new frame.
void CopyFrameSettings(IDataBase* db, UID from, UID to) {
    InterfacePtr<IHierarchy> fromHierarchy(db, from, UseDefaultIID());
    InterfacePtr<IHierarchy> toHierarchy(db, to, UseDefaultIID());
    InterfacePtr<ITextInset> fromInset(db, fromHierarchy->GetChildUID(0), UseDefaultIID());
    InterfacePtr<ITextInset> toInset(db, toHierarchy->GetChildUID(0), UseDefaultIID());
    if (fromInset && toInset && fromInset->GetInset() != PMRect()) {
        toInset->SetInset(fromInset->GetInset());
        LayOutColumns(db, toHierarchy->GetChildUID(0));
    }
    InterfacePtr<IGraphicAttributes> fromAttributes(db, from, UseDefaultIID());
    InterfacePtr<IGraphicAttributes> toAttributes(db, to, UseDefaultIID());
    if (!fromAttributes || !toAttributes)
        return;
    for (const ClassID cls : fromAttributes->GetClasses()) {
        InterfacePtr<IGraphicAttribute> attribute(fromAttributes->QueryAttribute(cls));
        if (attribute && fromAttributes->IsLocal(cls))
            toAttributes->SetAttribute(attribute.get(), kTrue);
    }
}

// Adds a page after the document's last one, of that page's size, showing the master of the
// page that holds the story's last frame, with a text frame where that frame stands on its page
// threaded after it. With facing pages, a spread holding one page (not the first) takes the
// new page as its right page; otherwise the page starts a new spread.
class AddPageForStoryCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        const UID story = GetItemList().Length() > 0 ? GetItemList()[0] : kInvalidUID;
        PagesQueued().erase({db, story});
        InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
        const UID frame = frames ? LastFrameOnLastPage(db, frames.get()) : kInvalidUID;
        InterfacePtr<IHierarchy> frameHierarchy(db, frame, UseDefaultIID());
        InterfacePtr<ISpread> frameSpread(db, frameHierarchy ? frameHierarchy->GetSpreadUID() : kInvalidUID,
                                          UseDefaultIID());
        InterfacePtr<IHierarchy> textFrame(db, frameHierarchy ? frameHierarchy->GetChildUID(0) : kInvalidUID,
                                           UseDefaultIID());
        InterfacePtr<IMultiColumnTextFrame> columns(textFrame.get(), UseDefaultIID());
        if (!frameSpread || !columns) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        const UID framePage = frameSpread->GetNthPageUID(PageIndexOfItem(db, frame, frameSpread.get()));
        const PMRect pageBounds = InnerBoundsInSpread(UIDRef(db, framePage));
        PMRect bounds = InnerBoundsInSpread(UIDRef(db, frame));

        InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
        const UID lastSpread = spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1);
        InterfacePtr<ISpread> last(db, lastSpread, UseDefaultIID());
        const bool joins =
            Settings().facingPages && spreads->GetSpreadCount() > 1 && last->GetNumPages() == 1;
        const UID spread = joins ? lastSpread : NewSpread(db, -1, 1, pageBounds.Width(), pageBounds.Height());
        const UID page = joins ? AppendPage(db, spread, pageBounds.Width(), pageBounds.Height())
                               : InterfacePtr<ISpread>(db, spread, UseDefaultIID())->GetNthPageUID(0);
        const PMRect newPage = InnerBoundsInSpread(UIDRef(db, page));
        const PMReal dx = newPage.left - pageBounds.left;
        const PMReal dy = newPage.top - pageBounds.top;
        bounds = {bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy};

        InterfacePtr<IAppliedMaster> master(db, framePage, UseDefaultIID());
        if (master && master->HasMaster()) {
            // Facing pages show the master's first page on the left, its last on the right.
            InterfacePtr<ISpread> masterSpread(db, master->GetMasterSpreadUID(), UseDefaultIID());
            const int32 lastMasterPage = masterSpread ? masterSpread->GetNumPages() - 1 : 0;
            if (Settings().facingPages)
                InterfacePtr<IAppliedMaster>(db, page, UseDefaultIID())
                    ->SetMaster(master->GetMasterSpreadUID(), joins ? lastMasterPage : 0);
            else
                SetAppliedMaster(db, page, master->GetMasterSpreadUID());
        }
        const UID added = NewTextFrame(db, GetSpreadLayer(db, spread), bounds, story,
                                       columns->GetColumnCount(), columns->GetGutter());
        CopyFrameSettings(db, frame, added);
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

namespace host {
void SetComposerSettings(const ComposerSettings& settings) {
    Settings() = settings;
    PagesAdded().clear();
}
const ComposerSettings& GetComposerSettings() { return Settings(); }
}  // namespace host
