// The header update's side of a page item: which frames it may write into, the item it writes
// into for a page (a master-page frame's override on that page), and the replacement of a
// frame's mark references by the text of the marks they ask for.

#include <algorithm>

#include "docmodel/host_tag_scanner.h"
#include "docmodel/strand_agent.h"
#include "docmodel/tag_scanner_agent.h"
#include "docmodel/text_runs.h"
#include "foundation/custom_text_attributes.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/strands.h"
#include "language/item_claims.h"
#include "language/xpage_item.h"
#include "language/xstory.h"

namespace {

// Overrides the master item onto the page. A refusal (the page may override it already) is
// left to the search for the override that follows.
void OverrideOntoPage(IDataBase* db, UID page, UID masterItem) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kOverrideMasterItemCmdBoss));
    InterfacePtr<IUIDData> pageData(cmd.get(), UseDefaultIID());
    InterfacePtr<IOverrideItemData> itemData(cmd.get(), UseDefaultIID());
    if (!pageData || !itemData)
        return;
    pageData->Set(UIDRef(db, page));
    itemData->Set(UIDRef(db, masterItem));
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// The item, or one under it, whose master list holds the reference.
UID FindOverrideIn(IDataBase* db, UID item, UID reference) {
    InterfacePtr<IMasterItem> master(db, item, UseDefaultIID());
    if (master &&
        std::ranges::find(master->GetOverriddenItems(), reference) != master->GetOverriddenItems().end())
        return item;
    InterfacePtr<IHierarchy> hierarchy(db, item, UseDefaultIID());
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
        if (const UID found = FindOverrideIn(db, hierarchy->GetChildUID(i), reference); found != kInvalidUID)
            return found;
    }
    return kInvalidUID;
}

// The override of the master reference among the items standing on the page.
UID FindOverride(IDataBase* db, UID page, UID reference) {
    InterfacePtr<IHierarchy> hierarchy(db, page, UseDefaultIID());
    InterfacePtr<ISpread> spread(db, hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID, UseDefaultIID());
    if (!spread)
        return kInvalidUID;
    UIDList items(db);
    spread->GetItemsOnPage(spread->GetPageIndex(page), &items, kFalse, kFalse, kFalse);
    for (int32 i = 0; i < items.Length(); ++i) {
        if (const UID found = FindOverrideIn(db, items[i], reference); found != kInvalidUID)
            return found;
    }
    return kInvalidUID;
}

// Writes the name at the story's insertion point: as host tagged text, whose character tags
// format it, when it holds '<'; else as plain text. Tagged text that cannot be read goes in as
// plain text, so the name is never lost. False when the story refused the text.
bool InsertName(ZqStory* story, const U16String& name) {
    const int32 start = story->GetRange().start;
    if (name.find(u'<') != U16String::npos) {
        HostTagScanner scanner(story->ZqBaseStory::GetDocument());
        ZqMemoryStreamAgent source(name.data(), name.data() + name.size(), kZqEncodingUTF16Native);
        ZqTextStream stream(&source, kZqEncodingUTF16Native, ZqStream::kFoldLineEnds);
        ZqCAttrsTSAgent agent(story);
        if (scanner.Scan(&stream, &agent) == kTagScanOK)
            return true;
        const int32 end = story->GetRange().start;
        if (end > start && !story->DeleteRange(start, end))
            return false;
        story->SetRange(start, start, false);
    }
    return story->InsertText(name.data(), static_cast<int32>(name.size()));
}

// Writes the name at the position of the frame's story, formatted as the text before it, and
// answers where it ends. The name goes straight to the host (the frame's story would hold it
// back), so the reference can be applied over it at once.
int32 WriteName(XStory* frameStory, int32 position, const U16String& name) {
    const int32 absolute = frameStory->GetThreadStart() + position;
    const TextRange at{absolute, absolute};
    const auto story = ZqCounted<ZqStory>::Adopt(
        new ZqStory(frameStory->ZqBaseStory::GetDocument(), frameStory->GetTextModel(), &at));
    if (!InsertName(story.get(), name))
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return story->GetRange().start;
}

}  // namespace

XPageItem::XPageItem(const ZqPageItem& textFrame, int32 pageIndex) {
    XPageItem item(textFrame);
    if (item.GetKind() != kTextFrameKind || !item.ShowsMarkReference())
        return;
    if (!item.IsOnDocumentSpread()) {
        IDataBase* db = item.GetDataBase();
        InterfacePtr<IMasterItem> master(item.GetRef(), UseDefaultIID());
        const UID reference = master ? master->GetMasterReference() : kInvalidUID;
        if (reference == kInvalidUID)
            return;
        InterfacePtr<IPageList> pages(db, db->GetRootUID(), UseDefaultIID());
        const UID page = pages ? pages->GetNthPageUID(pageIndex) : kInvalidUID;
        if (page == kInvalidUID)
            return;
        OverrideOntoPage(db, page, item.GetUID());
        item.SetUID(FindOverride(db, page, reference));
        if (item.GetUID() == kInvalidUID || !item.IsOnDocumentSpread())
            return;
    }
    *this = item;
}

bool XPageItem::IsClaimedByDocument() const {
    IDataBase* db = GetDataBase();
    InterfacePtr<IDocumentItemClaims> claims(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    return claims && claims->ClaimsItem(db, GetUID()) != kFalse;
}

bool XPageItem::ShowsMarkReference() const {
    const auto story = ZqCounted<XStory>::Adopt(GetStory());
    if (!story)
        return false;
    ZqCAttrRunIterator runs(story.get(), TextRange::Unpack(GetTextRange()), true, kTAMarkRefBoss);
    for (ZqCAttrRun* run = runs.First(); run; run = runs.Next()) {
        InterfacePtr<ITextAttrMarkRef> ref(
            static_cast<ITextAttrMarkRef*>(run->QueryAttribute(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
        if (ref && ref->GetMarkChar() != 0)
            return true;
    }
    return false;
}

void XPageItem::UpdateMarkReferences(ZqStory* story, const TextRange& pageRange,
                                     const TextRange& spreadRange) const {
    const auto frameStory = ZqCounted<XStory>::Adopt(GetKind() == kTextFrameKind ? GetStory() : nullptr);
    if (!story || !frameStory || !frameStory->IsValid())
        return;
    XStory* target = frameStory.get();
    for (int32 from = 0;;) {
        MarkRefData data;
        TextRange ref{from, from};
        if (!target->GetMarkRefAt(&data, &ref, target->GetLength()))
            return;
        from = ref.end;
        // A reference value without a mark character stands for no reference: what was typed
        // there stays.
        if (data.markChar == 0)
            continue;
        // The reference's value, to be put back over what replaces it.
        const int32 threadStart = target->GetThreadStart();
        int32 runStart = 0, runLength = 0;
        InterfacePtr<IPMUnknown> value(FindTextAttributeRun(
            target->GetTextModel(), host::kCharAttrStrandBoss, kTAMarkRefBoss, IID_ITEXTATTRMARKREF,
            threadStart + ref.start, threadStart + ref.end, &runStart, &runLength));
        U16String text;
        bool earlier = false;
        const bool found = XStory::FindMarkText(story, data.markChar, (data.flags & kMarkRefFirst) != 0,
                                                (data.flags & kMarkRefOnPage) != 0 ? pageRange : spreadRange,
                                                (data.flags & kMarkRefOccurrenceGiven) != 0, data.occurrence,
                                                (data.flags & kMarkRefContinued) != 0, &earlier, &text);
        if (!found || text.empty()) {
            text = u" ";
            earlier = false;
        }
        if (!target->ReplaceRange(ref.start, ref.end, text.data(), static_cast<int32>(text.size()))) {
            // Passed over; the walk goes on after the reference.
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            continue;
        }
        int32 end = ref.start + static_cast<int32>(text.size());
        if (earlier && data.nameLength > 0)
            end = WriteName(target, end,
                            U16String(data.name, std::min<int32>(data.nameLength, kMarkRefNameCapacity)));
        if (value && !ApplyTextAttribute(target->GetTextModel(), host::kCharAttrStrandBoss,
                                         threadStart + ref.start, end - ref.start, value.get()))
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        from = end;
    }
}
