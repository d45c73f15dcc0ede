#include "host_program/page_growth.h"

#include <algorithm>
#include <optional>
#include <string>

#include "host/cmd_utils.h"
#include "host/composer_settings.h"
#include "host/data_blobs.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/text_model.h"

namespace host_program {
namespace {

// The rule as the composer's setting: the story gets pages while the document has fewer than
// the limit. Setting it anew counts the pages added from the document's pages now.
void ApplyGrowthRule(IDataBase* db, const GrowthRule& rule) {
    InterfacePtr<IPageList> pages(db, db->GetRootUID(), UseDefaultIID());
    host::ComposerSettings settings = host::GetComposerSettings();
    settings.addPages = true;
    settings.maxAddedPages = std::max(rule.pageLimit - pages->GetPageCount(), 0);
    settings.growingStory = UIDRef(db, rule.story);
    settings.facingPages = rule.facing;
    host::SetComposerSettings(settings);
}

bool HasStory(IDataBase* db, UID story) {
    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    for (int32 n = 0; stories && n < stories->GetStoryCount(); ++n)
        if (stories->GetNthStoryRef(n).GetUID() == story)
            return true;
    return false;
}

// The document's kept rule: none when it keeps none; nothing readable either when its bytes are
// no rule (`readable` false then).
std::optional<GrowthRule> KeptGrowthRule(IDataBase* db, bool* readable) {
    *readable = true;
    InterfacePtr<IDataBlobs> blobs(db, db->GetRootUID(), UseDefaultIID());
    const int32 size = blobs ? blobs->GetBlobSize(kGrowthRuleBlobKey) : 0;
    if (size == 0)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    blobs->ReadBlob(kGrowthRuleBlobKey, bytes.data(), size);
    std::optional<GrowthRule> rule = ReadGrowthRule(bytes);
    if (!rule || !HasStory(db, rule->story)) {
        *readable = false;
        return std::nullopt;
    }
    return rule;
}

// The index in the story's frame list of the last column that shows some of its text; -1 for
// none.
int32 LastColumnShowingText(IDataBase* db, const IFrameList* frames) {
    for (int32 n = frames->GetFrameCount() - 1; n >= 0; --n)
        if (InterfacePtr<ITextFrameColumn> column(db, frames->GetNthFrameUID(n), UseDefaultIID());
            column && column->TextSpan() > 0)
            return n;
    return -1;
}

// Whether the item is a text frame all of whose columns stand in the story's frame list after
// the last one that shows text.
bool IsFramePastText(IDataBase* db, UID item, const IFrameList* frames, int32 lastShown) {
    InterfacePtr<IGraphicFrameData> frame(db, item, UseDefaultIID());
    InterfacePtr<IHierarchy> textFrame(db, frame ? frame->GetTextFrameUID() : kInvalidUID, UseDefaultIID());
    if (!textFrame || textFrame->GetChildCount() == 0)
        return false;
    for (int32 c = 0; c < textFrame->GetChildCount(); ++c)
        if (frames->GetFrameIndex(textFrame->GetChildUID(c)) <= lastShown)
            return false;
    return true;
}

// A copy of a master item on the page, such as a running header's.
bool IsMasterCopy(IDataBase* db, UID item) {
    InterfacePtr<IMasterItem> master(db, item, UseDefaultIID());
    return master && !master->GetOverriddenItems().empty();
}

// Whether the page holds a frame of the story past its text, and besides such frames only
// copies of its master's items.
bool HoldsOnlyFramesPastText(IDataBase* db, UID page, const IFrameList* frames, int32 lastShown) {
    InterfacePtr<IHierarchy> hierarchy(db, page, UseDefaultIID());
    InterfacePtr<ISpread> spread(db, hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID, UseDefaultIID());
    if (!spread)
        return false;
    const UIDList items = host::ItemsOnPage(db, hierarchy->GetSpreadUID(), spread->GetPageIndex(page));
    bool holdsFrame = false;
    for (int32 i = 0; i < items.Length(); ++i) {
        if (IsFramePastText(db, items[i], frames, lastShown))
            holdsFrame = true;
        else if (!IsMasterCopy(db, items[i]))
            return false;
    }
    return holdsFrame;
}

}  // namespace

void KeepGrowthRule(IDataBase* db, const GrowthRule& rule) {
    const std::string bytes = WriteGrowthRule(rule);
    InterfacePtr<IDataBlobs>(db, db->GetRootUID(), UseDefaultIID())
        ->WriteBlob(kGrowthRuleBlobKey, bytes.data(), static_cast<int32>(bytes.size()));
    ApplyGrowthRule(db, rule);
}

bool ResumeGrowth(IDataBase* db) {
    bool readable = true;
    const std::optional<GrowthRule> rule = KeptGrowthRule(db, &readable);
    if (rule)
        ApplyGrowthRule(db, *rule);
    return readable;
}

ErrorCode RemovePagesPastText(IDataBase* db) {
    bool readable = true;
    const std::optional<GrowthRule> rule = KeptGrowthRule(db, &readable);
    InterfacePtr<IFrameList> frames(db, rule ? rule->story : kInvalidUID, UseDefaultIID());
    if (!frames || frames->IsOverset())
        return kSuccess;
    const int32 lastShown = LastColumnShowingText(db, frames.get());
    InterfacePtr<IPageList> pages(db, db->GetRootUID(), UseDefaultIID());
    UIDList past(db);
    for (int32 p = pages->GetPageCount() - 1; p >= rule->namedPages; --p) {
        const UID page = pages->GetNthPageUID(p);
        if (!HoldsOnlyFramesPastText(db, page, frames.get(), lastShown))
            break;
        past.Append(page);
    }
    if (past.IsEmpty())
        return kSuccess;
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(host::kDeletePageCmdBoss));
    if (!remove)
        return kFailure;
    remove->SetItemList(past);
    if (const ErrorCode result = CmdUtils::ProcessCommand(remove.get()); result != kSuccess) {
        // Told by the caller; later commands must not be refused for it.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return result;
    }
    // The pages it may add again count from the pages left.
    ApplyGrowthRule(db, *rule);
    return kSuccess;
}

}  // namespace host_program
