#include <gtest/gtest.h>

#include "engine/corvel_ids.h"
#include "host/plug_in.h"
#include "host/resources.h"

namespace {

TEST(CorvelPlugIn, AnswersTheCoreIDAndBringsItsStringLists) {
    PlugIn* plugIn = GetPlugIn();
    ASSERT_NE(plugIn, nullptr);
    EXPECT_EQ(plugIn->GetPluginID(), PluginID{0xA6701});
    EXPECT_EQ(GetPlugIn(), plugIn);

    EXPECT_EQ(Get1Resource(kStringListResourceType, 21000), nullptr);
    ASSERT_TRUE(plugIn->Load(nullptr));
    Handle messages = Get1Resource(kStringListResourceType, 21000);
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ((*messages)[0], 0);
    EXPECT_EQ((*messages)[1], 3);
    ReleaseResource(messages);
    plugIn->Unload();
    EXPECT_EQ(Get1Resource(kStringListResourceType, 21000), nullptr);
}

}  // namespace
