#include <gtest/gtest.h>

#include "host/error_utils.h"
#include "host/host_ids.h"
#include "host/resources.h"
#include "host/testing/test_plug_in.h"

namespace {

std::string Text(ErrorCode code) { return ErrorUtils::PMGetErrorString(code).GetUTF8String(); }

TEST(PMGetErrorString, TheOwningPlugInsTablesThenTheHostsThenTheNumber) {
    EXPECT_EQ(Text(29442), "There is nothing to import.");
    EXPECT_EQ(Text(kUnknownFileKindError), "The data is of no kind that can be placed.");
    EXPECT_EQ(Text(0xA6700), "Error 681728");
    EXPECT_TRUE(ErrorUtils::PMGetErrorString(29442).GetTranslatable());

    std::vector<uint8> table;
    std::string error;
    ASSERT_TRUE(
        host::MakeErrorTableBytes({{0xA6700, "Failed; see the log."}, {29442, "Not ours."}}, table, error));
    const CompiledResource resources[] = {{kErrorTableResourceType, 20020, table.data(), table.size()}};
    host::testing::TestPlugIn plugIn(PluginID{0xA6701}, {.resources = resources});
    ASSERT_TRUE(plugIn.Load(nullptr));
    EXPECT_EQ(Text(0xA6700), "Failed; see the log.");
    EXPECT_EQ(Text(0xA67FF), "Error 681983");               // in its block, not in its table
    EXPECT_EQ(Text(29442), "There is nothing to import.");  // outside its block
    plugIn.Unload();
    EXPECT_EQ(Text(0xA6700), "Error 681728");
}

TEST(PMGetGlobalErrorString, IsTheTextSetWithTheCode) {
    EXPECT_TRUE(ErrorUtils::PMGetGlobalErrorString().IsEmpty());
    const PMString why("The disk is full.");
    ErrorUtils::PMSetGlobalErrorCode(kFailure, &why);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorString(), why);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_TRUE(ErrorUtils::PMGetGlobalErrorString().IsEmpty());
}

}  // namespace
