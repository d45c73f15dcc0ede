#include <gtest/gtest.h>

#include <vector>

#include "foundation/corvel_ids.h"
#include "host/picture_bounds.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"

namespace {

// The picture that stands in for a missing one is a PNG the host can place.
TEST(CorvelPlugIn, BringsTheMissingPicturePlaceholder) {
    PlugIn* plugIn = GetPlugIn();
    ASSERT_TRUE(plugIn->Load(nullptr));
    std::unique_ptr<IPMStream> stream =
        StreamUtil::CreateResourceStreamRead(kCorvelPluginID, kPictureResourceType, 15600);
    plugIn->Unload();
    ASSERT_TRUE(stream);
    std::vector<uint8> bytes;
    host::ReadStreamToEnd(stream.get(), bytes);
    host::PictureHeader header;
    ASSERT_TRUE(host::ReadPictureHeader(bytes.data(), bytes.size(), header));
    EXPECT_EQ(header.kind, host::PictureKind::kPNG);
    EXPECT_EQ(header.width, 120);
    EXPECT_EQ(header.height, 90);
}

}  // namespace
