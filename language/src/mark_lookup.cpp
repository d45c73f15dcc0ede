// Finding the text of a mark for a mark reference: the walk over the runs of a stretch, the
// tables and page items anchored in it, and the bookkeeping of a search limited to a number of
// lines from the stretch's start.

#include "language/mark_lookup.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "docmodel/page_item.h"
#include "docmodel/page_item_iterators.h"
#include "docmodel/story.h"
#include "docmodel/text_runs.h"
#include "foundation/char_class.h"
#include "foundation/custom_text_attributes.h"
#include "host/composed_text.h"
#include "host/text_model.h"
#include "language/xstory.h"

namespace {

// No nested search has left a count yet.
constexpr int32 kNothingLeft = std::numeric_limits<int32>::max();

// How many lines a limited search may still look at. The lines are the story's composed lines,
// from the one holding the range start on. A table counts its rows itself, so the line holding
// it is not counted again; a frame or cell searched inside a line leaves what its own lines
// left, and the line's end takes the smaller of that and one line less.
class FrameLimit {
public:
    // A negative count, or a range start that no composed line holds, makes the search
    // unlimited; the count handed back is then the count given.
    FrameLimit(ZqStory* story, const TextRange& range, int32 count) : fAllowed(count) {
        if (count < 0)
            return;
        fLines = InterfacePtr<ILineStrand>(story->GetTextModel(), UseDefaultIID());
        fThreadStart = story->GetThreadStart();
        fThreadEnd = fThreadStart + story->GetLength();
        if (!fLines || !fLines->GetLineAt(fThreadStart + range.start, &fLine)) {
            fLines.reset();
            return;
        }
        fLineEnd = std::min(fThreadEnd, fLine.start + fLine.count);
    }

    bool IsLimited() const { return fLines && fAllowed >= 0; }
    bool IsExhausted() const { return IsLimited() && fAllowed == 0; }
    // What a search nested in the current line may look at: -1 for no limit.
    int32 GetAllowed() const { return IsLimited() ? fAllowed : -1; }
    // What is left for the caller.
    int32 GetLeft() const { return fAllowed; }

    void KeepSmallest(int32 left) {
        if (IsLimited() && left >= 0)
            fSmallest = std::min(fSmallest, left);
    }
    // One line (or table row) done.
    void CountLine() {
        fAllowed = std::min(fSmallest, fAllowed - 1);
        fSmallest = kNothingLeft;
    }
    // The walk has reached `runEnd` (a story-thread position); `table` when that run was a table.
    void Advance(int32 runEnd, bool table) {
        if (!IsLimited() || fAllowed == 0)
            return;
        while (fThreadStart + runEnd >= fLineEnd) {
            if (table)
                table = false;
            else
                CountLine();
            if (fAllowed == 0 || !fLines->GetNextLine(fLine, &fLine))
                return;
            fLineEnd = std::min(fThreadEnd, fLine.start + fLine.count);
        }
    }

private:
    InterfacePtr<ILineStrand> fLines;
    ComposedLine fLine;
    int32 fLineEnd = -1;
    int32 fThreadStart = 0;
    int32 fThreadEnd = 0;
    int32 fAllowed;
    int32 fSmallest = kNothingLeft;
};

// The mark of a text run when its kind, upper-cased, is `kind`: its stored text, else the run's.
bool MarkTextOfRun(const ZqCAttrRun& run, UTF32TextChar kind, U16String* text) {
    InterfacePtr<ITextAttrMark> mark(
        static_cast<ITextAttrMark*>(run.QueryAttribute(kTAMarkBoss, IID_ITEXTATTRMARK)));
    if (!mark || mark->GetKind() == 0 || ToUpperChar(static_cast<UTF32TextChar>(mark->GetKind())) != kind)
        return false;
    const WideString& stored = mark->GetName();
    if (!stored.empty()) {
        text->assign(stored.GrabUTF16Buffer(), static_cast<std::size_t>(stored.Length()));
        return true;
    }
    return run.GetText(text);
}

// The cells of the table anchored at the position, in the search's direction, each row one line.
bool FindMarkTextInTable(UTF32TextChar kind, U16String* text, ZqStory* story, int32 position, bool forward,
                         FrameLimit& limit) {
    const ZqInlineItem anchor(*story, position);
    const std::unique_ptr<IZqPageItemIterator> cells(forward ? anchor.CreateForwardCellIterator()
                                                             : anchor.CreateReverseCellIterator());
    if (!cells)
        return false;
    bool first = true;
    int32 lastRow = 0;
    for (const ZqPageItem* cell = cells->First(); cell; cell = cells->Next()) {
        const auto row = static_cast<int32>(static_cast<uint32>(cell->GetCellAddress()));
        if (!first && row != lastRow && limit.IsLimited()) {
            limit.CountLine();
            if (limit.IsExhausted())
                return false;
        }
        first = false;
        lastRow = row;
        int32 left = limit.GetAllowed();
        if (FindMarkTextInPageItem(kind, text, *cell, forward, &left))
            return true;
        limit.KeepSmallest(left);
    }
    if (!first && limit.IsLimited())
        limit.CountLine();
    return false;
}

bool FindMarkTextInItem(UTF32TextChar kind, U16String* text, const ZqPageItem& item, bool forward,
                        int32* count, std::set<std::pair<UID, GridID>>& visited) {
    // The chain of associated items is followed until an item without one, or one met before.
    for (ZqPageItem current = item;; current = ZqPageItem::FromAssociatedItem(current)) {
        if (!current.GetDocument() || current.GetUID() == kInvalidUID ||
            !visited.insert({current.GetUID(), current.GetGridID()}).second)
            return false;
        if (const auto story = ZqCounted<ZqStory>::Adopt(current.GetStory()); story) {
            if (FindMarkTextInRange(kind, text, story.get(), {0, story->GetLength()}, forward, count))
                return true;
        } else if (current.GetKind() == kGroupKind) {
            for (int32 i = 0; i < current.GetChildCount(); ++i) {
                if (FindMarkTextInItem(kind, text, ZqPageItem::FromChild(current, i), forward, count,
                                       visited))
                    return true;
            }
        }
    }
}

}  // namespace

bool FindMarkTextInRange(UTF32TextChar kind, U16String* text, ZqStory* story, const TextRange& range,
                         bool forward, int32* count) {
    if (!story || range.end <= range.start)
        return false;
    FrameLimit limit(story, range, *count);
    ZqCAttrRunIterator runs(story, range, forward, kTAMarkBoss);
    bool found = false;
    for (ZqCAttrRun* run = runs.First(); run && !found; run = runs.Next()) {
        const bool table = run->GetKind() == kRunTable;
        if (table) {
            found = FindMarkTextInTable(kind, text, story, run->GetStart(), forward, limit);
        } else if (run->GetKind() == kRunInlineObject) {
            int32 left = limit.GetAllowed();
            found = FindMarkTextInPageItem(kind, text,
                                           ZqPageItem::FromInlineItem(ZqInlineItem(*story, run->GetStart())),
                                           forward, &left);
            limit.KeepSmallest(left);
        } else if (run->GetKind() == kRunText) {
            found = MarkTextOfRun(*run, kind, text);
        }
        if (found)
            break;
        limit.Advance(run->GetEnd(), table);
        if (limit.IsExhausted())
            break;
    }
    *count = limit.GetLeft();
    return found;
}

bool FindMarkTextInPageItem(UTF32TextChar kind, U16String* text, const ZqPageItem& item, bool forward,
                            int32* count) {
    std::set<std::pair<UID, GridID>> visited;
    return FindMarkTextInItem(kind, text, item, forward, count, visited);
}

bool XStory::FindMarkText(ZqStory* story, int32 kind, bool first, const TextRange& range, bool limit,
                          int32 limitCount, bool earlier, bool* foundEarlier, U16String* text) {
    *foundEarlier = false;
    // Kind 0 is no mark.
    if (kind == 0)
        return false;
    const UTF32TextChar upper = ToUpperChar(static_cast<UTF32TextChar>(kind));
    const bool limited = first && limit;
    int32 count = limited ? limitCount : -1;
    if (FindMarkTextInRange(upper, text, story, range, first, &count))
        return true;
    if (!earlier)
        return false;
    *foundEarlier = true;
    count = -1;
    if (FindMarkTextInRange(upper, text, story, {0, range.start}, false, &count))
        return true;
    *foundEarlier = false;
    // A limit that hid the mark gives way when nothing came before the range either.
    count = -1;
    return limited && FindMarkTextInRange(upper, text, story, range, true, &count);
}
