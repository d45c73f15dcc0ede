#pragma once
// The agent through which the output's tagged-text readers write into the output story. Text
// goes in at the insertion point; unless the put keeps the story's formatting, the reader's
// style tags change the story's pending attributes directly, the label the prototype put on
// the text stays on it through style changes, a paragraph style met in a last, unterminated
// paragraph still reaches that paragraph, and anchored picture boxes become inline frames with
// their pictures placed and fitted. Hyperlinks and text anchors are made where the text says.
// Reader statuses are ignored: a field's text is written as well as it can be. One agent serves
// one put.

#include <boost/container/small_vector.hpp>
#include <memory>
#include <vector>

#include "docmodel/tag_scanner_agent.h"
#include "foundation/u16_string.h"
#include "host/attributes.h"

class ZqFile;
class ZqImageItemInfo;
class ZqResolvedFolders;

class TextTSAgent : public ZqStoryTSAgent {
public:
    // The picture resource of the placeholder placed for a picture that cannot be found.
    static constexpr int16 kMissingPictureResource = 15600;

    // Takes a reference on the story. With keepFormatting the tags are read and dropped: the
    // story's formatting stays and no boxes are made.
    TextTSAgent(ZqStory* story, bool keepFormatting, bool linkDownloads, const ZqFile* downloadsFolder,
                uint16 downloadsLimit);
    ~TextTSAgent() override;
    TextTSAgent(const TextTSAgent&) = delete;
    TextTSAgent& operator=(const TextTSAgent&) = delete;
    // Pictures are then found through the run's folders, each walked once, relative names
    // against the document's file as the run found it (null: the document has none).
    void SetResolvedFolders(ZqResolvedFolders* folders, const ZqFile* documentFile) {
        fFolders = folders;
        fDocumentFile = documentFile;
    }

    int32 BeginScan(ZqTextAttributeMgr* attributes) override;
    int32 EndParagraph(ZqTextAttributeMgr* attributes) override;
    int32 ParagraphStyleChanged(ZqTextAttributeMgr* attributes) override;
    int32 CharacterStyleChanged(ZqTextAttributeMgr* attributes) override;
    int32 ReportStatus(TagScanStatus, const UTF16TextChar*, int32) override { return 0; }
    void EndScan(ZqTextAttributeMgr* attributes) override;
    // 28 when the story refused the text.
    int32 PutText(const UTF16TextChar* units, int32 count) override;
    int32 PutTaggedText(const UTF16TextChar* units, int32 count, int32 styled) override;
    // An anchored picture box; userCanceledErr when the user cancelled its download, else 0.
    int32 BeginPageItem(ZqBasePageItemInfo* info, AnchoredBoxRecord* box) override;
    // 0 for an existing file or any URL; -37 without a URI (a relative path in a document that
    // has no file), -1302 for a folder, -43 for a missing file or anything but a file.
    int32 ResolveFile(URI* uri, const UTF16TextChar* path) override;
    int32 PlaceTextAnchor(const HyperlinkSpec& anchor) override;
    int32 ApplyHyperlink(const HyperlinkSpec* hyperlink, int32 kind) override;

    // What this put could not write, for the put to report: text the story refused, tagged text
    // the host's import refused, and a picture that could not be placed (its path and the
    // reason).
    bool TextRefused() const { return fTextRefused; }
    bool TaggedTextRefused() const { return fTaggedTextRefused; }
    bool PictureFailed() const { return fPictureFailed; }
    const U16String& FailedPicturePath() const { return fFailedPicturePath; }
    const U16String& FailedPictureReason() const { return fFailedPictureReason; }
    // A picture shown by the missing-picture placeholder: its path, and whether the path names
    // a folder rather than nothing.
    struct MissingPicture {
        U16String path;
        bool isFolder = false;
    };
    // The pictures that were not found, in the order met.
    const std::vector<MissingPicture>& MissingPictures() const { return fMissingPictures; }

private:
    // Puts the queued inline frames on the baseline of their text.
    void AlignQueuedItems();
    int32 PlacePicture(const ZqPageItem& item, ZqImageItemInfo& info, const AnchoredBoxRecord& box);

    std::unique_ptr<ZqTextAttributeMgr> fSavedAttributes;
    boost::container::small_vector<UID, 8> fItemsToAlign;
    bool fKeepFormatting;
    bool fLinkDownloads;
    uint16 fDownloadsLimit;
    const ZqFile* fDownloadsFolder;
    ZqResolvedFolders* fFolders = nullptr;
    const ZqFile* fDocumentFile = nullptr;
    bool fParagraphStyleChanged = false;
    bool fHasLabel = false;
    LabelRecord fLabel;
    int32 fParagraphStart = 0;
    int32 fPendingHyperlink = -1;
    UID fLastInlineItem = kInvalidUID;

    bool fTextRefused = false;
    bool fTaggedTextRefused = false;
    bool fPictureFailed = false;
    U16String fFailedPicturePath;
    U16String fFailedPictureReason;
    std::vector<MissingPicture> fMissingPictures;
};
