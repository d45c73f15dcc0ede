#pragma once
// A story's two edit locks (11344), saved with the story: one keeps the user from editing its
// text, the other from inserting into it. The stand-in keeps and saves them; its own commands
// do not consult them (host/src/text/README.md, "Story edit locks").

#include "host/pm_unknown.h"

class IStoryEditLocks : public IPMUnknown {
public:
    enum { kDefaultIID = 11344 };
    virtual void SetUserEditLocked(bool16 locked) = 0;  // 3
    virtual bool16 IsUserEditLocked() const = 0;        // 4
    virtual void SetInsertLocked(bool16 locked) = 0;    // 5
    virtual bool16 IsInsertLocked() const = 0;          // 6
};
