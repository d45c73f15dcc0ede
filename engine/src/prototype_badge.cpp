// The prototype badge on a story's frames. The host's page-item adornment lists and their
// attach and detach commands are not part of the stand-in yet, so no frame carries a badge and
// there is nothing to attach or detach.

#include "engine/corvel_utils.h"

ErrorCode SetFrameThreadBadge(IDataBase*, UID, bool) { return kSuccess; }

ErrorCode SetStoryBadge(const UIDRef&, bool) { return kSuccess; }
