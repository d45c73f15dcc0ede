#pragma once
// The header update of one story: the story's frames listed by page, one entry per page with
// the part of the story that page shows, then one spread per step, in which every other
// single-frame text frame of those pages (master-page frames included, written into their
// overrides on the page) re-resolves its mark references against the part of the story on the
// same page or spread. Stepping lets the caller report progress and stop between spreads.

#include <vector>

#include "docmodel/ref_counted.h"
#include "docmodel/text_range.h"

class ZqStory;

class StoryUpdater {
public:
    // One page that shows the story: its index among the document's pages, its spread's index,
    // and the story's text shown on it (the ranges of its frames there merged).
    struct PageEntry {
        int32 pageIndex;
        int32 spreadIndex;
        int32 start;
        int32 end;
        friend bool operator==(const PageEntry&, const PageEntry&) = default;
    };

    // Holds a reference to the story for its life and keeps the story's current range.
    explicit StoryUpdater(ZqStory* story);
    StoryUpdater(const StoryUpdater&) = delete;
    StoryUpdater& operator=(const StoryUpdater&) = delete;
    // Sets the story's range back to what it was when the updater was made.
    ~StoryUpdater();

    // Composes the story fully and lists its pages in the order of its frames; frames on no
    // page are passed over. 0, or -1 (the list left empty) when a frame lies on an earlier page
    // than the frame before it.
    int32 CollectPages();
    // Updates the frames of the spread at the cursor and moves the cursor on: 0, or -1 when
    // the cursor had passed the last spread. A spread that shows none of the story is a step
    // that updates nothing.
    int32 UpdateNextSpread();

    int32 GetFirstSpread() const { return fFirstSpread; }
    int32 GetLastSpread() const { return fLastSpread; }
    int32 GetCursor() const { return fCursor; }
    const std::vector<PageEntry>& GetPages() const { return fPages; }

private:
    static constexpr std::size_t kInitialPages = 50;

    ZqCounted<ZqStory> fStory;
    TextRange fSavedRange;
    int32 fFirstSpread = 0;
    int32 fLastSpread = -1;
    int32 fCursor = 0;
    std::vector<PageEntry> fPages;
};
