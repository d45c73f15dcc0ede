#pragma once
// The plug-in's own resources as the current ones, for the reads of its string lists.

#include "host/resources.h"

// Makes the resources of the plug-in this code lives in current for the life of the object, so
// that string reads find its own lists before another plug-in's of the same ID. The resources
// current before it come back at its end.
class ZqResourceContext {
public:
    ZqResourceContext();

private:
    MResourceAccess fAccess;
};

// Lets go of the plug-in's resource map when the string reads opened one. The host keeps every
// loaded plug-in's resources open for it, so there is nothing to close.
void CloseResourceMap();
