#include "language/output_context.h"

#include <new>
#include <string_view>

#include "docmodel/host_tag_scanner.h"
#include "docmodel/hyperlink_record.h"
#include "docmodel/tag_scanner_agent.h"
#include "docmodel/tagged_text_story.h"
#include "exec_state.h"
#include "foundation/utf16_text_source.h"
#include "language/exec_error.h"
#include "language/story_scan_agent.h"
#include "language/xstory.h"

namespace {

// Field text has no header line: the XPress Tags reader reads it as format version 2.0, its
// character codes in the run's encoding (1 Windows, 0 Mac).
constexpr double kXPressTagsFormatVersion = 2.0;

// A new reader of the mode, set up for field text; null when it cannot be made.
CTaggedTextScanner* MakeReader(int32 mode, ZqDocument* document, int32 xpressTagsEncoding) {
    if (mode == kPutHostTagged) {
        try {
            return new HostTagScanner(document);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    CTaggedTextScanner* reader = MakeXPressTagsScanner(document);
    if (reader)
        reader->SetHeader(kXPressTagsFormatVersion, xpressTagsEncoding == 1 ? 1 : 0);
    return reader;
}

// A value that an attribute of host tagged text refused ends the reading of that text, and
// what follows it is left out. That is posted once in a run, naming the text and the record, so
// that the loss is not silent and a run with many such fields does not repeat it.
void ReportRefusedValue(int32 mode, int32 status, std::u16string_view value) {
    const bool refused =
        status == kTagScanSyntaxError || status == kTagScanOutOfRange || status == kTagScanNotAvailable;
    if (mode != kPutHostTagged || !refused || CurrentRun().exec.refusedValueReported)
        return;
    CurrentRun().exec.refusedValueReported = true;
    execerror(kExecTaggedValueRefused, value);
}

// Host tagged text that ends inside a tag's value (<cSize:12) loses that tag: the put is
// stopped with the text named, so that the loss is not silent. A last '<' without a ':' after
// it (x<y) is text that happens to hold a '<', and stays quiet.
bool ReportUnfinishedTag(int32 mode, int32 status, std::u16string_view value) {
    if (mode != kPutHostTagged || status != kTagScanEndInTag)
        return false;
    const std::size_t open = value.rfind(u'<');
    if (open == std::u16string_view::npos || value.find(u':', open) == std::u16string_view::npos)
        return false;
    execerror(kExecTaggedTextUnfinished, value);
    return true;
}

}  // namespace

OutputContext::OutputContext() = default;

OutputContext::~OutputContext() { DeleteReaders(); }

void OutputContext::InitForRun(XStory* story, int32 xpressTagsEncoding) {
    DeleteReaders();
    fStory = story;
    fXPressTagsEncoding = xpressTagsEncoding;
    fLinkDownloads = false;
    fDownloadsLimit = 0;
    fDownloadsFolder = nullptr;
    fFolders = nullptr;
    fDocumentFile = nullptr;
    fTable = ZqTableModel();
    fRowsToRemove = {};
    fPendingHyperlink = -1;
}

void OutputContext::InitNested(XStory* story, const OutputContext& parent) {
    InitForRun(story, parent.fXPressTagsEncoding);
    SetDownloads(parent.fLinkDownloads, parent.fDownloadsLimit, parent.fDownloadsFolder);
    SetResolvedFolders(parent.fFolders, parent.fDocumentFile);
}

void OutputContext::SetDownloads(bool linkDownloads, uint16 downloadsLimit, const ZqFile* downloadsFolder) {
    fLinkDownloads = linkDownloads;
    fDownloadsLimit = downloadsLimit;
    fDownloadsFolder = downloadsFolder;
}

void OutputContext::Release() {
    if (fStory) {
        const bool written = fStory->FlushBuffer(true, false);
        fStory->Flush(kFlushHeldTextOpen);
        if (!written)
            execerror(kExecOutputNotWritten);
    }
    DeleteReaders();
    fTable = ZqTableModel();
    fRowsToRemove = {};
}

void OutputContext::DeleteReaders() {
    for (auto& reader : fReaders)
        reader.reset();
}

CTaggedTextScanner* OutputContext::GetReader(int32 mode) {
    std::unique_ptr<CTaggedTextScanner>& reader = fReaders[mode];
    if (!reader)
        reader.reset(MakeReader(mode, fStory->ZqBaseStory::GetDocument(), fXPressTagsEncoding));
    return reader.get();
}

int32 OutputContext::PutOtherText(std::u16string_view value, const PutOptions& options) {
    if (!fStory) {
        execinternalerror("OutputContext::PutText");
        return -1;
    }
    // The tagged modes' readers and snapshots live in a function of their own, so the plain put
    // sets none of them up.
    return PutTaggedText(value, options);
}

int32 OutputContext::ReportNotWritten(std::u16string_view value) {
    execerror(kExecTextNotWritten, value);
    return -1;
}

int32 OutputContext::PutTaggedText(std::u16string_view value, const PutOptions& options) {
    const PutMode mode = options.mode;
    const bool styled = options.styled;
    const bool quoted = options.quoted;
    const bool nonstyled = options.nonstyled;
    if (mode == kPutHostTagged && styled && !nonstyled && !value.empty() &&
        SkipTaggedTextHeader(value.data(), static_cast<int32>(value.size())) != value.data()) {
        // Text that names its own encoding is a whole tagged-text file: the host imports it.
        if (fStory->InsertTaggedText(value.data(), static_cast<int32>(value.size()), quoted ? 1 : 0) == 0)
            return 0;
        execerror(kExecTaggedTextNotImported, value);
        return -1;
    }
    if (mode != kPutHostTagged && mode != kPutXPressTags)
        return 0;
    CTaggedTextScanner* reader = GetReader(mode);
    if (!reader) {
        execerror(kExecNoTagReader, value);
        return -1;
    }

    ZqUTF16TextSource source(value);
    TextTSAgent agent(fStory, nonstyled, fLinkDownloads, fDownloadsFolder, fDownloadsLimit);
    agent.SetResolvedFolders(fFolders, fDocumentFile);
    // What the tags set holds for this text only.
    const K2AttributeSet paragraph(fStory->Paragraph().GetAgent());
    ZqCharacterAttributeMgr::ZqCAttributeSet character;
    character.CopyFrom(fStory->Character().GetAgent());
    reader->Reset();
    reader->SetFlags((styled ? CTaggedTextScanner::kRecognizeTags : 0u) |
                     (quoted ? CTaggedTextScanner::kTypographicQuotes : 0u));
    const int32 status = reader->Scan(&source, &agent);
    fStory->AssignFromAgents(&paragraph, &character);
    ReportRefusedValue(mode, status, value);
    if (ReportUnfinishedTag(mode, status, value))
        return -1;

    // The reader's own statuses are not errors: a field holding "x<y" is text. What the story
    // refused is.
    if (agent.TextRefused()) {
        execerror(kExecTextNotWritten, value);
        return -1;
    }
    if (agent.TaggedTextRefused()) {
        execerror(kExecTaggedTextNotImported, value);
        return -1;
    }
    // A picture that was not found is shown missing and the record goes on; the user is told
    // (a folder as a folder), or, while missing pictures are ignored, it is counted in the run's
    // one summary as the prototype's own pictures are.
    for (const TextTSAgent::MissingPicture& missing : agent.MissingPictures()) {
        if (CurrentRun().exec.ignoreMissingPictures)
            ++CurrentRun().exec.skippedMissing;
        else
            execnotice(missing.isFolder ? kExecPictureIsFolder : kExecPictureShownMissing,
                       {missing.path.data(), missing.path.size()});
    }
    if (agent.PictureFailed()) {
        execerror(kExecPlaceFailed, agent.FailedPicturePath(), agent.FailedPictureReason());
        return -1;
    }
    return 0;
}

int32 OutputContext::SetParagraphAttributes(const IK2AttributeAgent* agent) {
    if (fStory && agent)
        fStory->Paragraph().SetStyleAndOverrides(*agent->GetStyle(), agent->GetAttributes());
    return 0;
}

int32 OutputContext::SetCharacterAttributes(const IK2AttributeAgent* agent) {
    if (fStory && agent)
        fStory->Character().SetStyleAndOverrides(*agent->GetStyle(), agent->GetAttributes());
    return 0;
}

int32 OutputContext::PutMarked(const UTF16TextChar* units, int32 count, int32 kind, bool hidden) {
    return fStory ? fStory->PutMarked(units, count, kind, hidden) : -1;
}

int32 OutputContext::PlaceTextAnchor(const TextAnchorSpec& anchor) {
    return fStory && fStory->PlaceTextAnchor(anchor, nullptr, nullptr) != kInvalidUID ? 0 : -1;
}

int32 OutputContext::PutMarker(int32 code) {
    if (code == kHyperlinkStartMarker && fStory && fPendingHyperlink < 0)
        fPendingHyperlink = fStory->GetRange().start;
    return 0;
}

int32 OutputContext::AddHyperlink(const HyperlinkSpec& spec) {
    if (!fStory)
        return -1;
    const int32 end = fStory->GetRange().start;
    int32 start = std::exchange(fPendingHyperlink, -1);
    // Without a start only a shared destination makes a hyperlink (over an empty source), so no
    // destination is made for one that would not be used.
    if (start < 0 && !spec.IsSharedDestination())
        return -1;
    ZqDocument* document = fStory->ZqBaseStory::GetDocument();
    UID destination = document ? document->FindOrCreateDestination(spec, fStory) : kInvalidUID;
    if (destination == kInvalidUID)
        return -1;
    if (start < 0)
        start = end;
    return fStory->AddHyperlink(start, end, &destination, spec) ? 0 : -1;
}

UID OutputContext::InsertInlineItem(const ZqPageItem& item, const AnchoredObjectSettings* settings) {
    return fStory ? fStory->InsertInlinePageItem(item, settings) : kInvalidUID;
}

ZqTableModel OutputContext::BeginTable(const ZqTableModel& templateTable, RowRange* rows) {
    RowRange span = rows ? *rows : RowRange{};
    if (!fStory)
        return ZqTableModel();
    if (HasTable() && fTable.HasSameColumnCount(templateTable)) {
        // The template's rows are appended; they are the ones to fill.
        const ZqTableModel extended = ExtendTableAtStory(fStory, fTable, templateTable, &span);
        if (extended.GetUID() != kInvalidUID && rows)
            *rows = span;
        return extended;
    }
    CloseTable();
    const int32 templateRows = templateTable.GetRowCount();
    if (span.count == 0)
        span = {0, templateRows};
    const ZqTableModel made = CreateTableAtStory(fStory, templateTable);
    if (made.GetUID() == kInvalidUID)
        return made;
    fTable = made;
    // The template rows after the filled ones go when the table ends.
    const int32 filledEnd = span.start + span.count;
    fRowsToRemove = {filledEnd, std::max(templateRows - filledEnd, 0)};
    if (rows)
        *rows = span;
    return made;
}

void OutputContext::EndTable() {
    if (fRowsToRemove.count > 0 && fStory)
        fStory->TrimTable(fTable, fRowsToRemove);
    fRowsToRemove = {};
    fTable = ZqTableModel();
}

void OutputContext::ShowSelection() {
    if (fStory)
        fStory->ShowSelection();
}

int32 OutputContext::ApplyMaster(int32 masterIndex, bool skipRepeats, bool pageOnly) {
    return fStory ? fStory->ApplyMasterAtInsertionPoint(masterIndex, pageOnly, skipRepeats) : -3;
}

void OutputContext::GetPageLocation(PageLocation* location, ZqPageItem* item) const {
    *location = PageLocation{-1, -1, -1, -1, -1};
    if (!fStory)
        return;
    bool overset = false;
    const ZqPageItem frame = fStory->GetFrameAt(-1, &overset);
    if (item)
        *item = frame;
    if (frame.GetUID() != kInvalidUID)
        frame.GetPageLocation(location);
}

bool OutputContext::HasMarkedText() const { return fStory && fStory->GetMarkedCount() > 0; }
