#pragma once
// The receiving end of the tagged-text readers: runs of text, paragraph ends, style changes,
// special characters, statuses, page items, style definitions, hyperlinks and tables, in the
// order the text holds them. CTagScannerAgent does nothing with any of them; the stock agents
// write text into a story.

#include "docmodel/story.h"
#include "host/ids.h"

struct HyperlinkSpec;
class URI;
class ZqBasePageItemInfo;
class ZqCharacterStyleInfo;
class ZqParagraphStyleInfo;
// Records of the XPress Tags reader, which defines them.
struct AnchoredBoxRecord;
struct TaggedMarkRecord;

// The status of a scan: 0 goes on, anything else ends it.
using TagScanStatus = int32;
enum : TagScanStatus {
    kTagScanOK = 0,
    kTagScanSyntaxError = 1,    // misplaced or malformed tag, bad character code, value refused
    kTagScanUnknownTag = 2,     // an unrecognised tag (reported), or an overlong tag name
    kTagScanOutOfRange = 10,    // a value out of range
    kTagScanEndInTag = 12,      // the input ended inside a tag
    kTagScanNotAvailable = 28,  // an attribute class or object not available
    kTagScanMalformedName = 46  // a tag name or value too long or malformed (reported)
};

class ITagScannerAgent {
public:
    virtual ~ITagScannerAgent() = default;

    // A non-zero answer becomes the scan's status and nothing is read.
    virtual int32 BeginScan(ZqTextAttributeMgr* attributes) = 0;
    // Right after a run that ends with a paragraph end; non-zero stops the scan.
    virtual int32 EndParagraph(ZqTextAttributeMgr* attributes) = 0;
    // After a paragraph or character style change; the answer is not consulted.
    virtual int32 ParagraphStyleChanged(ZqTextAttributeMgr* attributes) = 0;
    virtual int32 CharacterStyleChanged(ZqTextAttributeMgr* attributes) = 0;
    // True when the agent consumed the character; false lets the reader put it as text.
    virtual bool PutSpecialCharacter(UTF32TextChar* character) = 0;
    // A non-zero answer stops the scan with that status. The tag name may be null.
    virtual int32 ReportStatus(TagScanStatus status, const UTF16TextChar* tagName, int32 position) = 0;
    // Once after every scan, also after a refused BeginScan.
    virtual void EndScan(ZqTextAttributeMgr* attributes) = 0;
    // A run of text; the readers do not consult the answer.
    virtual int32 PutText(const UTF16TextChar* units, int32 count) = 0;
    // A piece of host tagged text to be inserted as such.
    virtual int32 PutTaggedText(const UTF16TextChar* units, int32 count, int32 styled) = 0;
    virtual int32 PutCodedItem(int32 code, const UTF16TextChar* text, int32 length) = 0;
    // An anchored box: its page-item settings and the box's own.
    virtual int32 BeginPageItem(ZqBasePageItemInfo* info, AnchoredBoxRecord* box) = 0;
    virtual int32 EndPageItem(AnchoredBoxRecord* box) = 0;
    // A style sheet defined (apply false) or applied by a name not set directly (apply true).
    virtual int32 DefineParagraphStyle(ZqParagraphStyleInfo* style, bool apply) = 0;
    virtual int32 DefineCharacterStyle(ZqCharacterStyleInfo* style, bool apply) = 0;
    virtual int32 ApplyMasterPage(int32 index, bool pageFlag, bool frameFlag) = 0;
    // A mark record, or none for a span start; identifier -1 for none.
    virtual int32 MarkSpan(const TaggedMarkRecord* mark, int32 identifier) = 0;
    virtual int32 PutNumberList(const int32* values, int32 count) = 0;
    // 0 when the URI was filled for the path.
    virtual int32 ResolveFile(URI* uri, const UTF16TextChar* path) = 0;
    virtual int32 PlaceTextAnchor(const HyperlinkSpec& anchor) = 0;
    // A hyperlink, or none for a hyperlink start; identifier -1 for none.
    virtual int32 ApplyHyperlink(const HyperlinkSpec* hyperlink, int32 identifier) = 0;
    // Non-zero stops the scan.
    virtual int32 BeginTable() = 0;
    virtual int32 EndTable() = 0;
    virtual int32 BeginRow() = 0;
    virtual int32 EndRow() = 0;
    // 0 makes the host reader read the cell's content up to the cell's end tag.
    virtual int32 BeginCell() = 0;
    virtual int32 EndCell() = 0;
};

// Does nothing and answers 0; a file is not found (-43).
class CTagScannerAgent : public ITagScannerAgent {
public:
    static constexpr int32 kFileNotFound = -43;

    int32 BeginScan(ZqTextAttributeMgr*) override { return 0; }
    int32 EndParagraph(ZqTextAttributeMgr*) override { return 0; }
    int32 ParagraphStyleChanged(ZqTextAttributeMgr*) override { return 0; }
    int32 CharacterStyleChanged(ZqTextAttributeMgr*) override { return 0; }
    bool PutSpecialCharacter(UTF32TextChar*) override { return false; }
    int32 ReportStatus(TagScanStatus, const UTF16TextChar*, int32) override { return 0; }
    void EndScan(ZqTextAttributeMgr*) override {}
    int32 PutText(const UTF16TextChar*, int32) override { return 0; }
    int32 PutTaggedText(const UTF16TextChar*, int32, int32) override { return 0; }
    int32 PutCodedItem(int32, const UTF16TextChar*, int32) override { return 0; }
    int32 BeginPageItem(ZqBasePageItemInfo*, AnchoredBoxRecord*) override { return 0; }
    int32 EndPageItem(AnchoredBoxRecord*) override { return 0; }
    int32 DefineParagraphStyle(ZqParagraphStyleInfo*, bool) override { return 0; }
    int32 DefineCharacterStyle(ZqCharacterStyleInfo*, bool) override { return 0; }
    int32 ApplyMasterPage(int32, bool, bool) override { return 0; }
    int32 MarkSpan(const TaggedMarkRecord*, int32) override { return 0; }
    int32 PutNumberList(const int32*, int32) override { return 0; }
    int32 ResolveFile(URI*, const UTF16TextChar*) override { return kFileNotFound; }
    int32 PlaceTextAnchor(const HyperlinkSpec&) override { return 0; }
    int32 ApplyHyperlink(const HyperlinkSpec*, int32) override { return 0; }
    int32 BeginTable() override { return 0; }
    int32 EndTable() override { return 0; }
    int32 BeginRow() override { return 0; }
    int32 EndRow() override { return 0; }
    int32 BeginCell() override { return 0; }
    int32 EndCell() override { return 0; }
};

// Inserts the text at the story's current range; 28 when that fails.
class ZqTextOnlyTSAgent : public CTagScannerAgent {
public:
    // Takes a reference on the story.
    explicit ZqTextOnlyTSAgent(ZqStory* story);
    ZqStory* GetStory() const { return fStory.get(); }
    int32 PutText(const UTF16TextChar* units, int32 count) override;

private:
    ZqCounted<ZqStory> fStory;
};

// The base of the agents that write a whole tagged text into a story.
class ZqStoryTSAgent : public ZqTextOnlyTSAgent {
public:
    using ZqTextOnlyTSAgent::ZqTextOnlyTSAgent;
};

// Character tags change the story's pending character attributes directly; paragraph tags stay
// inside the reader. It never switches back, so the reader serves this one scan only.
class ZqCAttrsTSAgent : public ZqTextOnlyTSAgent {
public:
    using ZqTextOnlyTSAgent::ZqTextOnlyTSAgent;
    int32 BeginScan(ZqTextAttributeMgr* attributes) override;
};
