#pragma once
// The base of the tagged-text writers: it walks a story range, a page item or a sequence of
// page items, lets the concrete writer turn them into tagged text, and hands the text to a sink
// in pieces of at most the buffer's size (256 to 1024 units). An optional style pass first walks
// the same content to collect the styles in use and then offers each for a definition.
//
// The first non-zero status (a sink's answer or the writer's own) stops all further output:
// text buffered at that moment is discarded, and later puts answer the status at once.

#include <vector>

#include "docmodel/page_item.h"
#include "docmodel/text_attribute_mgr.h"
#include "foundation/text_encoding.h"

class IZqPageItemIterator;
class ZqCharacterStyleInfo;
class ZqParagraphStyleInfo;
class ZqStory;

// The receiving end of the writers.
class ITagPutterAgent {
public:
    virtual ~ITagPutterAgent() = default;
    // For each paragraph run and each piece of a character run, in the style pass too; a
    // non-zero answer stops the put.
    virtual int32 PutParagraphRun(ZqParagraphAttributeMgr* attributes) = 0;
    virtual int32 PutCharacterRun(ZqCharacterAttributeMgr* attributes) = 0;
    virtual int32 BeginItem(const ZqPageItem& item) = 0;
    virtual int32 EndItem(const ZqPageItem& item) = 0;
    // The buffered text.
    virtual int32 Write(const UTF16TextChar* units, int32 count) = 0;
};

// Does nothing and answers 0.
class CTagPutterAgent : public ITagPutterAgent {
public:
    int32 PutParagraphRun(ZqParagraphAttributeMgr*) override { return 0; }
    int32 PutCharacterRun(ZqCharacterAttributeMgr*) override { return 0; }
    int32 BeginItem(const ZqPageItem&) override { return 0; }
    int32 EndItem(const ZqPageItem&) override { return 0; }
    int32 Write(const UTF16TextChar*, int32) override { return 0; }
};

// Bits of a writer's flags word.
using PutterFlags = uint32;
enum : PutterFlags {
    kPutNoStylePass = 0x8,               // no style pass (unless kPutStylesOnly is set too)
    kPutParagraphStyleEveryTime = 0x10,  // a paragraph-style tag at every paragraph
    kPutFirstParagraphInEffect = 0x80,   // the first paragraph's attributes are already in effect
    kPutFirstRunInEffect = 0x100,        // the first character run's attributes likewise
    kPutAllDocumentStyles = 0x400,       // the style pass offers every style of the document
    kPutStylesOnly = 0x800,              // the style pass only: no text is written
    kPutShortTagNames = 0x10000,
    kPutTagsOnly = 0x800000  // the characters of the text are not written
};

class CTaggedTextPutter {
public:
    static constexpr int32 kMinBufferUnits = 256;
    static constexpr int32 kMaxBufferUnits = 1024;
    // What PutPageItem answers for an item reference without document or UID, and for an item
    // of a kind the writer cannot put.
    static constexpr int32 kNoItem = 3;
    static constexpr int32 kItemNotPut = 4;

    // The size is clamped to 256..1024 units.
    explicit CTaggedTextPutter(int32 bufferUnits);
    CTaggedTextPutter(const CTaggedTextPutter&) = delete;
    CTaggedTextPutter& operator=(const CTaggedTextPutter&) = delete;
    virtual ~CTaggedTextPutter();

    // The range start..end of the story (start == end: the whole story).
    virtual int32 PutStory(ZqStory* story, int32 start, int32 end, ITagPutterAgent* sink);
    // These answer the 3 or 4 of PutPageItem that ended the walk, else the status.
    virtual int32 PutItem(const ZqPageItem& item, ITagPutterAgent* sink);
    virtual int32 PutItems(IZqPageItemIterator* items, ITagPutterAgent* sink);
    virtual int32 DefineCharacterStyle(ZqCharacterStyleInfo& style);
    virtual int32 DefineParagraphStyle(ZqParagraphStyleInfo& style);
    virtual int32 PutStoryRange(ZqStory* story, int32 start, int32 end);
    virtual int32 PutTextItem(const ZqPageItem& item);
    virtual int32 PutGraphicItem(const ZqPageItem& item);
    virtual int32 PutOtherItem(const ZqPageItem& item);
    virtual int32 PutEmptyItem(const ZqPageItem& item);
    virtual int32 PutGroupItem(const ZqPageItem& item);
    // Begins the item with the sink, puts it by its kind and ends it.
    virtual int32 PutPageItem(const ZqPageItem& item);

    // Code point 0 and anything above U+10FFFF are ignored; a full buffer is flushed first.
    int32 PutChar(UTF32TextChar character);
    // Hands the buffer to the sink, then puts the pending code point (0: none). With a status
    // set, the buffered text is discarded and the status answered.
    int32 Flush(UTF32TextChar pending);

    PutterFlags GetFlags() const { return fFlags; }
    void SetFlags(PutterFlags flags) { fFlags = flags; }
    ZqTextEncoding GetEncoding() const { return fEncoding; }
    void SetEncoding(ZqTextEncoding encoding) { fEncoding = encoding; }
    int32 GetStatus() const { return fStatus; }
    int32 GetBufferCapacity() const { return fCapacity; }

protected:
    ITagPutterAgent* GetSink() const { return fSink; }
    bool InStylePass() const { return fStylePass; }
    // A non-zero status sticks; answers the status.
    int32 SetStatus(int32 status);
    // During the style pass: the concrete writer names the styles its content uses.
    void CollectParagraphStyle(UID style);
    void CollectCharacterStyle(UID style);

private:
    void BeginStylePass(ZqDocument* document);
    void DefineStyles(ZqDocument* document, bool define);
    // The style pass and the output pass of one item or a sequence of them.
    int32 PutItemsOf(const std::vector<ZqPageItem>& items, ITagPutterAgent* sink);

    ITagPutterAgent* fSink = nullptr;
    PutterFlags fFlags = 0;
    ZqTextEncoding fEncoding = kZqEncodingMacRoman;
    int32 fStatus = 0;
    int32 fCapacity;
    std::vector<UTF16TextChar> fBuffer;
    bool fStylePass = false;
    std::vector<UID> fCharacterStyles;
    std::vector<UID> fParagraphStyles;
};
