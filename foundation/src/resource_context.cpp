/*
 * Builds a resource context from the plug-in's ID, so GetPlugIn must already answer one.
 */
#include "foundation/resource_context.h"

#include "host/plug_in.h"

ZqResourceContext::ZqResourceContext() : fAccess(GetPlugIn()->GetPluginID()) {}

void CloseResourceMap() {}
