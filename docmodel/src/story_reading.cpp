// Finishing a story's pending work before it is measured or read, composing it whole, and
// reading its text, frames and overset.

#include <algorithm>

#include "docmodel/page_item_iterators.h"
#include "docmodel/story.h"
#include "docmodel/strand_agent.h"
#include "foundation/host_objects.h"
#include "foundation/unicode_codec.h"
#include "host/cmd_utils.h"
#include "host/composed_text.h"
#include "host/error_utils.h"
#include "host/fonts.h"
#include "host/hyperlinks.h"
#include "host/idle_tasks.h"
#include "host/layout.h"
#include "host/session.h"
#include "host/text_container.h"
#include "host/text_model.h"
#include "host/text_reading.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

namespace {

// Levels above this one never recompose; those from 1 up to it recompose without waiting.
constexpr int32 kPassesAtMost = 2;
constexpr int32 kLargestSymbolCode = 255;

// Surrogate units lie below 0xE000, so no half of a pair counts as private use.
bool IsPrivateUse(UTF16TextChar c) { return c >= 0xE000 && c <= 0xF8FF; }

}  // namespace

// The time left never shrinks, so tasks run under this timer are not cut short; ComposeFully
// relies on that.
uint32 ZqForeverIdleTimer::operator()() const { return kTimeLeft; }
void ZqForeverIdleTimer::Reset() {}

// Lower levels do more. Waiting cross-references are looked at on each level; above
// kFlushRecompose nothing else happens here, between kFlushEverything and kFlushRecompose damaged
// frames are recomposed, and kFlushEverything composes to the end.
void ZqStory::Flush(FlushLevel level) {
    if (!fPendingDestinations.empty())
        UpdatePendingCrossReferences();
    if (level > kFlushRecompose)
        return;
    for (auto uid = fPendingInlineItems.rbegin(); uid != fPendingInlineItems.rend(); ++uid) {
        const ZqPageItem item(ZqBaseStory::GetDocument(), static_cast<UID>(*uid));
        if (item.GetKind() != kTextFrameKind)
            continue;
        // The overset test needs the composed frame. An overset inline frame has its anchor
        // invalidated before the story itself is recomposed below.
        item.ComposeFrameText(true);
        InterfacePtr<IMultiColumnTextFrame> textFrame(item.QueryTextFrame());
        if (textFrame && textFrame->IsOverset()) {
            const ZqInlineItem holder = ZqInlineItem::FromPageItem(item);
            if (holder.GetUID() != kInvalidUID)
                holder.InvalidateAnchor();
        }
    }
    fPendingInlineItems.clear();
    if (level > kFlushEverything) {
        InterfacePtr<IFrameList> frames(fTextModel ? fTextModel->QueryFrameList(0) : nullptr);
        if (InterfacePtr<IFrameListComposer> composer(frames.get(), UseDefaultIID()); composer)
            composer->RecomposeDamagedFrames();
        return;
    }
    // A second pass runs only if composing added pages and cross-references still wait after the
    // document applied its destinations. Growing from 3 pages to 5 updates the sources and
    // composes again; a count still at 5 then ends the loop.
    for (int32 pass = 0; pass < kPassesAtMost; ++pass) {
        const int32 pages = ZqBaseStory::GetDocument() ? ZqBaseStory::GetDocument()->GetPageCount() : 0;
        ComposeFully();
        if (!ZqBaseStory::GetDocument() || ZqBaseStory::GetDocument()->GetPageCount() <= pages ||
            !ZqBaseStory::GetDocument()->ApplyPendingDestinations() || fPendingDestinations.empty())
            break;
        UpdatePendingCrossReferences();
    }
}

// Has the host rewrite the text of this story's unlocked cross-references that lead to a pending
// destination, and reports each change to OnReplace so that the story's bookkeeping follows the
// text. Without table, utilities or model the pending list stays as it is.
void ZqStory::UpdatePendingCrossReferences() {
    IDataBase* db = ZqBaseStory::GetDocument() ? ZqBaseStory::GetDocument()->GetDataBase() : nullptr;
    InterfacePtr<IHyperlinkTable> table(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<IHyperlinkUtils> hyperlinkUtils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    if (!table || !hyperlinkUtils || !fTextModel)
        return;
    const UID model = fTextModel->GetStoryRef().GetUID();
    // Destinations whose marker lies in this window still wait for their sources' text.
    TextRange window = GetParagraphRange(fRange.start);
    // Only destinations collected here survive the erase at the end; one that no qualifying link
    // leads to is dropped too.
    std::vector<int32> kept;
    auto isPending = [this](UID uid) {
        return std::find(fPendingDestinations.begin(), fPendingDestinations.end(), static_cast<int32>(uid)) !=
               fPendingDestinations.end();
    };
    for (int32 n = table->GetHyperlinkCount() - 1; n >= 0; --n) {
        InterfacePtr<IHyperlink> link(db, table->GetNthHyperlinkUID(n), UseDefaultIID());
        if (!link || !isPending(link->GetDestinationUID()))
            continue;
        InterfacePtr<ICrossReferenceInfo> source(db, link->GetSourceUID(), UseDefaultIID());
        InterfacePtr<IHyperlinkTextSource> textSource(source.get(), UseDefaultIID());
        if (!source || !source->IsCrossReference() || source->IsLocked() || !textSource ||
            textSource->GetTextModelUID() != model)
            continue;
        if (hyperlinkUtils->UpdateCrossReferenceSources(UIDList(db, link->GetSourceUID())) == kSuccess) {
            InterfacePtr<IRangeObject> range(textSource->GetRangeObjectRef(), UseDefaultIID());
            int32 start = 0;
            int32 oldLength = 0;
            if (range) {
                range->GetPreviousRange(&start, &oldLength);
                // The host gives model indices; OnReplace and the window count from the thread's
                // start.
                start -= fThreadStart;
                const int32 delta = range->GetLength() - oldLength;
                OnReplace(start, oldLength, range->GetLength(), true);
                // The window follows the text. With a window of 100 to 160, a source at 40 growing
                // from 12 to 15 moves it to 103 to 163; a source at 120 growing likewise moves
                // only the end.
                if (start < window.start)
                    window.start += delta;
                if (start < window.end)
                    window.end += delta;
            }
        } else {
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        }
        InterfacePtr<ICrossReferenceFormat> format(db, source->GetFormatUID(), UseDefaultIID());
        InterfacePtr<ITextDestination> destination(db, link->GetDestinationUID(), UseDefaultIID());
        InterfacePtr<ITextMarker> marker(db, destination ? destination->GetMarkerUID() : kInvalidUID,
                                         UseDefaultIID());
        // Read after the update, so that marker and shifted window both refer to the changed text.
        const int32 at = marker ? marker->GetPosition() - fThreadStart : -1;
        if (format && format->UsesDestinationText() && marker && at >= window.start && at < window.end)
            kept.push_back(static_cast<int32>(link->GetDestinationUID()));
    }
    std::erase_if(fPendingDestinations,
                  [&kept](int32 uid) { return std::find(kept.begin(), kept.end(), uid) == kept.end(); });
}

// Composes through the last frame, then lets idle tasks and scheduled commands take turns until
// the tasks report no more work. A story without frames returns before either.
void ZqStory::ComposeFully() {
    InterfacePtr<IFrameList> frames(fTextModel ? fTextModel->QueryFrameList(0) : nullptr);
    if (!frames || frames->GetFrameCount() == 0)
        return;
    if (InterfacePtr<IFrameListComposer> composer(frames.get(), UseDefaultIID()); composer)
        composer->RecomposeThruLastFrame();
    InterfacePtr<IIdleTaskMgr> idle(GetExecutionContextSession(), UseDefaultIID());
    if (idle) {
        ZqForeverIdleTimer timer;
        while (idle->RunTasks(0, &timer) == kIdleMoreWork)
            CmdUtils::ProcessScheduledCmds(0);
    }
    // The round that ends the loop skips its body, so commands it scheduled are processed here.
    CmdUtils::ProcessScheduledCmds(0);
}

// Held text is written first so that it counts. The thread's closing paragraph end is left out: a
// thread of 12 gives 11.
int32 ZqStory::GetLength() {
    Flush(kFlushHeldText);
    if (!fTextModel)
        return 0;
    int32 start = 0;
    int32 length = 0;
    if (!fTextModel->GetThreadRange(fThreadStart, &start, &length))
        return 0;
    return length - 1;
}

int32 ZqStory::GetText(int32 start, int32 end, UTF16TextChar* buffer, int32 capacity) {
    // This level leaves a buffered story's temporary paragraph end in place, unlike the lower
    // ones.
    Flush(kFlushHeldTextOpen);
    InterfacePtr<ITextStrand> strand(fTextModel ? static_cast<ITextStrand*>(fTextModel->QueryStrand(
                                                      host::kTextStrandBoss, PMIID{ITextStrand::kDefaultIID}))
                                                : nullptr);
    InterfacePtr<IFontUtils> fontUtils = UtilsBoss::QueryUtils<IFontUtils>();
    if (!strand || !buffer)
        return 0;
    int32 position = fThreadStart + start;
    const int32 stop = fThreadStart + end;
    int32 written = 0;
    InterfacePtr<IPMFont> font;
    int32 fontEnd = -1;  // the font holds before this index
    int32 fontStart = 0;
    while (written < capacity && position < stop) {
        int32 charOffset = 0;
        const TextChunk chunk = strand->FindChunk(position, &charOffset);
        if (!chunk.units || chunk.length == 0)
            break;
        // FindChunk counts in characters; with surrogate pairs in the chunk that differs from the
        // unit offset and has to be converted.
        const int32 offset =
            chunk.hasPairs ? CharOffsetToUTF16Offset(chunk.units, chunk.length, charOffset) : charOffset;
        // Chunk, range and buffer each limit the copy: at offset 10 of a 50-unit chunk without
        // pairs, with 100 left to read and 25 free, it takes min(40, 100, 25) = 25. Zero would
        // never advance, hence the break.
        const int32 count = std::min({chunk.length - offset, stop - position, capacity - written});
        if (count <= 0)
            break;
        for (int32 i = 0; i < count; ++i, ++position) {
            UTF16TextChar unit = chunk.units[offset + i];
            if (IsPrivateUse(unit) && fontUtils) {
                // One lookup serves a whole stretch: a font found at 40 with length 6 is used for
                // 40 to 45.
                if (position < fontStart || position >= fontEnd) {
                    int32 length = 0;
                    font = InterfacePtr<IPMFont>(QueryFontAt(fTextModel, position, &length));
                    fontStart = position;
                    fontEnd = position + std::max(length, 1);
                }
                const int32 code = fontUtils->GetCodeForCharacter(unit, font.get(), kLargestSymbolCode);
                if (code != 0)
                    unit = static_cast<UTF16TextChar>(fontUtils->GetUnicodeForCode(code, 0));
            }
            buffer[written++] = unit;
        }
    }
    // A full buffer may end inside a surrogate pair. Its lone first half is dropped, so the count
    // returned can be one below the capacity.
    if (written == capacity && written > 0 && IsHighSurrogate(buffer[written - 1]))
        --written;
    return written;
}

// Nothing is flushed here, so the frames are taken as they stand. The iterator is newly made and
// passes to the caller.
IZqPageItemIterator* ZqStory::GetFrames() const {
    IDataBase* db = ZqBaseStory::GetDocument() ? ZqBaseStory::GetDocument()->GetDataBase() : nullptr;
    UIDList items(db);
    InterfacePtr<IFrameList> frames(fTextModel ? fTextModel->QueryFrameList(0) : nullptr);
    InterfacePtr<ITextUtils> textUtils = UtilsBoss::QueryUtils<ITextUtils>();
    UID previous = kInvalidUID;
    for (int32 i = 0; frames && textUtils && i < frames->GetFrameCount(); ++i) {
        InterfacePtr<ITextFrameColumn> column(db, frames->GetNthFrameUID(i), UseDefaultIID());
        const UID textFrame = column ? textUtils->GetColumnTextFrameUID(column.get()) : kInvalidUID;
        // The frame list counts columns: a three-column frame gives the same UID three times in a
        // row, and only the first is kept.
        if (textFrame == previous)
            continue;
        previous = textFrame;
        if (InterfacePtr<IHierarchy> hierarchy(db, textFrame, UseDefaultIID()); hierarchy)
            items.Append(hierarchy->GetParentUID());
    }
    return new K2PageItemListIterator(items);
}

ZqPageItem ZqStory::GetFrameAt(int32 position, bool* overset) {
    Flush(kFlushEverything);
    // Resolved after the flush, which can change the story's text and so the range.
    if (position < 0)
        position = fRange.start;
    const int32 index = fThreadStart + position;
    InterfacePtr<ITextContainer> container(fTextModel ? fTextModel->QueryTextContainer(index, 0, 0)
                                                      : nullptr);
    return ZqPageItem::FromTextPosition(ZqBaseStory::GetDocument(), container.get(), index, overset);
}

bool ZqStory::GetLineMetrics(int32 position, double* ascent, double* descent) {
    Flush(kFlushEverything);
    if (position < 0)
        position = fRange.start;
    InterfacePtr<ILineStrand> lines(fTextModel, UseDefaultIID());
    ComposedLine line;
    // On failure the caller's two values stay untouched.
    if (!lines || !lines->GetLineAt(fThreadStart + position, &line))
        return false;
    *ascent = line.baseline - line.top;
    *descent = line.descent;
    return true;
}

bool ZqStory::IsOverset() {
    Flush(kFlushRecompose);
    InterfacePtr<IStoryThread> thread(fTextModel ? fTextModel->QueryStoryThread(fThreadStart) : nullptr);
    return thread && thread->IsOverset(0);
}

bool ZqStory::IsStoryOfItem(const ZqPageItem& item) const {
    InterfacePtr<ITextContainer> container(item.QueryTextModel());
    // The item gives a container and the story a model, so their story UIDs are compared; an item
    // without a text container never matches.
    return container && fTextModel && container->GetStoryRef().GetUID() == fTextModel->GetStoryRef().GetUID();
}
