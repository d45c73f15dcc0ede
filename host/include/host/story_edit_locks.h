#pragma once
// A story's two edit locks (11344), saved with the story: one keeps the user from editing its
// text (the text selection's edit and attribute checks answer no there), the other keeps
// anything from being inserted into it (the text-edit commands on it fail with
// kStoryLockedError). host/src/text/README.md, "Story edit locks".

#include "host/pm_unknown.h"
#include "host/uid_ref.h"

class IStoryEditLocks : public IPMUnknown {
public:
    enum { kDefaultIID = 11344 };
    virtual void SetUserEditLocked(bool16 locked) = 0;  // 3
    virtual bool16 IsUserEditLocked() const = 0;        // 4
    virtual void SetInsertLocked(bool16 locked) = 0;    // 5
    virtual bool16 IsInsertLocked() const = 0;          // 6
};

namespace host {
// Whether the story's insert lock is set; false for no story. The second form asks an object of
// the story already in hand (its text model), without finding the story again by its UID.
bool IsInsertLocked(const UIDRef& story);
bool IsInsertLocked(const IPMUnknown* story);
// Whether the story's user lock is set; false for no story.
bool IsUserEditLocked(const UIDRef& story);
}  // namespace host
