// The reader's box tags use the document model's anchored-object settings, which come with the
// document model's page-item code; that code reaches its plug-in through GetPlugIn only to place
// the picture of a missing file, which the reader never does.

#include "host/plug_in.h"

extern "C" PlugIn* GetPlugIn() { return nullptr; }
