#pragma once
// New frames for the path utility and the create-frame command (frame_creation.cpp).

#include "host/database.h"
#include "host/geometry.h"

namespace host {
// The parent a new frame goes into: the reference's UID, else the document's first spread's
// layer; kInvalidUID when the database has no such layout node.
UID FrameParent(const UIDRef& parent);
// A frame (25089) at `bounds` (the parent's coordinates) with the shape of IPathGeometry;
// content type 1 makes it unassigned, any other a graphic frame.
UID NewFrame(IDataBase* db, UID parent, const PMRect& bounds, int32 shape, int32 contentType);
UID NewLineFrame(IDataBase* db, UID parent, const PMPoint& start, const PMPoint& end, int32 contentType);
void RegisterFrameCommandClasses();
}  // namespace host
