// The document model is compiled into the core plug-in and reaches it through GetPlugIn; its
// tests stand in for that plug-in.

#include "foundation/corvel_ids.h"
#include "host/testing/test_plug_in.h"

namespace {

host::testing::TestPlugIn gPlugIn(kCorvelPluginID, PluginDescription{});

}  // namespace

extern "C" PlugIn* GetPlugIn() { return &gPlugIn; }
