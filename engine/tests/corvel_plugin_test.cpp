#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/corvel_ids.h"
#include "foundation/download_support.h"
#include "foundation/error_codes.h"
#include "foundation/resource_strings.h"
#include "host/testing/test_plug_in.h"

namespace {

int gCURLCleanups = 0;

TEST(CorvelPlugIn, AnswersTheCoreIDAsTheErrorPrefix) {
    PlugIn* plugIn = GetPlugIn();
    ASSERT_NE(plugIn, nullptr);
    EXPECT_EQ(plugIn->GetPluginID(), kCorvelPluginID);
    EXPECT_EQ(PackErrorCode(-43, 0), 0xA67F7);
}

TEST(CorvelPlugIn, LoadRegistersWhatItsDescriptionHoldsAndUnloadWithdrawsIt) {
    PlugIn* plugIn = GetPlugIn();
    EXPECT_EQ(host::testing::RegisteredParts(*plugIn), std::vector<std::string>{});
    ASSERT_TRUE(plugIn->Load(nullptr)) << plugIn->GetLoadError();
    EXPECT_EQ(host::testing::UnregisteredParts(*plugIn), std::vector<std::string>{});
    EXPECT_FALSE(host::testing::RegisteredParts(*plugIn).empty());
    plugIn->Unload();
    EXPECT_EQ(host::testing::RegisteredParts(*plugIn), std::vector<std::string>{});
}

TEST(CorvelPlugIn, BringsItsStringListsWhileLoaded) {
    PlugIn* plugIn = GetPlugIn();
    UTF16TextChar text[kResourceStringCapacity];
    EXPECT_EQ(GetResourceString(text, kResourceStringCapacity, 21000, 1), 0);
    ASSERT_TRUE(plugIn->Load(nullptr));
    const int32 length = GetResourceString(text, kResourceStringCapacity, 21000, 1);
    EXPECT_EQ(std::u16string_view(text, static_cast<std::size_t>(length)), u"Internal error in ");
    plugIn->Unload();
    EXPECT_EQ(GetResourceString(text, kResourceStringCapacity, 21000, 1), 0);
}

TEST(CorvelPlugIn, CleansLibcurlUpWhenItUnloads) {
    ReplaceCURLGlobalFunctions([](long) { return CURLE_OK; }, [] { ++gCURLCleanups; });
    PlugIn* plugIn = GetPlugIn();
    ASSERT_TRUE(plugIn->Load(nullptr));
    ASSERT_EQ(InitCURLOnce(), CURLE_OK);
    plugIn->Unload();
    EXPECT_EQ(gCURLCleanups, 1);
    ReplaceCURLGlobalFunctions(nullptr, nullptr);
}

}  // namespace
