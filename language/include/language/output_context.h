#pragma once
// The output of a run: the story that receives the text the prototype writes, the table being
// filled, an opened hyperlink and the settings for downloaded pictures. The run makes one over
// its target story, and a box run makes its own over the frame's story and puts the parent's
// back afterwards; the interpreter keeps the current one in the run state.
//
// Text is put in one of three modes: plain, host tagged text or XPress Tags. The formatting that
// tags set holds for the text of its put only. Each context makes at most one reader of each
// tagged kind, on first use, and keeps it, so that what a reader learnt (the XPress Tags style
// sheets above all) holds for every later put of the run. Output that cannot be written is
// never lost silently: the put posts a run-time message and answers -1.

#include <memory>
#include <string_view>

#include "docmodel/page_item.h"
#include "docmodel/page_location.h"
#include "host/ids.h"
#include "host/tables.h"
#include "language/xstory.h"

class CTaggedTextScanner;
class IK2AttributeAgent;
class ZqFile;
class ZqResolvedFolders;
struct AnchoredObjectSettings;
struct HyperlinkSpec;
struct TextAnchorSpec;

enum PutMode : int32 { kPutHostTagged = 0, kPutXPressTags = 1, kPutPlain = 2 };

// How a put reads its text. The flags matter to the tagged modes only: `styled` reads the tags,
// `quoted` makes straight quotes typographic, and with `nonstyled` the tags are dropped without
// formatting the text or making boxes.
struct PutOptions {
    PutMode mode = kPutPlain;
    bool styled = false;
    bool quoted = false;
    bool nonstyled = false;
};

// The marker that opens a hyperlink.
constexpr int32 kHyperlinkStartMarker = 6;

class OutputContext {
public:
    OutputContext();
    OutputContext(const OutputContext&) = delete;
    OutputContext& operator=(const OutputContext&) = delete;
    // Frees the readers when Release did not.
    ~OutputContext();

    // The story is the run's; the context does not count it. An XPress Tags encoding of 1 reads
    // XPress Tags as Windows text, anything else as Mac text.
    void InitForRun(XStory* story, int32 xpressTagsEncoding);
    // A box run's output: its own story, table and readers, the encoding and download settings
    // of the parent.
    void InitNested(XStory* story, const OutputContext& parent);
    void SetDownloads(bool linkDownloads, uint16 downloadsLimit, const ZqFile* downloadsFolder);
    // The run's resolved folders, which the pictures of tagged text are found through (null:
    // each path is walked in full), and the document's file as the run found it (null: none).
    void SetResolvedFolders(ZqResolvedFolders* folders, const ZqFile* documentFile) {
        fFolders = folders;
        fDocumentFile = documentFile;
    }
    // Writes out what the story holds back, frees the readers and forgets the table. Text the
    // story refused then is reported.
    void Release();

    XStory* GetStory() const { return fStory; }

    // Writes the text as the options say. Plain text goes in with the story's pending
    // attributes. Host tagged text that starts with its own encoding line goes to the host's
    // import whole. 0, or -1 after a message. Plain text, nearly every put of a merge, goes
    // straight into the story from here, inline.
    [[gnu::always_inline]] int32 PutText(std::u16string_view text, const PutOptions& options) {
        if (!fStory || options.mode != kPutPlain)
            return PutOtherText(text, options);
        return fStory->InsertText(text.data(), static_cast<int32>(text.size())) ? 0 : ReportNotWritten(text);
    }
    // The story's pending attributes become the agent's style and overrides. 0.
    int32 SetParagraphAttributes(const IK2AttributeAgent* agent);
    int32 SetCharacterAttributes(const IK2AttributeAgent* agent);
    // 0, or -1 when the marked text could not be written.
    int32 PutMarked(const UTF16TextChar* units, int32 count, int32 kind, bool hidden);
    // Moves the anchor of that name to the insertion point, or makes it there. 0, or -1.
    int32 PlaceTextAnchor(const TextAnchorSpec& anchor);
    // The hyperlink-start marker notes where a text hyperlink begins; other markers do nothing.
    int32 PutMarker(int32 code);
    // A text hyperlink from the noted start to the insertion point (a shared destination
    // without start: an empty source). 0, or -1 when none was made.
    int32 AddHyperlink(const HyperlinkSpec& spec);
    // Hyperlinks of other kinds are made by the items they belong to.
    int32 PutOtherHyperlink(const UTF16TextChar*, int32) { return 0; }
    // Anchors the item at the insertion point; the anchored item's UID, 0 on failure.
    UID InsertInlineItem(const ZqPageItem& item, const AnchoredObjectSettings* settings);
    // The table to fill with the template's rows (`rows`: first row and count, a count of 0
    // all rows): the current table extended when it has as many columns as the template, else
    // a new table like the template at the insertion point. `rows` receives the rows to fill.
    // No table (no document, UID 0) on failure.
    ZqTableModel BeginTable(const ZqTableModel& templateTable, RowRange* rows);
    // Removes the template rows that a new table did not fill and ends the table. Nearly every
    // put closes no table: without one there is nothing to do, and no call is made.
    void CloseTable() {
        if (HasTable())
            EndTable();
    }
    bool HasTable() const { return fTable.GetUID() != kInvalidUID; }
    void ShowSelection();
    // The master on the page of the insertion point: 0, -3 no frame there, else the document's
    // answer.
    int32 ApplyMaster(int32 masterIndex, bool skipRepeats, bool pageOnly);

    // The frame that shows the story's insertion point, copied into `item` when one is given,
    // and its page location; an off-page location (page index -1) when no frame shows it.
    void GetPageLocation(PageLocation* location, ZqPageItem* item) const;
    // Whether the story has received marked text.
    bool HasMarkedText() const;

private:
    // CloseTable with a table current.
    void EndTable();
    // PutText with no story, or in a tagged mode.
    int32 PutOtherText(std::u16string_view text, const PutOptions& options);
    // Plain text the story refused: posted. -1.
    static int32 ReportNotWritten(std::u16string_view text);
    // PutText's host tagged and XPress Tags modes (any mode but plain).
    int32 PutTaggedText(std::u16string_view text, const PutOptions& options);
    // The reader of the mode, made on first use; null when it cannot be made.
    CTaggedTextScanner* GetReader(int32 mode);
    void DeleteReaders();

    XStory* fStory = nullptr;
    int32 fXPressTagsEncoding = 0;
    bool fLinkDownloads = false;
    uint16 fDownloadsLimit = 0;
    const ZqFile* fDownloadsFolder = nullptr;
    ZqResolvedFolders* fFolders = nullptr;
    const ZqFile* fDocumentFile = nullptr;
    ZqTableModel fTable;
    RowRange fRowsToRemove;
    std::unique_ptr<CTaggedTextScanner> fReaders[2];
    int32 fPendingHyperlink = -1;
};
