#pragma once
// Attribute strands of a story: the paragraph strand (566), whose runs start only at paragraph
// starts, and the character strand (565). Each run carries a style UID and its own overrides;
// neighbouring runs that carry the same are one run. Runs are kept as a vector with start
// offsets, so edits near the end of a story touch only the last runs.

#include "host/attributes.h"
#include "host/pm_unknown.h"

namespace host {
constexpr ClassID kParaAttrStrandBoss{566};
constexpr ClassID kCharAttrStrandBoss{565};
}  // namespace host

class IAttributeStrand : public IPMUnknown {
public:
    enum { kDefaultIID = 522 };
    // 7: the style at `index`; `count` (may be null) receives the number of characters from
    // the index to the end of the stretch carrying that style.
    virtual UID GetStyleUID(int32 index, int32* count, int32* unused = nullptr) const = 0;
    // 8: the overrides of the run holding `index` (null outside the text); `count` receives the
    // characters from the index to the run's end and `runStart` the run's start.
    virtual const AttributeBossList* GetLocalOverrides(int32 index, int32* count, int32* runStart) const = 0;

    virtual int32 GetRunCount() const = 0;
    // The overrides that a command of length 0 gave the insertion point at `index` and that text
    // inserted there next takes; null when it holds none.
    virtual const AttributeBossList* GetInsertionPointOverrides(int32 index) const = 0;

    // The host's edits (the text commands'). On the paragraph strand a range grows to the
    // whole paragraphs it touches; an empty range there means the paragraph holding it.
    virtual void ApplyStyle(int32 start, int32 length, UID style) = 0;
    virtual void ApplyOverrides(int32 start, int32 length, const AttributeBossList& overrides) = 0;
    virtual void ClearOverrides(int32 start, int32 length, const AttributeBossList& classes) = 0;

    // Called by the text model after it changed: `count` units inserted at `index`; the text
    // takes the run of the character before it, or at a paragraph start the run after it.
    virtual void Inserted(int32 index, int32 count, bool atParagraphStart) = 0;
    virtual void Deleted(int32 index, int32 count) = 0;
};
