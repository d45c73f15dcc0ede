#pragma once
// The data that names stories: the document's prototype reference (on its workspace: the UID of
// the story that imports run when no other prototype is given, 0 for none) and each story's
// name. Both change only through the two commands below, so that the change is undoable and
// broadcast. Declarations only: the implementations live in the core plug-in.

#include "foundation/corvel_ids.h"
#include "host/command_data.h"
#include "host/pm_unknown.h"

// On each document workspace: the host's persistent UID data (IPersistUIDData).
constexpr PMIID IID_ICORVELPROTOTYPEREF{kCorvelPrefix + 0x03};
// On each story.
constexpr PMIID IID_ISTORYNAMEDATA{kCorvelPrefix + 0x04};

// Makes the one story of its item list the document's prototype, or clears the reference when
// that UID is 0, moving the prototype badge from the old story's frames to the new one's.
constexpr ClassID kSetPrototypeStoryCmdBoss{kCorvelPrefix + 0x0B};
// Names the one story of its item list with its string data (IStringData, 4103); an empty
// string removes the name.
constexpr ClassID kSetStoryNameCmdBoss{kCorvelPrefix + 0x04};

// A story's name: empty when the story has none.
class IStoryNameData : public IStringData {
public:
    enum { kDefaultIID = kCorvelPrefix + 0x04 };
};
