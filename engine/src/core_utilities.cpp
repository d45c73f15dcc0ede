// The core utilities on the host's utilities object: stories by name, where a story lies, the
// document's prototype story, and a frame for a story that has none; and the badge flag.

#include "corvel_classes.h"
#include "engine/corvel_utils.h"
#include "engine/story_names.h"
#include "engine_impl_ids.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/frame_commands.h"
#include "host/layout.h"
#include "host/layout_limits.h"
#include "host/persist_uid_data.h"
#include "host/persistence.h"
#include "host/picture_import.h"
#include "host/placing.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"
#include "language/item_claims.h"

namespace {

constexpr int32 kTextFrameContent = 3;
constexpr PMReal kNewFrameSize = 72;
// What the new frame is handed to the host's import utility with.
constexpr int32 kSelectNewFrame = 1;

// The list of a story's places in the layout, null when the reference leads to no text model. Its
// entries are text columns, although the calls on it speak of frames; TextFrameOfColumn leads from
// an entry to the frame around it.
InterfacePtr<IFrameList> QueryStoryFrames(const UIDRef& story) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    return InterfacePtr<IFrameList>(model ? model->QueryFrameList(0) : nullptr);
}

// The UID of the text frame that holds the column.
UID TextFrameOfColumn(IDataBase* db, UID column) {
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    InterfacePtr<ITextFrameColumn> frameColumn(db, column, UseDefaultIID());
    return utils && frameColumn ? utils->GetColumnTextFrameUID(frameColumn.get()) : kInvalidUID;
}

// Looks everything up afresh from its arguments and keeps nothing between calls. The two lookups
// that hand back a story write to their out parameter only when they return kTrue, and accept null
// for it when the caller wants just the answer.
class CorvelUtils final : public CPMUnknown<ICorvelUtils> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 FindStoryByName(IDocument* document, const WideString& name, UIDRef* out) const override {
        // A story without a name has an empty one, so an empty search would otherwise find the
        // last unnamed story.
        if (name.empty())
            return kFalse;
        PMString wanted(name.GrabUTF16Buffer(), name.Length());
        // A story's name is the user's own text, not a key for the host to translate.
        wanted.SetTranslatable(kFalse);
        InterfacePtr<IStoryList> stories(document, UseDefaultIID());
        if (!stories)
            return kFalse;
        // From the last story on, so that the latest of several of one name wins.
        for (int32 i = stories->GetStoryCount() - 1; i >= 0; --i) {
            const UIDRef story = stories->GetNthStoryRef(i);
            if (!story.GetDataBase())
                continue;
            InterfacePtr<IStoryNameData> named(story, UseDefaultIID());
            if (named && named->Get() == wanted) {
                if (out)
                    *out = story;
                return kTrue;
            }
        }
        return kFalse;
    }

    // The first entry of the frame list decides for the whole story. A story that is not placed,
    // and so has no entry, is not on a master.
    bool16 IsStoryOnMasterSpread(const UIDRef& story) const override {
        IDataBase* db = story.GetDataBase();
        InterfacePtr<IFrameList> frames = QueryStoryFrames(story);
        if (!db || !frames || frames->GetFrameCount() == 0)
            return kFalse;
        InterfacePtr<IHierarchy> first(db, frames->GetNthFrameUID(0), UseDefaultIID());
        const UID spread = first ? first->GetSpreadUID() : kInvalidUID;
        InterfacePtr<ILayoutLimitsUtils> layout = UtilsBoss::QueryUtils<ILayoutLimitsUtils>();
        // When the spread or the layout utility cannot be had, the answer is kFalse: a story
        // counts as lying on a master only when the host has been asked.
        if (spread == kInvalidUID || !layout)
            return kFalse;
        // The host tells whether a spread is one of the document's; any other is a master.
        return layout->IsOnDocumentSpread(spread, db) ? kFalse : kTrue;
    }

    // Three conditions, tested in turn: the story lies on a master spread, the document's item
    // claims do not claim its frame list, and all of it sits in one text frame.
    bool16 CanHoldMarkRefs(const UIDRef& story) const override {
        if (!IsStoryOnMasterSpread(story))
            return kFalse;
        IDataBase* db = story.GetDataBase();
        InterfacePtr<IFrameList> frames = QueryStoryFrames(story);
        if (!frames)
            return kFalse;
        InterfacePtr<IDocumentItemClaims> claims(db, db->GetRootUID(), UseDefaultIID());
        // A document without the claims interface claims nothing, and the story goes on to the
        // last test.
        if (claims && claims->ClaimsFrameList(frames.get()))
            return kFalse;
        // The story lies in one frame: its first and last columns belong to the same.
        const UID first = TextFrameOfColumn(db, frames->GetNthFrameUID(0));
        // The count is at least 1 here, as IsStoryOnMasterSpread has turned away an empty list, so
        // the index cannot be -1. A single frame of three columns gives three entries, the first
        // and last of which lead to the same frame; a story threaded through two frames gives two
        // different UIDs.
        const UID last = TextFrameOfColumn(db, frames->GetNthFrameUID(frames->GetFrameCount() - 1));
        return first == last ? kTrue : kFalse;
    }

    // Resolves the workspace's reference at each call, so a changed prototype or a deleted story
    // shows at once. ImportWithDocumentPrototype counts on the out parameter staying as it was
    // when there is no prototype.
    bool16 GetPrototypeStory(IDocument* document, UIDRef* out) const override {
        if (!document)
            return kFalse;
        InterfacePtr<IPersistUIDData> reference(document->GetDocWorkSpace(), IID_ICORVELPROTOTYPEREF);
        IDataBase* db = document->GetDocDataBase();
        const UID story = reference ? reference->GetUID() : kInvalidUID;
        // A reference to a story deleted since names nothing.
        if (!db || story == kInvalidUID || !db->IsValidUID(story) ||
            !InterfacePtr<ITextModel>(db, story, UseDefaultIID()))
            return kFalse;
        if (out)
            *out = UIDRef(db, story);
        return kTrue;
    }

    // Fills in the host's command for a new frame, runs it, and hands the result to the host's
    // import utility. Every interface is fetched and checked first, so that a missing one gives
    // kFailure before the document is touched.
    ErrorCode CreateFrameForStory(IDocument* document, const UIDRef& story) const override {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(host::kCreateFrameCmdBoss));
        InterfacePtr<INewPageItemCmdData> item(command.get(), UseDefaultIID());
        InterfacePtr<ITargetDocumentData> target(command.get(), UseDefaultIID());
        InterfacePtr<IStoryDefaultsData> defaults(command.get(), UseDefaultIID());
        InterfacePtr<IStoryDefaults> storyDefaults(document ? document->GetDocWorkSpace() : UIDRef(),
                                                   UseDefaultIID());
        InterfacePtr<IImportUtils> placing = UtilsBoss::QueryUtils<IImportUtils>();
        if (!item || !target || !defaults || !storyDefaults || !placing)
            return kFailure;
        // A square text frame with sides of 72, from the corner at 0, 0.
        item->SetWithPoints(story.GetDataBase(), host::kSplineItemBoss, kTextFrameContent, kInvalidUID,
                            {0, 0}, {kNewFrameSize, kNewFrameSize});
        target->SetStory(story);
        // The defaults come from the document's workspace, so the new frame follows the document
        // and not the application.
        defaults->SetDefaults(storyDefaults.get());
        if (const ErrorCode status = CmdUtils::ProcessCommand(command.get()); status != kSuccess)
            return status;
        // The item list is read only after the command has succeeded, since running it is what
        // puts the new frame there.
        return placing->SelectNewItems(command->GetItemList(), kSelectNewFrame);
    }
};

}  // namespace

// Falls back to shown when there is no object or no flag, the value a stored flag starts with.
bool IsBadgeFlagSet(const IPMUnknown* object) {
    if (!object)
        return true;
    InterfacePtr<IBoolData> flag(object, IID_ICORVELBADGESHOWING);
    return !flag || flag->Get() != kFalse;
}

// Goes from the object to its database, from there to the document at the root, and reads the flag
// on that document's workspace. Unlike IsBadgeFlagSet, it answers false when no document is found;
// only a missing flag counts as shown.
bool IsDocumentBadgeShown(const IPMUnknown* object) {
    IDataBase* db = host::GetUIDRef(object).GetDataBase();
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    if (!document)
        return false;
    InterfacePtr<IBoolData> flag(document->GetDocWorkSpace(), IID_ICORVELBADGESHOWING);
    return !flag || flag->Get() != kFalse;
}

std::span<const ImplementationInfo> UtilitiesImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUtilsImpl, &host::MakeImplementation<CorvelUtils>},
    };
    return kImplementations;
}
