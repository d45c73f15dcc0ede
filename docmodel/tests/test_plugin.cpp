// The document model is compiled into the core plug-in and reaches it through GetPlugIn; its
// tests stand in for that plug-in, with the core's resources.

#include "docmodel/host_tag_scanner.h"
#include "foundation/corvel_ids.h"
#include "host/testing/test_plug_in.h"

extern const std::span<const CompiledResource> kCorvelResources;

namespace {

// Frees the tag names on unloading, as the core plug-in does, so no test sees the names
// another one entered.
class DocModelTestPlugIn final : public host::testing::TestPlugIn {
public:
    using TestPlugIn::TestPlugIn;
    void Unload() override {
        FreeHostTagNames();
        TestPlugIn::Unload();
    }
};

DocModelTestPlugIn gPlugIn(kCorvelPluginID, PluginDescription{.resources = kCorvelResources});

}  // namespace

extern "C" PlugIn* GetPlugIn() { return &gPlugIn; }
