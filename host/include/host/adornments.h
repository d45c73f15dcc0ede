#pragma once
// Page-item adornments: the classes of the objects that draw on a frame besides its own content
// (a badge, a mark), listed per frame and saved with it, and the commands that attach and detach
// one class over a list of frames.

#include "host/host_ids.h"
#include "host/pm_unknown.h"

class IPageItemAdornmentList : public IPMUnknown {
public:
    enum { kDefaultIID = 11301 };
    // Draw-order bits a caller may narrow its question by; the stand-in keeps no draw order, so
    // any mask that is not 0 asks about every adornment.
    static constexpr int32 kAnyDrawOrder = 0x3FFF;
    virtual int32 GetCount() const = 0;
    virtual ClassID GetNth(int32 index) const = 0;  // ClassID{} out of range
    // 6: the list holds an adornment of the class (for a draw-order mask that is not 0).
    virtual bool16 Contains(ClassID adornment, int32 drawOrder) const = 0;
    // The commands' edits: a class is listed once, in the order it was added.
    virtual void Add(ClassID adornment) = 0;
    virtual void Remove(ClassID adornment) = 0;
};

namespace host {
// Attach (11323) or detach (11324) the adornment class named by the command's class-ID data
// (364) on every item of the item list. Either fails with kFailure, changing nothing, when the
// class is ClassID{} or an item has no adornment list; attaching a class listed already or
// detaching one not listed leaves that item as it is.
constexpr ClassID kAttachPageItemAdornmentCmdBoss{11323};
constexpr ClassID kDetachPageItemAdornmentCmdBoss{11324};
}  // namespace host
