#pragma once
// The story and prototype queries that the facade, the selection suites, the commands, the
// script provider and the user-interface plug-in share, on the host's utilities object
// (UtilsBoss::QueryUtils<ICorvelUtils>()); and the prototype badge on a story's frames.

#include "foundation/corvel_ids.h"
#include "host/database.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"

class IDocument;

// The page-item adornment that marks the frames of the document's prototype story.
constexpr ClassID kCorvelPrototypeFrameAdornmentBoss{kCorvelPrefix + 0x0E};
// Whether prototype badges are shown: the host's boolean data (IBoolData) on the session
// workspace and on document workspaces.
constexpr PMIID IID_ICORVELBADGESHOWING{kCorvelPrefix + 0x07};
// The command that sets that flag (the host's boolean data, 4099: show); also the change that
// the lock command broadcasts so that badges are drawn again.
constexpr ClassID kShowPrototypeBadgeCmdBoss{kCorvelPrefix + 0x11};

class ICorvelUtils : public IPMUnknown {
public:
    enum { kDefaultIID = kCorvelPrefix + 0x0D };

    // 3: the story of the document named `name`; among several, the one latest in the
    // document's story list. False for an empty name or when no story has it.
    virtual bool16 FindStoryByName(IDocument* document, const WideString& name, UIDRef* out) const = 0;
    // 4: the story's first frame lies on a master spread. False for a story without frames or
    // whose first frame lies on no spread.
    virtual bool16 IsStoryOnMasterSpread(const UIDRef& story) const = 0;
    // 5: the story may hold mark references: it lies on a master spread, in one frame, and no
    // other component of the document claims its frames.
    virtual bool16 CanHoldMarkRefs(const UIDRef& story) const = 0;
    // 6: the document's prototype story, when its reference names a story that exists.
    virtual bool16 GetPrototypeStory(IDocument* document, UIDRef* out) const = 0;
    // 7: gives a story a frame of 72 pt at the origin of the first spread and selects it: 0, or
    // the host's error (1 when a command or its data is missing).
    virtual ErrorCode CreateFrameForStory(IDocument* document, const UIDRef& story) const = 0;
};

// Attaches or detaches the prototype badge on the frames of the thread from the column
// `column` on: one command over the frames that need the change; 0 when none does, else the
// command's result.
ErrorCode SetFrameThreadBadge(IDataBase* db, UID column, bool attach);
// The same for the frames of a story, from its first; 0 for a story without frames.
ErrorCode SetStoryBadge(const UIDRef& story, bool attach);
// The badge flag of the object; true for null or an object without the flag.
bool IsBadgeFlagSet(const IPMUnknown* object);
// The badge flag of the workspace of the object's document (true when it has none); false for
// an object outside a document.
bool IsDocumentBadgeShown(const IPMUnknown* object);
