// The foundation is compiled into each plug-in and asks GetPlugIn for the plug-in it lives in;
// its tests stand in for the user-interface plug-in.

#include "foundation/corvel_ids.h"
#include "host/testing/test_plug_in.h"

namespace {

host::testing::TestPlugIn gPlugIn(kCorvelUIPluginID, PluginDescription{});

}  // namespace

extern "C" PlugIn* GetPlugIn() { return &gPlugIn; }
