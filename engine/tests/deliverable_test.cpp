#include <dlfcn.h>

#include <gtest/gtest.h>

#include "engine/corvel_ids.h"
#include "host/plug_in.h"

namespace {

// The library the host loads: every name resolves when it is opened, and its own GetPlugIn
// answers the core plug-in, which loads and unloads.
TEST(Deliverable, OpensWithEveryNameResolvedAndAnswersTheCorePlugIn) {
    void* library = dlopen(CORVEL_DELIVERABLE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* getPlugIn = reinterpret_cast<PlugIn* (*)()>(dlsym(library, "GetPlugIn"));
    ASSERT_NE(getPlugIn, nullptr);
    PlugIn* plugIn = getPlugIn();
    ASSERT_NE(plugIn, nullptr);
    EXPECT_NE(plugIn, GetPlugIn());  // its own object, not the one linked into this program
    EXPECT_EQ(plugIn->GetPluginID(), kCorvelPluginID);
    ASSERT_TRUE(plugIn->Load(nullptr));
    plugIn->Unload();
    EXPECT_EQ(dlclose(library), 0);
}

}  // namespace
