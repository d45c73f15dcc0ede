#pragma once
// Small operations on host objects that several subsystems share.

#include "host/database.h"
#include "host/layout.h"
#include "host/pm_stream.h"
#include "host/text_model.h"

// Processes the object's own delete command (11274). The command's error, or 1 when the
// object has no such interface or no database.
ErrorCode DeleteObject(const UIDRef& object);

// Interface `iid` of the registered provider of `service` of class `provider`, or null.
IPMUnknown* QueryServiceInterface(ServiceID service, ClassID provider, PMIID iid);

// The column of the story's frame list that shows text index `index`, with one reference (the
// caller releases it); null, and overset, without frames. *overset tells whether the index
// lies beyond the text of the last column.
ITextFrameColumn* FindTextFrameForIndex(const UIDRef& story, int32 index, bool16* overset);

// Writes the persistent data of one interface of a host object into the buffer: its
// implementation's ID, then the data. True when a stream could be made.
bool SaveObjectToBytes(IXferBytes* bytes, const UIDRef& object, PMIID iid);
// Reads such bytes back into the object's interface. True when the interface exists.
bool LoadObjectFromBytes(const UIDRef& object, IXferBytes* bytes, PMIID iid, int32 flags);

// Copies the item into the target (a spread, layer, page or group) with the host's copy
// command (5126), placed where the placement utility (5139) says. True, with the copy in
// *newItem, when the command succeeded and reported a copy in the source's database.
bool DuplicatePageItem(const UIDRef& source, const UIDRef& target, UIDRef* newItem,
                       ICommand::Undoability undo);
