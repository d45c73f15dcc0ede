#pragma once
// Inline holders: the object a U+FFFC of a story stands for. Its only child is the frame
// anchored there; it tells where it sits in the text and how the frame is positioned.

#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"

// Where an inline holder sits in the text.
class IInlineAnchor : public IPMUnknown {
public:
    enum { kDefaultIID = 642 };
    virtual int32 GetTextIndex() const = 0;      // 5
    virtual UIDRef GetTextModelRef() const = 0;  // 7
    virtual void Set(const UIDRef& story, int32 index) = 0;
};

// The anchored-object settings of an inline holder. Only the position is kept so far:
// 0 inline, 1 custom, 2 above the line.
class IAnchoredObjectData : public IPMUnknown {
public:
    enum { kDefaultIID = 571 };
    virtual void SetPosition(int32 position) = 0;  // 3
    virtual int32 GetPosition() const = 0;         // 4
};

// The owned-item runs of a story, by which a text index leads to the frame anchored there. The
// text model's run object (514 method 25) is the story itself.
class IOwnedItemRuns : public IPMUnknown {
public:
    enum { kDefaultIID = 401 };
    // 9: the run index of the object that method 13 last looked up, even when it answered 0
    // (an object at text index 0); -1 when none was found there or before any lookup.
    virtual int32 GetLastRunIndex() const = 0;
    // 13: the index of the run holding an object at `position` (the text index itself), 0 when
    // none holds one there.
    virtual int32 GetRunIndex(int32 position) = 0;
    // 17: the frame anchored in the holder owned at a run index; kInvalidUID for none.
    virtual UID GetAnchoredUID(int32 runIndex) const = 0;
};

namespace host {
// A frame anchored at a new U+FFFC inserted at `index` of `story`: an inline holder (610)
// owned by that character, a child of the story's first column when it has one, holding a frame
// (25089) of `width` x `height` with its inline flag on. Answers the frame's UID.
UID NewInlineFrame(IDataBase* db, UID story, int32 index, PMReal width, PMReal height);
}  // namespace host
