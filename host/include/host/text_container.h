#pragma once
// Text containers: the text of one thread of a story (the main thread a text frame shows, or
// a table cell's thread), as the text model (method 21) and a table's cell text (620) hand it
// out. A container names its story and the thread's ID, so it follows the thread while text
// around it comes and goes.

#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"

class IFrameList;
class ITextModel;

namespace host {
constexpr ClassID kTextContainerBoss = HostClass(20);
// The container of a cell's thread: a text container that also answers 46646.
constexpr ClassID kCellTextContainerBoss = HostClass(814);
}  // namespace host

class ITextContainer : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(35) };
    // 3: the story the thread lies in (empty once the story is gone).
    virtual UIDRef GetStoryRef() const = 0;
    // 6: the absolute index of the thread's first character (`which` not used); -1 once the
    // thread is gone.
    virtual int32 GetThreadStart(int32 which) const = 0;
    // 8: the thread's length, its closing CR included, with its start through `start`; 0 (and
    // start -1) once the thread is gone.
    virtual int32 GetTextRange(int32* start) const = 0;
    // 9: the story's text model, or null once the story or the thread is gone.
    virtual ITextModel* QueryTextModel() const = 0;
};

// A container's thread as the layout shows it (on text containers).
class IThreadLayout : public IPMUnknown {
public:
    enum { kDefaultIID = 630 };
    // 10: the units of the thread, its closing CR included, that the frame list's layout shows:
    // for the main thread what its columns show, for a table cell its whole thread when its row
    // is shown in a frame (tables are not laid out yet), else nothing; 0 without a frame list.
    virtual int32 GetShownSpan(const IFrameList* frames) const = 0;
    // 13: the column of the story's frame list showing the index (composing first); kInvalidUID
    // for none.
    virtual UID GetElementOfIndex(int32 index) const = 0;
    // 70: in the column's inner coordinates, its text from its first line's top to its last
    // line's baseline, across its width; an empty rectangle for a column without lines.
    virtual PMRect GetElementBounds(UID column) const = 0;
};

namespace host {
// A container for the thread with that ID in the story (a reference for the caller), or null
// when the story has no such thread. A cell's container also names its table and grid ID.
ITextContainer* NewTextContainer(const UIDRef& story, int32 threadID, UID table = kInvalidUID,
                                 uint32 cell = 0);
}  // namespace host
