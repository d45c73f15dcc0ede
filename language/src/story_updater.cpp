// The header update, page by page and spread by spread.

#include "language/story_updater.h"

#include <algorithm>
#include <memory>

#include "docmodel/page_item_iterators.h"
#include "docmodel/page_location.h"
#include "docmodel/story.h"
#include "language/xpage_item.h"

// The range the story holds now is kept for the destructor, so selections moved in between do not
// outlast this object. A null story is accepted.
StoryUpdater::StoryUpdater(ZqStory* story) : fStory(story) {
    if (fStory)
        fStory->GetRangeForAttributes(&fSavedRange.start, &fSavedRange.end, 0);
}

StoryUpdater::~StoryUpdater() {
    if (fStory)
        fStory->SetRange(fSavedRange.start, fSavedRange.end, false);
}

// Walks the story's frames in order and builds one entry per page. With no story it still returns
// 0, but the last spread stays -1, so the first UpdateNextSpread finds nothing to do.
int32 StoryUpdater::CollectPages() {
    fPages.clear();
    fFirstSpread = 0;
    fLastSpread = -1;
    fCursor = 0;
    if (!fStory)
        return 0;
    // Flushed before the walk, because the text ranges and page positions are read from the frames
    // below.
    fStory->Flush(kFlushEverything);
    fPages.reserve(kInitialPages);
    const std::unique_ptr<IZqPageItemIterator> frames(fStory->GetFrames());
    for (ZqPageItem* frame = frames ? frames->First() : nullptr; frame; frame = frames->Next()) {
        const TextRange range = TextRange::Unpack(frame->GetTextRange());
        PageLocation location;
        frame->GetPageLocation(&location);
        // A frame parked on the pasteboard shows its text on no page.
        if (location.pageIndex < 0)
            continue;
        // Consecutive frames on one page share an entry: ranges 0 to 120 and 120 to 300 on the
        // same page become 0 to 300.
        if (!fPages.empty() && fPages.back().pageIndex == location.pageIndex) {
            fPages.back().start = std::min(fPages.back().start, range.start);
            fPages.back().end = std::max(fPages.back().end, range.end);
            continue;
        }
        // Pages may not go backwards along the frames. If they do, the entries are dropped and -1
        // is returned; cursor 0 is then past last spread -1, so UpdateNextSpread ends at once too.
        if (!fPages.empty() && fPages.back().pageIndex > location.pageIndex) {
            fPages.clear();
            fLastSpread = -1;
            return -1;
        }
        fPages.push_back({location.pageIndex, location.spreadIndex, range.start, range.end});
        if (fPages.size() == 1)
            fFirstSpread = location.spreadIndex;
        fLastSpread = location.spreadIndex;
    }
    fCursor = fFirstSpread;
    return 0;
}

// Handles one spread per call, after CollectPages, and returns -1 once the last is done. The
// cursor moves on before the work, and a spread without an entry returns 0, so a caller can go on.
int32 StoryUpdater::UpdateNextSpread() {
    if (fCursor > fLastSpread)
        return -1;
    const int32 spread = fCursor++;
    const auto first = std::ranges::find(fPages, spread, &PageEntry::spreadIndex);
    if (first == fPages.end())
        return 0;
    // Takes the run of adjacent entries with this spread's index.
    const auto last =
        std::find_if(first, fPages.end(), [spread](const PageEntry& e) { return e.spreadIndex != spread; });
    TextRange spreadRange{first->start, first->end};
    for (auto entry = first; entry != last; ++entry) {
        spreadRange.start = std::min(spreadRange.start, entry->start);
        spreadRange.end = std::max(spreadRange.end, entry->end);
    }
    ZqDocument* document = fStory->ZqBaseStory::GetDocument();
    for (auto entry = first; entry != last; ++entry) {
        const TextRange pageRange{entry->start, entry->end};
        const std::unique_ptr<K2PageItemListIterator> items(
            document->CreatePageItemIterator(entry->pageIndex, true));
        for (ZqPageItem* item = items ? items->First() : nullptr; item; item = items->Next()) {
            // Passes over this story's own frames, frames threaded with others, and those excluded
            // by owner state or already claimed by the document.
            if (item->GetKind() != kTextFrameKind || fStory->IsStoryOfItem(*item) ||
                !item->IsSingleFrameThread() || item->TestOwnerState() ||
                XPageItem(*item).IsClaimedByDocument())
                continue;
            const XPageItem target(*item, entry->pageIndex);
            if (target.GetUID() != kInvalidUID)
                target.UpdateMarkReferences(fStory.get(), pageRange, spreadRange);
        }
    }
    return 0;
}
