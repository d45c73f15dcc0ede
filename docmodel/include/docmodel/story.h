#pragma once
// The library's handle on one host story: its text model, the story thread it works in, a
// current range in that thread and the pending paragraph and character attributes that every
// insertion applies. Positions are story-thread positions; every host call adds the thread's
// start. All changes go through host commands.

#include <vector>

#include <boost/container/small_vector.hpp>

#include "docmodel/base_story.h"
#include "docmodel/strand_agent.h"
#include "docmodel/text_attribute_mgr.h"
#include "docmodel/text_range.h"

class ITextContainer;
class ITextFocus;
class ITextModel;

// The story's attribute managers: the paragraph part works on the paragraph strand agent, the
// character part on the character strand agent.
class K2StoryAttributeMgr : public ZqTextAttributeMgr {
public:
    using ZqTextAttributeMgr::ZqTextAttributeMgr;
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

    virtual TextRange GetRange() const { return fRange; }
    virtual void SetRange(int32 start, int32 end, bool select);
    virtual bool InsertText(const UTF16TextChar* units, int32 count);
    virtual void OnInsertDelete(int32 position, int32 delta);
    virtual void OnReplace(int32 position, int32 oldLength, int32 newLength, bool keepAttributes);
    virtual void ReloadAttributes(bool reload);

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
    // Deletes the story's text model from the document, then drops one reference on this
    // object (which may delete it).
    void DeleteStoryAndRelease();

    std::vector<int32>& PendingDestinations() { return fPendingDestinations; }
    boost::container::small_vector<int32, 8>& PendingInlineItems() { return fPendingInlineItems; }

private:
    void InitRange(const TextRange* range);
    void CreateAgents();
    void DeleteAgents();
    void Reload();
    TextRange AbsoluteRange() const;
    bool IsParagraphStart(int32 position) const;

    ITextModel* fTextModel = nullptr;
    TextRange fRange;
    K2StrandAgent* fParagraphAgent = nullptr;
    K2StrandAgent* fCharacterAgent = nullptr;
    int32 fThreadStart = 0;
    std::vector<int32> fPendingDestinations;
    boost::container::small_vector<int32, 8> fPendingInlineItems;
};
