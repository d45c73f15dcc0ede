// The document model is compiled into the core plug-in and reaches it through GetPlugIn; its
// tests stand in for that plug-in, with the core's resources.

#include "foundation/corvel_ids.h"
#include "host/testing/test_plug_in.h"

extern const std::span<const CompiledResource> kCorvelResources;

namespace {

host::testing::TestPlugIn gPlugIn(kCorvelPluginID, PluginDescription{.resources = kCorvelResources});

}  // namespace

extern "C" PlugIn* GetPlugIn() { return &gPlugIn; }
