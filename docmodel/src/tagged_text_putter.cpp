// The tagged-text writers' base: the two passes over the content, the buffer and the sink.

#include "docmodel/tagged_text_putter.h"

#include <algorithm>

#include "docmodel/page_item_iterators.h"
#include "docmodel/story.h"
#include "docmodel/style_info.h"
#include "foundation/unicode_codec.h"
#include "host/page_items.h"
#include "host/utils_boss.h"

// A requested size outside the limits is clamped, not refused. The reserve spares the buffer from
// growing, as PutChar flushes before fCapacity is passed.
CTaggedTextPutter::CTaggedTextPutter(int32 bufferUnits)
    : fCapacity(std::clamp(bufferUnits, kMinBufferUnits, kMaxBufferUnits)) {
    fBuffer.reserve(static_cast<std::size_t>(fCapacity));
}

CTaggedTextPutter::~CTaggedTextPutter() = default;

// The first non-zero status sticks. Later calls cannot replace it, so callers may report every
// answer here and still end with the original cause.
int32 CTaggedTextPutter::SetStatus(int32 status) {
    if (fStatus == 0)
        fStatus = status;
    return fStatus;
}

// Appends one character as UTF-16. Zero and values above 0x10FFFF are dropped without an error,
// which lets Flush pass 0 for "nothing pending".
int32 CTaggedTextPutter::PutChar(UTF32TextChar character) {
    if (fStatus != 0)
        return fStatus;
    if (character == 0 || character > 0x10FFFF)
        return 0;
    const int32 units = character > 0xFFFF ? 2 : 1;
    // Flushing before the units go in keeps a surrogate pair in one write: with one unit free,
    // U+1F600 needs two, so the buffer is emptied first.
    if (static_cast<int32>(fBuffer.size()) + units > fCapacity && Flush(0) != 0)
        return fStatus;
    if (units == 2) {
        fBuffer.push_back(HighSurrogateOf(character));
        fBuffer.push_back(LowSurrogateOf(character));
    } else {
        fBuffer.push_back(static_cast<UTF16TextChar>(character));
    }
    return 0;
}

// Hands the buffer to the sink and then puts the pending character into the emptied buffer. The
// buffer is emptied on every path, also after an error and when there is no sink.
int32 CTaggedTextPutter::Flush(UTF32TextChar pending) {
    if (fStatus != 0) {
        fBuffer.clear();
        return fStatus;
    }
    if (fSink && !fBuffer.empty()) {
        const int32 answer = fSink->Write(fBuffer.data(), static_cast<int32>(fBuffer.size()));
        if (answer != 0) {
            fBuffer.clear();
            return SetStatus(answer);
        }
    }
    fBuffer.clear();
    // PutChar may call Flush in turn, but only with 0, which PutChar drops at once, so the two do
    // not keep calling each other.
    return PutChar(pending);
}

void CTaggedTextPutter::CollectParagraphStyle(UID style) {
    // Each style is kept once, in the order first met, and that is the order in which DefineStyles
    // defines them.
    if (style != kInvalidUID &&
        std::find(fParagraphStyles.begin(), fParagraphStyles.end(), style) == fParagraphStyles.end())
        fParagraphStyles.push_back(style);
}

void CTaggedTextPutter::CollectCharacterStyle(UID style) {
    if (style != kInvalidUID &&
        std::find(fCharacterStyles.begin(), fCharacterStyles.end(), style) == fCharacterStyles.end())
        fCharacterStyles.push_back(style);
}

// Starts with empty lists, so styles from an earlier put do not carry over. With
// kPutAllDocumentStyles the document's styles are listed ahead of those the walk meets.
void CTaggedTextPutter::BeginStylePass(ZqDocument* document) {
    fStylePass = true;
    fCharacterStyles.clear();
    fParagraphStyles.clear();
    if (!(fFlags & kPutAllDocumentStyles) || !document)
        return;
    // Index 0 is not offered.
    for (int32 i = 1; i < document->GetCharacterStyleCount(); ++i)
        CollectCharacterStyle(document->GetCharacterStyleAt(i));
    for (int32 i = 1; i < document->GetParagraphStyleCount(); ++i)
        CollectParagraphStyle(document->GetParagraphStyleAt(i));
}

// Character styles are defined before paragraph styles. The style pass ends here even when nothing
// is to be defined, so this must be called before the walk that writes the content.
void CTaggedTextPutter::DefineStyles(ZqDocument* document, bool define) {
    if (define && document) {
        for (UID style : fCharacterStyles) {
            ZqCharacterStyleInfo info(style, document);
            // A failed definition does not end the loop; the first failure remains the status.
            SetStatus(DefineCharacterStyle(info));
        }
        for (UID style : fParagraphStyles) {
            ZqParagraphStyleInfo info(style, document);
            SetStatus(DefineParagraphStyle(info));
        }
    }
    fStylePass = false;
}

int32 CTaggedTextPutter::PutStory(ZqStory* story, int32 start, int32 end, ITagPutterAgent* sink) {
    if (fStatus != 0)
        return fStatus;
    if (!story)
        return kNoItem;
    fSink = sink;
    // Equal bounds mean the whole story, so an empty range cannot be asked for.
    if (start == end) {
        start = 0;
        end = story->GetLength();
    }
    const bool stylesOnly = (fFlags & kPutStylesOnly) != 0;
    // kPutStylesOnly overrides kPutNoStylePass, since without this pass there would be no styles
    // to put.
    if (!(fFlags & kPutNoStylePass) || stylesOnly) {
        BeginStylePass(story->ZqBaseStory::GetDocument());
        // The first pass goes over the same range as the second, so the styles it collects are
        // defined ahead of the text that uses them.
        SetStatus(PutStoryRange(story, start, end));
        DefineStyles(story->ZqBaseStory::GetDocument(), true);
    }
    if (stylesOnly)
        return fStatus;
    if (fStatus == 0) {
        SetStatus(PutStoryRange(story, start, end));
        // Sends what is left in the buffer; PutChar flushes only when the buffer is full.
        Flush(0);
    }
    fSink = nullptr;
    return fStatus;
}

int32 CTaggedTextPutter::PutItem(const ZqPageItem& item, ITagPutterAgent* sink) {
    return PutItemsOf(std::vector<ZqPageItem>{item}, sink);
}

int32 CTaggedTextPutter::PutItems(IZqPageItemIterator* items, ITagPutterAgent* sink) {
    std::vector<ZqPageItem> all;
    // The items are copied out because PutItemsOf may walk them twice, while the iterator is run
    // through once.
    for (ZqPageItem* item = items ? items->First() : nullptr; item; item = items->Next())
        all.push_back(*item);
    return PutItemsOf(all, sink);
}

int32 CTaggedTextPutter::PutItemsOf(const std::vector<ZqPageItem>& items, ITagPutterAgent* sink) {
    fSink = sink;
    if (fStatus != 0)
        return fStatus;
    // The first item's document supplies the styles for the whole list.
    ZqDocument* document = items.empty() ? nullptr : items.front().GetDocument();
    // The walk ends at the first non-zero answer; an item that could not be put (3 or 4) does
    // not become the status, but it is what the put answers.
    auto walk = [&]() {
        for (const ZqPageItem& item : items) {
            if (const int32 answer = PutPageItem(item); answer != 0)
                return answer;
        }
        return 0;
    };
    const bool stylesOnly = (fFlags & kPutStylesOnly) != 0;
    BeginStylePass(document);
    // Unlike PutStory, this runs the first walk even with kPutNoStylePass; the flag then only
    // leaves out the definitions.
    int32 ended = walk();
    DefineStyles(document, !(fFlags & kPutNoStylePass) || stylesOnly);
    if (stylesOnly)
        return fStatus != 0 ? fStatus : ended;
    // An item that fails in the first walk keeps the second from starting.
    if (fStatus == 0 && ended == 0) {
        ended = walk();
        Flush(0);
    }
    fSink = nullptr;
    return fStatus != 0 ? fStatus : ended;
}

int32 CTaggedTextPutter::PutPageItem(const ZqPageItem& item) {
    if (!item.GetDocument() || item.GetUID() == kInvalidUID)
        return kNoItem;
    if (fStatus != 0)
        return fStatus;
    if (fSink) {
        // A non-zero answer from the sink becomes the lasting status and ends the whole put,
        // unlike kItemNotPut below.
        if (const int32 answer = fSink->BeginItem(item); answer != 0)
            return SetStatus(answer);
    }
    int32 result = 0;
    switch (item.GetKind()) {
    case kEmptyFrameKind:
        result = PutEmptyItem(item);
        break;
    case kTextFrameKind:
        result = PutTextItem(item);
        break;
    case kGraphicFrameKind:
        result = PutGraphicItem(item);
        break;
    case kGroupKind:
        result = PutGroupItem(item);
        break;
    default: {
        InterfacePtr<IPathUtils> utils = UtilsBoss::QueryUtils<IPathUtils>();
        InterfacePtr<IPathGeometry> path(item.GetRef(), UseDefaultIID());
        // The host's path utility decides whether an item of another kind can be put; if it or the
        // item's geometry is lacking, the item counts as not put.
        result = utils && path && utils->IsPutAsOther(path.get()) ? PutOtherItem(item) : kItemNotPut;
        break;
    }
    }
    // EndItem is not called for an item that failed, so a sink cannot count on a matching end for
    // every BeginItem.
    if (result != 0)
        return result;
    if (fSink) {
        if (const int32 answer = fSink->EndItem(item); answer != 0)
            return SetStatus(answer);
    }
    return fStatus;
}

// The base writes nothing in these methods and answers the current status, so a kind of content
// left to it does not stop the walk.
int32 CTaggedTextPutter::DefineCharacterStyle(ZqCharacterStyleInfo&) { return fStatus; }
int32 CTaggedTextPutter::DefineParagraphStyle(ZqParagraphStyleInfo&) { return fStatus; }
int32 CTaggedTextPutter::PutStoryRange(ZqStory*, int32, int32) { return fStatus; }
int32 CTaggedTextPutter::PutTextItem(const ZqPageItem&) { return fStatus; }
int32 CTaggedTextPutter::PutGraphicItem(const ZqPageItem&) { return fStatus; }
int32 CTaggedTextPutter::PutOtherItem(const ZqPageItem&) { return fStatus; }
int32 CTaggedTextPutter::PutEmptyItem(const ZqPageItem&) { return fStatus; }
int32 CTaggedTextPutter::PutGroupItem(const ZqPageItem&) { return fStatus; }
