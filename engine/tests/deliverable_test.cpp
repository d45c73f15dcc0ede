#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/corvel_ids.h"
#include "foundation/resource_strings.h"
#include "host/error_utils.h"
#include "host/plugin_loader.h"
#include "host/testing/test_plug_in.h"

namespace {

// The library the host loads: the loader opens it with every name resolved, and its own
// GetPlugIn answers the core plug-in, which brings its resources until it is unloaded.
TEST(Deliverable, LoadsThroughThePlugInLoader) {
    host::PlugInLoader loader;
    std::string error;
    PlugIn* plugIn = loader.Load(CORVEL_DELIVERABLE, nullptr, error);
    ASSERT_NE(plugIn, nullptr) << error;
    EXPECT_NE(plugIn, GetPlugIn());  // its own object, not the one linked into this program
    EXPECT_EQ(plugIn->GetPluginID(), kCorvelPluginID);
    EXPECT_EQ(plugIn->GetModulePath(), CORVEL_DELIVERABLE);
    EXPECT_EQ(host::testing::UnregisteredParts(*plugIn), std::vector<std::string>{});
    UTF16TextChar text[kResourceStringCapacity];
    EXPECT_GT(GetResourceString(text, kResourceStringCapacity, 21000, 1), 0);
    // Its error-string service answers the core's codes.
    EXPECT_EQ(ErrorUtils::PMGetErrorString(0xA670C).GetUTF8String(), "The password is wrong.");
    loader.UnloadAll();
    EXPECT_EQ(ErrorUtils::PMGetErrorString(0xA670C).GetUTF8String(), "Error 681740");
    EXPECT_EQ(GetResourceString(text, kResourceStringCapacity, 21000, 1), 0);
}

// This program links the core too: while its plug-in is loaded, the library's is refused, and
// the error names both.
TEST(Deliverable, IsRefusedWhileThisProgramsCorePlugInIsLoaded) {
    ASSERT_TRUE(GetPlugIn()->Load(nullptr));
    host::PlugInLoader loader;
    std::string error;
    EXPECT_EQ(loader.Load(CORVEL_DELIVERABLE, nullptr, error), nullptr);
    EXPECT_NE(error.find(std::string("plug-in 0xA6701 of ") + CORVEL_DELIVERABLE + " cannot load"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("plug-in 0xA6701 of " + GetPlugIn()->GetModulePath() + " is loaded already"),
              std::string::npos)
        << error;
}

}  // namespace
