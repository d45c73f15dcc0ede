#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/pm_stream.h"
#include "host/stream_xfer.h"
#include "host/testing/byte_sink.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

}  // namespace

// Documents and undo snapshots store values little-endian whatever the machine: strings and
// UID lists as a count and then their items, which reading gives back as they were.
TEST(StreamXfer, StoresValuesLittleEndianAndReadsThemBack) {
    int16 small = 0x0102;
    int32 number = -2;
    PMReal real = 1.5;
    UID uid = 0x0A0B0C0D;
    std::u16string units = u"A\u00E9\U0001F600";
    std::vector<UID> uids{1, 0x01020304};
    PMString text(u"xy", 2);
    host::testing::ByteSink sink;
    {
        std::unique_ptr<IPMStream> out = StreamUtil::CreateMemoryStreamWrite(&sink);
        XferInt16(out.get(), small);
        XferInt32(out.get(), number);
        XferReal(out.get(), real);
        XferUID(out.get(), uid);
        XferUnits(out.get(), units);
        XferUIDs(out.get(), uids);
        XferPMString(out.get(), text);
    }
    const std::string expected =
        Bytes({0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x0D, 0x0C, 0x0B, 0x0A}) +
        Bytes({4, 0, 0, 0, 'A', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}) +
        Bytes({2, 0, 0, 0, 1, 0, 0, 0, 0x04, 0x03, 0x02, 0x01}) + Bytes({2, 0, 0, 0, 'x', 0, 'y', 0});
    EXPECT_EQ(sink.bytes, expected);

    int16 smallRead = 0;
    int32 numberRead = 0;
    PMReal realRead = 0;
    UID uidRead = 0;
    std::u16string unitsRead = u"old";
    std::vector<UID> uidsRead{7, 7, 7};
    PMString textRead;
    std::unique_ptr<IPMStream> in = StreamUtil::CreatePointerStreamRead(sink.bytes.data(), sink.bytes.size());
    XferInt16(in.get(), smallRead);
    XferInt32(in.get(), numberRead);
    XferReal(in.get(), realRead);
    XferUID(in.get(), uidRead);
    XferUnits(in.get(), unitsRead);
    XferUIDs(in.get(), uidsRead);
    XferPMString(in.get(), textRead);
    EXPECT_EQ(in->GetStreamState(), kStreamStateGood);
    EXPECT_EQ(smallRead, small);
    EXPECT_EQ(numberRead, number);
    EXPECT_EQ(realRead, real);
    EXPECT_EQ(uidRead, uid);
    EXPECT_EQ(unitsRead, units);
    EXPECT_EQ(uidsRead, uids);
    EXPECT_EQ(textRead.View(), text.View());

    // A value cut short reads as nothing and leaves the value as it was.
    int32 cut = 5;
    std::unique_ptr<IPMStream> shortStream = StreamUtil::CreatePointerStreamRead(sink.bytes.data(), 3);
    XferInt32(shortStream.get(), cut);
    EXPECT_EQ(cut, 5);
    EXPECT_EQ(shortStream->GetStreamState(), kStreamStateEOF);
}

// A count that the rest of the stream cannot hold fails the read: no item is taken from past
// the end, and the list reads as empty.
TEST(StreamXfer, CountsPastTheEndFailAndReadNothing) {
    // Three units announced, two present; two UIDs announced, one present.
    const std::string units = Bytes({3, 0, 0, 0, 'a', 0, 'b', 0});
    const std::string uids = Bytes({2, 0, 0, 0, 1, 0, 0, 0});
    std::unique_ptr<IPMStream> unitStream = StreamUtil::CreatePointerStreamRead(units.data(), units.size());
    std::u16string readUnits = u"old";
    XferUnits(unitStream.get(), readUnits);
    EXPECT_NE(unitStream->GetStreamState(), kStreamStateGood);
    EXPECT_TRUE(readUnits.empty());

    std::unique_ptr<IPMStream> uidStream = StreamUtil::CreatePointerStreamRead(uids.data(), uids.size());
    std::vector<UID> readUIDs{7};
    XferUIDs(uidStream.get(), readUIDs);
    EXPECT_NE(uidStream->GetStreamState(), kStreamStateGood);
    EXPECT_TRUE(readUIDs.empty());
}
