// The agent of the output's tagged-text readers.

#include "language/story_scan_agent.h"

#include "docmodel/hyperlink_record.h"
#include "docmodel/layout_settings.h"
#include "docmodel/page_item_info.h"
#include "docmodel/streaming_story.h"
#include "foundation/file_uri.h"
#include "foundation/path_text.h"
#include "foundation/resolved_folders.h"
#include "language/labels.h"
#include "xpresstags/anchored_box_record.h"

namespace {

constexpr int32 kNoSuchFile = -43;
constexpr int32 kBadName = -37;
constexpr int32 kIsFolder = -1302;

// The story's own position: where the next text goes.
int32 Position(ZqStory* story) { return story->GetRange().start; }

// What a resolved file URI names as this agent answers it: 0 a file, -1302 a folder, -43 nothing
// or something that is neither (a pipe or a device would block whoever reads it).
int32 FileStatus(ZqResolvedItem item) {
    switch (item) {
    case ZqResolvedItem::kFile:
        return 0;
    case ZqResolvedItem::kFolder:
        return kIsFolder;
    default:
        return kNoSuchFile;
    }
}

}  // namespace

TextTSAgent::TextTSAgent(ZqStory* story, bool keepFormatting, bool linkDownloads,
                         const ZqFile* downloadsFolder, uint16 downloadsLimit)
    : ZqStoryTSAgent(story),
      fKeepFormatting(keepFormatting),
      fLinkDownloads(linkDownloads),
      fDownloadsLimit(downloadsLimit),
      fDownloadsFolder(downloadsFolder) {
    if (story)
        fParagraphStart = story->GetRange().start;
}

TextTSAgent::~TextTSAgent() = default;

int32 TextTSAgent::BeginScan(ZqTextAttributeMgr* attributes) {
    ZqStory* story = GetStory();
    if (!attributes || !story)
        return 0;
    if (!fKeepFormatting) {
        // The reader's own state waits aside while its tags work on the story's pending
        // attributes.
        fSavedAttributes = std::make_unique<ZqTextAttributeMgr>(attributes->Paragraph().GetDocument());
        *fSavedAttributes = std::move(*attributes);
        attributes->Paragraph().UseAttributeSet(story->Paragraph().GetAgent());
        attributes->Character().UseAttributeSet(story->Character().GetAgent());
    }
    fHasLabel = GetLabelFromAttributes(attributes->Character(), &fLabel);
    return 0;
}

int32 TextTSAgent::EndParagraph(ZqTextAttributeMgr*) {
    AlignQueuedItems();
    if (ZqStory* story = GetStory())
        fParagraphStart = Position(story);
    fParagraphStyleChanged = false;
    return 0;
}

int32 TextTSAgent::ParagraphStyleChanged(ZqTextAttributeMgr*) {
    fParagraphStyleChanged = true;
    if (fHasLabel)
        ApplyLabelToStory(GetStory(), fLabel);
    return 0;
}

int32 TextTSAgent::CharacterStyleChanged(ZqTextAttributeMgr*) {
    if (fHasLabel)
        ApplyLabelToStory(GetStory(), fLabel);
    return 0;
}

void TextTSAgent::EndScan(ZqTextAttributeMgr* attributes) {
    AlignQueuedItems();
    ZqStory* story = GetStory();
    if (story && fParagraphStyleChanged) {
        // The last paragraph has no paragraph end of its own yet: its style goes on now. A
        // buffered story writes its held text out first with the paragraph attributes of the
        // moment, and starts afresh; it then keeps the paragraph's attributes when the
        // paragraph ends later, so that the formatting restored after the put cannot replace
        // the style.
        auto* streaming = dynamic_cast<ZqStreamingStory*>(story);
        if (streaming)
            streaming->FlushBuffer(false, true);
        const int32 position = Position(story);
        if (position > fParagraphStart) {
            story->ApplyPendingAttributes(position - 1, position, false, true);
            if (streaming)
                streaming->KeepParagraphAttributes();
        }
    }
    if (fSavedAttributes && attributes) {
        *attributes = std::move(*fSavedAttributes);
        fSavedAttributes.reset();
    }
}

int32 TextTSAgent::PutText(const UTF16TextChar* units, int32 count) {
    const int32 result = ZqStoryTSAgent::PutText(units, count);
    if (result != 0)
        fTextRefused = true;
    return result;
}

int32 TextTSAgent::PutTaggedText(const UTF16TextChar* units, int32 count, int32 styled) {
    ZqStory* story = GetStory();
    if (!story)
        return 0;
    if (story->InsertTaggedText(units, count, static_cast<int16>(styled)) != 0) {
        fTaggedTextRefused = true;
        return 0;
    }
    fParagraphStart = story->GetParagraphRange(Position(story)).start;
    return 0;
}

void TextTSAgent::AlignQueuedItems() {
    ZqStory* story = GetStory();
    if (fItemsToAlign.empty() || !story)
        return;
    story->Flush(kFlushRecompose);
    for (UID uid : fItemsToAlign)
        ZqInlineItem::FromPageItem(ZqPageItem(story->ZqBaseStory::GetDocument(), uid)).AdjustBaselineOffset();
    fItemsToAlign.clear();
}

int32 TextTSAgent::BeginPageItem(ZqBasePageItemInfo* info, AnchoredBoxRecord* box) {
    ZqStory* story = GetStory();
    if (fKeepFormatting || !story || !info || !box || info->infoKind != ZqBasePageItemInfo::kImageItemInfo)
        return 0;
    auto& image = static_cast<ZqImageItemInfo&>(*info);
    ZqDocument* document = story->ZqBaseStory::GetDocument();
    // Only a box anchored in the text makes a frame, and its picture goes into that frame
    // alone: a page-placed box, or one whose frame could not be made, never places its picture
    // into the frame of an earlier box.
    if (box->anchored == 0)
        return 0;
    UID made = kInvalidUID;
    ZqPageItem frame = ZqPageItem::CreateFromInfo(document, image);
    if (frame.GetUID() != kInvalidUID) {
        made = story->InsertInlinePageItem(frame, &box->anchoring);
        if (made == kInvalidUID)
            frame.Delete();  // a frame that is not in the text would be left on the spread
        else if (box->anchoring.onBaseline)
            fItemsToAlign.push_back(made);
    }
    if (made != kInvalidUID)
        fLastInlineItem = made;
    if (box->picturePath.empty() || made == kInvalidUID)
        return 0;
    return PlacePicture(ZqPageItem(document, made), image, *box);
}

int32 TextTSAgent::PlacePicture(const ZqPageItem& item, ZqImageItemInfo& info, const AnchoredBoxRecord& box) {
    U16String path = box.picturePath;
    ConvertWindowsPath(path);
    URI uri;
    if (const int32 resolved = ResolveFile(&uri, path.c_str()); resolved != 0) {
        item.PlaceMissingPictureProxy(kMissingPictureResource, path.data(), static_cast<int32>(path.size()),
                                      GetFileTypeOfPath(path.data(), static_cast<int32>(path.size())),
                                      nullptr);
        fMissingPictures.push_back({box.picturePath, resolved == kIsFolder});
        return 0;
    }
    // The box's page and crop hold for this place only.
    PDFPlaceSettings kept;
    const bool restore = GetPDFPlaceSettings(&kept);
    SetPDFPlacePreferences(box.pdfPage, NormalizePdfCrop(box.pdfCrop));
    U16String reason;
    const int32 placed =
        item.PlaceFile(uri, &reason, fLinkDownloads ? 1 : 0, fDownloadsFolder, fDownloadsLimit);
    if (restore)
        RestorePDFPlaceSettings(kept);
    if (placed == 2)
        return userCanceledErr;
    if (placed != 0) {
        if (!fPictureFailed) {
            fPictureFailed = true;
            fFailedPicturePath = path;
            fFailedPictureReason = reason;
        }
        return 0;
    }
    info.ApplyImage(item);
    const bool fits = box.widthFitShrink != 0 || box.widthFitFill != 0 || box.heightFitShrink != 0 ||
                      box.heightFitFill != 0;
    int32 fitted = 0;
    if (fits)
        fitted = item.FitByDimension(box.widthFitShrink != 0, box.widthFitFill != 0, box.heightFitShrink != 0,
                                     box.heightFitFill != 0, true, box.widthLimitA, box.widthLimitB,
                                     box.heightLimitA, box.heightLimitB);
    if (fitted == 0 || fitted == -2)
        item.ApplyFitting(box.fittingMode);
    return 0;
}

int32 TextTSAgent::ResolveFile(URI* uri, const UTF16TextChar* path) {
    if (!uri)
        return kBadName;
    uri->Clear();
    U16String text = path ? U16String(path) : U16String();
    ConvertWindowsPath(text);
    const int32 length = static_cast<int32>(text.size());
    if (!IsRelativePath(text.data(), length)) {
        SetURIFromPath(*uri, text.data(), length, false, nullptr);
    } else if (fFolders) {
        if (fDocumentFile)
            fFolders->SetURIFromPath(*uri, text.data(), length, fDocumentFile);
    } else {
        ZqStory* story = GetStory();
        ZqDocument* document = story ? story->ZqBaseStory::GetDocument() : nullptr;
        ZqFile base;
        if (document && document->GetDocumentFile(base))
            SetURIFromPath(*uri, text.data(), length, false, &base);
    }
    if (!uri->HasComponent(URI::kScheme))
        return kBadName;
    if (!IsFileURI(*uri))
        return 0;
    // Pictures and translation files are only read: each is looked for once an import.
    if (fFolders)
        return FileStatus(fFolders->ResolveKnown(*uri));
    ResolveFileURI(*uri);
    return FileStatus(ClassifyFileURI(*uri));
}

int32 TextTSAgent::PlaceTextAnchor(const HyperlinkSpec& anchor) {
    if (ZqStory* story = GetStory()) {
        TextAnchorSpec spec;
        spec.name = anchor.name;
        story->PlaceTextAnchor(spec, nullptr, nullptr);
    }
    return 0;
}

int32 TextTSAgent::ApplyHyperlink(const HyperlinkSpec* hyperlink, int32 kind) {
    ZqStory* story = GetStory();
    if (!story)
        return 0;
    if (!hyperlink) {
        if (fPendingHyperlink < 0)
            fPendingHyperlink = Position(story);
        return 0;
    }
    if (kind > 0 || (kind == 0 && fLastInlineItem == kInvalidUID))
        return 0;
    const int32 end = Position(story);
    int32 start = fPendingHyperlink;
    // A hyperlink end without a start makes nothing, so no destination is made for it either;
    // only a shared destination is given an empty source.
    if (kind < 0 && start < 0 && !hyperlink->IsSharedDestination())
        return 0;
    ZqDocument* document = story->ZqBaseStory::GetDocument();
    UID destination = document ? document->FindOrCreateDestination(*hyperlink, story) : kInvalidUID;
    if (destination == kInvalidUID)
        return 0;
    if (kind == 0) {
        ZqPageItem(document, fLastInlineItem).SetHyperlink(*hyperlink, destination);
        return 0;
    }
    if (start < 0)
        start = end;
    story->AddHyperlink(start, end, &destination, *hyperlink);
    fPendingHyperlink = -1;
    return 0;
}
