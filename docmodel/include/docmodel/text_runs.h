#pragma once
// A story cut into runs: stretches that share formatting and are not interrupted by objects.
// Paragraph runs share paragraph attributes; character runs share character attributes and
// also stop at special characters (inline objects, tables, text anchors) and at the starts and
// ends of range objects (hyperlink and cross-reference sources); text runs stop wherever
// either kind would. Run positions are story-thread positions, ends exclusive.

#include <memory>

#include "docmodel/page_item_iterators.h"
#include "docmodel/text_attribute_mgr.h"
#include "docmodel/text_range.h"
#include "foundation/u16_string.h"
#include "foundation/zq_object.h"
#include "host/text_reading.h"

class IAttributeStrand;
class IOwnedItemStrand;
class ITextModel;
class ZqStory;

enum TextRunKind : int32 {
    kRunText = 0,
    // One U+FFFC: an inline or anchored object.
    kRunInlineObject = 1,
    kRunChar0018 = 2,
    kRunChar0019 = 3,
    // A U+0016 or U+0017 that owns a table, with the following ones that own none.
    kRunTable = 4,
    // U+FEFF characters that carry text-anchor markers.
    kRunTextAnchor = 5,
    // Empty runs where a range object starts and ends.
    kRunRangeStart = 6,
    kRunRangeEnd = 7,
    // A new run; also a table character without a table met at the start of a forward run.
    kRunOther = 11,
};

// Run flags of character and text runs.
constexpr int32 kRunInRangeObject = 1;
// With kRunInRangeObject: the range object's owner is a cross-reference.
constexpr int32 kRunInCrossReference = 2;

// The kind a character starts: U+0016/U+0017 tables, U+0018, U+0019, U+FFFC objects, U+FEFF
// text anchors when the owned-item strand holds a text-anchor marker at the absolute index;
// everything else is text.
TextRunKind ClassifySpecialCharacter(UTF16TextChar unit, const IOwnedItemStrand* owned, int32 index);

// A read-only view of one attribute strand at a loaded position.
class K2TextRunAttrAgent final : public IK2AttributeAgent {
public:
    // Takes a reference on the strand (may be null: then nothing loads).
    explicit K2TextRunAttrAgent(IAttributeStrand* strand);
    K2TextRunAttrAgent(const K2TextRunAttrAgent&) = delete;
    K2TextRunAttrAgent& operator=(const K2TextRunAttrAgent&) = delete;
    ~K2TextRunAttrAgent() override;

    // Does nothing: runs are read only.
    void SetStyle(const UID&) override {}
    const UID* GetStyle() const override { return &fStyle; }
    const AttributeBossList* GetAttributes() const override { return fOverrides.get(); }
    AttributeBossList* GetMutableAttributes() override { return nullptr; }

    // Style and overrides of the strand at the absolute index.
    void LoadAt(int32 index);

private:
    IAttributeStrand* fStrand;
    UID fStyle = kInvalidUID;
    std::shared_ptr<const AttributeBossList> fOverrides;
};

class ZqBaseTextRun : public ZqObject {
public:
    // Holds a reference on the story.
    explicit ZqBaseTextRun(ZqStory* story);
    ZqBaseTextRun(const ZqBaseTextRun&) = delete;
    ZqBaseTextRun& operator=(const ZqBaseTextRun&) = delete;
    ~ZqBaseTextRun() override;

    virtual void Set(int32 start, int32 end, TextRunKind kind);

    TextRunKind GetKind() const { return fKind; }
    int32 GetFlags() const { return fFlags; }
    void SetFlags(int32 flags) { fFlags = flags; }
    int32 GetStart() const { return fStart; }
    int32 GetEnd() const { return fEnd; }
    ZqStory* GetStory() const { return fStory; }

    // The run's whole text.
    bool GetText(U16String* text) const;
    // The text from start plus offset to the end, at most `capacity` units; 0 when the offset
    // is negative or at the end.
    int32 GetTextFrom(UTF16TextChar* buffer, int32 capacity, int32 offset) const;
    // The owner of the range object at the run: where it starts for a start marker, at the
    // character before an end marker, at the run's end otherwise; 0 when none.
    UID GetMarkerObjectUID() const;

protected:
    // The strand of class `strand` of the story's text model as 522, referenced, or null.
    IAttributeStrand* QueryStrand(ClassID strand) const;

private:
    TextRunKind fKind = kRunOther;
    int32 fFlags = 0;
    int32 fStart = 0;
    int32 fEnd = 0;
    ZqStory* fStory;
};

class ZqPAttrRun final : public ZqBaseTextRun, public ZqParagraphAttributeMgr {
public:
    explicit ZqPAttrRun(ZqStory* story);
    void Set(int32 start, int32 end, TextRunKind kind) override;

private:
    K2TextRunAttrAgent fAgent;
};

class ZqCAttrRun final : public ZqBaseTextRun, public ZqCharacterAttributeMgr {
public:
    explicit ZqCAttrRun(ZqStory* story);
    void Set(int32 start, int32 end, TextRunKind kind) override;

private:
    K2TextRunAttrAgent fAgent;
};

class ZqTextRun final : public ZqBaseTextRun, public ZqTextAttributeMgr {
public:
    explicit ZqTextRun(ZqStory* story);
    void Set(int32 start, int32 end, TextRunKind kind) override;

private:
    K2TextRunAttrAgent fParagraphAgent;
    K2TextRunAttrAgent fCharacterAgent;
};

// What the three iterators share: the story's strands, the stretch walked, the next attribute
// boundary and the range object being walked through. Positions are story-thread positions.
class ZqTextRunWalker {
public:
    // Where runs are cut: at paragraph-attribute changes only; at character-attribute changes,
    // special characters and range objects; or at both kinds of attribute change and the rest.
    enum class Cuts { kParagraph, kCharacter, kText };

    ZqTextRunWalker(const ZqTextRunWalker&) = delete;
    ZqTextRunWalker& operator=(const ZqTextRunWalker&) = delete;

protected:
    // Forward from `start` to `end` (clamped to the thread without its closing paragraph end).
    ZqTextRunWalker(ZqStory* story, int32 start, int32 end, Cuts cuts);
    // Character runs over the range, forward or backward, cut only where the override of
    // `attributeClass` changes (0: where any attribute changes).
    ZqTextRunWalker(ZqStory* story, const TextRange& range, bool forward, ClassID attributeClass);
    ~ZqTextRunWalker();

    // The empty run at the first position, then the first run; null when there is none.
    ZqBaseTextRun* First(ZqBaseTextRun& run);
    // The run after `run`, updated in place; null at the end.
    ZqBaseTextRun* Next(ZqBaseTextRun& run);

private:
    void Init(ZqStory* story);
    ZqBaseTextRun* NextParagraphRun(ZqBaseTextRun& run);
    ZqBaseTextRun* NextForward(ZqBaseTextRun& run);
    ZqBaseTextRun* NextBackward(ZqBaseTextRun& run);
    // The next change of the strand's attributes (only of the override of the filter class when
    // one is set) after (forward) or before (backward) the thread position; the limit when none.
    int32 FindAttributeChange(const IAttributeStrand* strand, int32 from, int32 limit) const;
    // The nearer of the paragraph and character changes after the position, each computed
    // again only once it has been reached.
    int32 NextAttributeBoundary(int32 from);
    // A range object at `position`: reports it (true, with its end through `rangeEnd` and
    // whether its owner is a cross-reference through `crossReference`) when it starts there or
    // began earlier; else cuts the boundary at the start of the next one.
    bool FindRangeMarker(int32 position, int32* rangeEnd, bool* crossReference);
    void SetForwardRun(ZqBaseTextRun& run, int32 position, int32 limit) const;
    void SetBackwardRun(ZqBaseTextRun& run, int32 position, int32 limit) const;
    // The unit at the thread position (0 outside the text).
    UTF16TextChar UnitAt(int32 position) const;
    TextRunKind KindAt(int32 position) const;
    bool OwnsTable(int32 position) const;

    ITextModel* fModel = nullptr;
    ITextStrand* fText = nullptr;
    IOwnedItemStrand* fOwned = nullptr;
    IAttributeStrand* fParagraphStrand = nullptr;
    IAttributeStrand* fCharacterStrand = nullptr;
    Cuts fCuts;
    bool fForward = true;
    ClassID fAttributeClass{};
    int32 fThreadStart = 0;
    int32 fFirst = 0;
    int32 fLimit = 0;
    int32 fParagraphBoundary = 0;
    int32 fCharacterBoundary = 0;
    // Where the current run must end: the nearer attribute change, or a range object's start
    // or end before it.
    int32 fBoundary = 0;
    int32 fPendingRangeEnd = -1;
    // The piece of text last read.
    mutable TextChunk fChunk;
    // The range object last reported, so that it is not reported twice.
    UID fLastRangeObject = kInvalidUID;
};

class ZqPAttrRunIterator final : public IZqIterator<ZqPAttrRun>, private ZqTextRunWalker {
public:
    ZqPAttrRunIterator(ZqStory* story, int32 start, int32 end);
    ZqPAttrRun* First() override;
    ZqPAttrRun* Next() override;

private:
    ZqPAttrRun fRun;
};

class ZqCAttrRunIterator final : public IZqIterator<ZqCAttrRun>, private ZqTextRunWalker {
public:
    ZqCAttrRunIterator(ZqStory* story, int32 start, int32 end);
    // Backward when `forward` is false; only changes of `attributeClass` cut runs (0: any).
    ZqCAttrRunIterator(ZqStory* story, const TextRange& range, bool forward, ClassID attributeClass);
    ZqCAttrRun* First() override;
    ZqCAttrRun* Next() override;

private:
    ZqCAttrRun fRun;
};

class ZqTextRunIterator final : public IZqIterator<ZqTextRun>, private ZqTextRunWalker {
public:
    ZqTextRunIterator(ZqStory* story, int32 start, int32 end);
    ZqTextRun* First() override;
    ZqTextRun* Next() override;

private:
    ZqTextRun fRun;
};
