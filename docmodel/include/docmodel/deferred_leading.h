#pragma once
// Leading and language taken out of a pending paragraph state, so that a story can apply them
// as character attributes over whole paragraphs, then put back.

#include "docmodel/text_attribute_mgr.h"

class ITextModel;

struct DeferredLeadingAndLanguage {
    ZqParagraphAttributeMgr* paragraph = nullptr;
    double leading = 0;
    UID language = kInvalidUID;
    bool hasLeading = false;
    bool leadingIsIncremental = false;
    bool hasLanguage = false;

    // Removes the leading and language overrides from the manager's paragraph part.
    void Extract(ZqTextAttributeMgr& manager);
    // Puts them back.
    void Restore();
    // Applies them to the character strand over the whole paragraphs that absolute start..
    // start + length touches: an absolute leading at once, an increment run by run on each
    // run's own leading. False when applying the leading or the language failed.
    bool ApplyToRange(ITextModel* model, int32 start, int32 length) const;
};
