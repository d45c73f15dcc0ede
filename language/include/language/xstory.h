#pragma once
// The story the import and the language write into: the buffered story with what Corvel adds
// to host text. Break characters become paragraph ends with a break kind; marked output
// carries the mark attribute; sub-story names and mark references are found, read, set and
// cleared; tables are made like the prototype's, extended and trimmed; masters are applied at
// the insertion point; and the host's observers of the story can be quieted during an import.
// Positions are story-thread positions unless said otherwise.

#include "docmodel/document.h"
#include "docmodel/page_item.h"
#include "docmodel/streaming_story.h"
#include "foundation/custom_text_attributes.h"
#include "foundation/u16_string.h"
#include "host/pm_string.h"

// The break characters: each stands for a paragraph end with a break kind.
constexpr UTF16TextChar kColumnBreakChar = 0xEFEB;
constexpr UTF16TextChar kFrameBreakChar = 0xEFEC;
constexpr UTF16TextChar kPageBreakChar = 0xEFED;
constexpr UTF16TextChar kOddPageBreakChar = 0xEFEE;
constexpr UTF16TextChar kEvenPageBreakChar = 0xEFEF;

class XStory final : public ZqStreamingStory {
public:
    using ZqStreamingStory::ZqStreamingStory;
    ~XStory() override = default;

    // Writes the text a piece at a time, each break character as a paragraph end carrying its
    // break kind, which is pending for that paragraph end only. False when a piece was refused.
    bool InsertText(const UTF16TextChar* units, int32 count) override;
    // Writes the text with a mark of the kind; a hidden mark keeps the text in the mark and
    // writes one U+FEFF. 0, or -1 when the mark could not be made or the text was refused.
    int32 PutMarked(const UTF16TextChar* units, int32 count, int32 kind, bool hidden);
    // The marked puts that were written.
    int32 GetMarkedCount() const { return fMarkedCount; }

    // The first run named `name`.
    bool FindSubStory(const WideString& name, TextRange* range);
    // The name of the run that holds the whole range; the range becomes the run.
    bool GetSubStoryName(TextRange* range, WideString* name);
    // Names the range (an empty name: unnames it). An empty range first receives the name as
    // text, which then is the range named.
    bool SetSubStoryName(TextRange* range, const WideString& name);

    // The reference of the run that holds the whole range; the range becomes the run.
    bool GetMarkRef(TextRange* range, MarkRefData* data);
    // Puts the reference on the range; an empty range first receives a U+00A7, which then is the
    // range that carries it.
    bool SetMarkRef(TextRange* range, const MarkRefData& data);
    // The next reference from the range start up to `limit`; the range becomes its run.
    bool GetMarkRefAt(MarkRefData* data, TextRange* range, int32 limit);
    // The text of the first (else the last) mark of the kind, compared upper-cased, within the
    // range of `story`: with `limit`, a first mark only within `limitCount` lines from the range
    // start; with `earlier`, failing that the last mark before the range (`foundEarlier` then
    // set), and after a limited search the first mark anywhere in the range.
    static bool FindMarkText(ZqStory* story, int32 kind, bool first, const TextRange& range, bool limit,
                             int32 limitCount, bool earlier, bool* foundEarlier, U16String* text);

    // Tables. Trims the rows of the span from a table written into the story and keeps the
    // story's range right; true on success.
    bool TrimTable(const ZqTableModel& table, const RowRange& rows);

    // Applies the master to the page of the frame at the insertion point: 0 done, -3 no frame
    // there, else what the document's master application answered.
    int32 ApplyMasterAtInsertionPoint(int32 masterIndex, bool pageOnly, bool skipRepeats);
    // Quiets (or wakes) the observers of the story, of its text focuses and of the selection.
    void SuspendFrames(bool suspend);

private:
    // The run of the class holding the whole range, as `iid`; the range becomes the run.
    IPMUnknown* FindAttributeRunAt(TextRange* range, ClassID cls, PMIID iid);
    bool InsertPiece(const UTF16TextChar* units, int32 count);
    // InsertText of text whose first break character is at `at`.
    bool InsertBrokenText(const UTF16TextChar* units, int32 count, int32 at);

    LastMasterTarget fLastMasterTarget;
    int32 fMarkedCount = 0;
};

// A mark reference's value as a record; bits 0xE0 of `data` stay as they were.
void ReadMarkRefData(const ITextAttrMarkRef* ref, MarkRefData* data);

// An absolute range widened over the mark references at its ends.
TextRange ExtendRangeOverMarkRefs(ITextModel* model, const TextRange& range);
// Removes the mark references from an absolute range.
bool ClearMarkRefs(ITextModel* model, const TextRange& range);

// A new table at the absolute index with the source's shape and formatting; the null UIDRef
// when the host refused.
UIDRef CreateTableLike(ITextModel* model, int32 index, const UIDRef& source);
// A table like the source at the story's range start, reported to the story; an empty
// reference on failure.
ZqTableModel CreateTableAtStory(XStory* story, const ZqTableModel& source);
// The source's rows (the span's, or all) appended to an existing table of the story, reported
// to the story; an empty reference on failure.
ZqTableModel ExtendTableAtStory(XStory* story, const ZqTableModel& table, const ZqTableModel& source,
                                RowRange* rows);
