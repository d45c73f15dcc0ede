// Plug-ins' art: PNG picture resources of a loaded plug-in, measured when loaded and drawn into a
// port by reference.

#include <gtest/gtest.h>

#include <vector>

#include "host/graphics_port.h"
#include "host/png_art.h"
#include "host/resources.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/test_plug_in.h"

namespace {

// Loads picture resources through PNGArt and checks the size it reports and the calls it leaves on
// a recording port. The resources belong to a test plug-in and are found only once it is loaded.
// One art object goes through the whole table of cases, so a failed load has to clear what the
// load before it set.
constexpr PluginID kArtPlugIn{0x770301};

TEST(PNGArt, LoadsAPngResourceOfTheLoadedPlugInAndDrawsItByReference) {
    const std::vector<uint8> png = host::testing::PNGBytes(30, 20);
    const std::vector<uint8> gif = host::testing::GIFBytes(30, 20);
    const CompiledResource resources[] = {{kPictureResourceType, 7, png.data(), png.size()},
                                          {kPictureResourceType, 8, gif.data(), gif.size()}};
    host::testing::TestPlugIn plugIn(kArtPlugIn, {.resources = resources});

    PNGArt art;
    EXPECT_FALSE(art.LoadPNGResource(kArtPlugIn, 7)) << "the plug-in is not loaded";
    ASSERT_TRUE(plugIn.Load(nullptr));
    struct Case {
        int16 resource;
        bool16 dimmed, highlighted;
        PMReal xFactor, yFactor;
        int32 width, height;  // 0: not loaded
    };
    // The factors scale the reported size: 30 by 2 is 60 and 20 by 0.5 is 10, but 30 by 0.01 is
    // 0.3, less than a pixel, and the load fails. Resource 8 has the picture type but GIF bytes,
    // and 9 does not exist.
    const Case cases[] = {
        {7, kFalse, kFalse, 1, 1, 30, 20},  {7, kFalse, kFalse, 2, 0.5, 60, 10},
        {7, kFalse, kFalse, 0.01, 1, 0, 0}, {7, kTrue, kFalse, 1, 1, 0, 0},
        {7, kFalse, kTrue, 1, 1, 0, 0},     {8, kFalse, kFalse, 1, 1, 0, 0},
        {9, kFalse, kFalse, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const bool loaded = c.width > 0;
        EXPECT_EQ(
            art.LoadPNGResource(kArtPlugIn, c.resource, c.dimmed, c.highlighted, c.xFactor, c.yFactor) != 0,
            loaded)
            << c.resource << " " << c.xFactor;
        EXPECT_EQ(art.IsValid() != 0, loaded);
        EXPECT_EQ(art.GetWidth(), c.width);
        EXPECT_EQ(art.GetHeight(), c.height);
    }

    InterfacePtr<IGraphicsPort> port = host::NewRecordingPort();
    art.Draw(port.get());  // the last load failed: nothing
    ASSERT_TRUE(art.LoadPNGResource(kArtPlugIn, 7));
    art.Draw(port.get());
    InterfacePtr<host::IPortRecording> recording(port.get(), UseDefaultIID());
    // 7799553 is 0x770301, the plug-in's ID: the port keeps which resource to draw and its size.
    // The single line also proves that the Draw after the failed load left no call.
    EXPECT_EQ(host::DescribeCalls(recording->GetCalls()), "picture 7799553 7 30 20\n");
    plugIn.Unload();
}

}  // namespace
