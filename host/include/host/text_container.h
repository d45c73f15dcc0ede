#pragma once
// Text containers: the text of one thread of a story (the main thread a text frame shows, or
// a table cell's thread), as the text model (method 21) and a table's cell text (620) hand it
// out. A container names its story and the thread's ID, so it follows the thread while text
// around it comes and goes.

#include "host/database.h"
#include "host/host_ids.h"

class ITextModel;

namespace host {
constexpr ClassID kTextContainerBoss = HostClass(20);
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

namespace host {
// A container for the thread with that ID in the story (a reference for the caller), or null
// when the story has no such thread.
ITextContainer* NewTextContainer(const UIDRef& story, int32 threadID);
}  // namespace host
