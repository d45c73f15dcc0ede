#pragma once
// The library's handle on one host story: its text model, the story thread it works in, a
// current range in that thread and the pending paragraph and character attributes that every
// insertion applies. Positions are story-thread positions; every host call adds the thread's
// start. All changes go through host commands.

#include <vector>

#include <boost/container/small_vector.hpp>

#include "docmodel/base_story.h"
#include "docmodel/page_item.h"
#include "docmodel/strand_agent.h"
#include "docmodel/text_attribute_mgr.h"
#include "docmodel/text_range.h"
#include "host/idle_tasks.h"
#include "host/pm_string.h"

struct AnchoredObjectSettings;
class ITextContainer;
class ITextFocus;
class ITextModel;
class IZqPageItemIterator;

struct HyperlinkSpec;

// A named text anchor; the flag makes placing it delete an anchor of that name and make it
// again (rather than move it) and is what such an anchor answers.
struct TextAnchorSpec {
    PMString name;
    uint8 flag = 0;
};

// How far ZqStory::Flush goes; each level does what the levels after it do too.
enum FlushLevel : int32 {
    // Composes the whole story and waits for the host's background work.
    kFlushEverything = 0,
    // Composes the pending inline frames and recomposes the damaged frames.
    kFlushRecompose = 10,
    // Writes out only the text the story holds back, which is then complete.
    kFlushHeldText = 19,
    // Writes out the held text and leaves a streaming story open for the next append.
    kFlushHeldTextOpen = 20,
};

// The story's attribute managers: the paragraph part works on the paragraph strand agent, the
// character part on the character strand agent.
class K2StoryAttributeMgr : public ZqTextAttributeMgr {
public:
    using ZqTextAttributeMgr::ZqTextAttributeMgr;
};

// A timer that never runs out: full composition lets the host's idle work finish.
class ZqForeverIdleTimer final : public IdleTimer {
public:
    static constexpr uint32 kTimeLeft = 5000;
    ZqForeverIdleTimer() = default;
    ZqForeverIdleTimer(const ZqForeverIdleTimer&) = delete;
    ZqForeverIdleTimer& operator=(const ZqForeverIdleTimer&) = delete;
    ~ZqForeverIdleTimer() = default;
    uint32 operator()() const override;
    void Reset() override;
};

class ZqStory : public ZqBaseStory, public K2StoryAttributeMgr {
public:
    // The text model from the document's database; the range in absolute positions, or none.
    ZqStory(ZqDocument* document, UID textModel, const TextRange* range = nullptr);
    // Takes a reference on the model.
    ZqStory(ZqDocument* document, ITextModel* textModel, const TextRange* range = nullptr);
    // The story thread a text container holds (a text frame's story or a table cell's text);
    // the range is that of the text focus in the thread, or 0..0.
    ZqStory(ZqDocument* document, const ITextContainer* container);
    ~ZqStory() override;

    // The text model and both agents exist.
    bool IsValid() const { return fTextModel && fParagraphAgent && fCharacterAgent; }
    ITextModel* GetTextModel() const { return fTextModel; }
    int32 GetThreadStart() const { return fThreadStart; }

    // Not const: a story that holds text back puts it in first.
    virtual TextRange GetRange() { return fRange; }
    virtual void SetRange(int32 start, int32 end, bool select);
    virtual bool InsertText(const UTF16TextChar* units, int32 count);
    virtual void OnInsertDelete(int32 position, int32 delta);
    virtual void OnReplace(int32 position, int32 oldLength, int32 newLength, bool keepAttributes);
    virtual void ReloadAttributes(bool reload);
    // Finishes the work that writing left, up to the level (FlushLevel).
    virtual void Flush(FlushLevel level);

    // Composes the whole story and runs the host's idle work until it is done.
    void ComposeFully();
    // Refreshes the text of this story's cross-references to pending destinations; a pending
    // destination stays pending only while its marker lies in the paragraph of the range start
    // (as moved by the refreshed text) and its source's format takes the destination's text.
    void UpdatePendingCrossReferences();
    // The story thread's length without its closing paragraph end.
    int32 GetLength();
    // Copies the text start..end (thread positions) into the buffer, at most `capacity` units;
    // private-use characters of symbol fonts come back as the characters they stand for. A
    // high surrogate that would end a full buffer is not counted. Answers the units written.
    int32 GetText(int32 start, int32 end, UTF16TextChar* buffer, int32 capacity);
    // An iterator (the caller deletes it) over the frames showing the story, one per text frame.
    IZqPageItemIterator* GetFrames() const;
    // The frame, cell or inline that shows the position (-1: the range start); `overset` tells
    // whether it lies in overset text.
    ZqPageItem GetFrameAt(int32 position, bool* overset);
    // The ascent (from the line's top to its baseline) and descent of the composed line holding
    // the position (-1: the range start), composing fully first; false when no line holds it.
    bool GetLineMetrics(int32 position, double* ascent, double* descent);
    bool IsOverset();
    // The item's text is this story's.
    bool IsStoryOfItem(const ZqPageItem& item) const;

    // Where the pending attributes are taken from.
    int32 GetAttributePosition() const;
    // The range; with flag 1 an insertion point gives the attribute position at both ends.
    void GetRangeForAttributes(int32* start, int32* end, int32 flag) const;
    // The paragraph holding the position.
    TextRange GetParagraphRange(int32 position) const;

    // The text focus in the story's thread (a reference for the caller), or null.
    ITextFocus* QueryTextFocus() const;
    void ShowSelection();
    void SelectRange();
    void SetTextModel(UID textModel, const TextRange* range = nullptr);

    bool InsertTextAt(int32 position, const UTF16TextChar* units, int32 count);
    // Refuses a code point above U+10FFFF.
    bool InsertCharAt(int32 position, UTF32TextChar codePoint);
    bool DeleteRange(int32 start, int32 end);
    bool ReplaceRange(int32 start, int32 end, const UTF16TextChar* units, int32 count);
    bool ReplaceRangeWithChar(int32 start, int32 end, UTF32TextChar codePoint);
    bool ApplyPendingAttributes(int32 start, int32 end, bool character, bool paragraph);
    // Replaces the range by host tagged text, imported by the host's tagged-text import with the
    // session's import setting at `importSetting`; the range ends as an insertion point after
    // the text. Text before the value's first paragraph-style tag keeps the insertion point's
    // formatting. 0, else the import's status (the story unchanged), 259 when the move command
    // cannot be made, or the move command's error.
    int32 InsertTaggedText(const UTF16TextChar* units, int32 count, int16 importSetting);
    // Deletes the story's text model from the document, then drops one reference on this
    // object (which may delete it).
    void DeleteStoryAndRelease();

    // Objects put at the insertion point (story_objects.cpp). The UID of the item now anchored
    // inline at a new U+FFFC, or 0 (the character removed again).
    UID InsertInlinePageItem(const ZqPageItem& item, const AnchoredObjectSettings* settings);
    // Anchors the item at the U+FFFC at the position; queues it for recomposition.
    bool MakeInline(int32 position, const ZqPageItem& item, const AnchoredObjectSettings* settings);
    bool GetTextAnchorAt(int32 position, TextAnchorSpec* spec) const;
    // Moves the anchor of that name to the insertion point, or makes it there (again, with the
    // flag); answers the destination kept or made, 0 when none. An anchor taken from another
    // story hands back that story's text model and the absolute position it left.
    UID PlaceTextAnchor(const TextAnchorSpec& spec, UID* otherTextModel, int32* otherPosition);
    // A hyperlink whose source is start..end: a cross-reference (kind -3), which takes the
    // anchor's name as its text, else a text source over a non-empty range. A destination of 0
    // is found or made from the hyperlink spec and handed back.
    bool AddHyperlink(int32 start, int32 end, UID* destination, const HyperlinkSpec& spec);

    std::vector<int32>& PendingDestinations() { return fPendingDestinations; }
    boost::container::small_vector<int32, 8>& PendingInlineItems() { return fPendingInlineItems; }

protected:
    // The strand agents that hold the pending attributes.
    K2StrandAgent* ParagraphAgent() const { return fParagraphAgent; }
    K2StrandAgent* CharacterAgent() const { return fCharacterAgent; }

private:
    void InitRange(const TextRange* range);
    void CreateAgents();
    void DeleteAgents();
    void Reload();
    TextRange AbsoluteRange() const;
    bool IsParagraphStart(int32 position) const;
    void QueuePendingDestination(int32 key);

    ITextModel* fTextModel = nullptr;
    TextRange fRange;
    K2StrandAgent* fParagraphAgent = nullptr;
    K2StrandAgent* fCharacterAgent = nullptr;
    int32 fThreadStart = 0;
    std::vector<int32> fPendingDestinations;
    boost::container::small_vector<int32, 8> fPendingInlineItems;
};
