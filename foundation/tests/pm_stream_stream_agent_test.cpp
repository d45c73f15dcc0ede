/*
 * Checks an agent that puts the byte interface used by ZqStream and ZqTextStream over a stream
 * made by StreamUtil, in memory or on a file. Written bytes go from the ZqStream to the agent,
 * wait there until a block of 512 is full and then reach the stream below. The agent is given a
 * raw pointer from stream.get(), so the stream must outlive it. Failures show in GetError and in
 * the state of the ZqStream on top.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/memory_xfer_bytes.h"
#include "foundation/pm_stream_stream_agent.h"
#include "foundation/text_stream.h"
#include "foundation/zq_file.h"
#include "host/files.h"
#include "host/testing/temp_folder.h"

namespace {

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

std::string Contents(const ZqMemoryXferBytes& bytes) {
    const ZqMemoryBlock* block = bytes.GetBlock();
    return block ? std::string(reinterpret_cast<const char*>(block->Bytes()), block->length) : std::string();
}

}  // namespace

TEST(PMStreamStreamAgent, ReadsFromWhereTheStreamStood) {
    const std::string data = Pattern(1300);
    ZqMemoryXferBytes bytes;
    bytes.Write(data.data(), static_cast<uint32>(data.size()));
    auto stream = StreamUtil::CreateMemoryStreamRead(&bytes);
    // The agent takes the place where the stream stands as its own 0, so it sees 1300 - 100 = 1200
    // bytes, and its offset 5 is data[105].
    stream->Seek(100, kSeekFromStart);
    ZqPMStreamStreamAgent agent(stream.get(), kZqEncodingUTF8);
    EXPECT_EQ(agent.GetLength(), 1200);
    EXPECT_EQ(agent.Seek(0, ZqStreamAgent::kFromCurrent, 1), 0);
    std::string read(1300, '\0');
    EXPECT_EQ(agent.Read(read.data(), 1300), 1200);
    EXPECT_EQ(read.substr(0, 1200), data.substr(100));
    EXPECT_EQ(agent.Underflow(), -1);
    EXPECT_EQ(agent.Seek(0, ZqStreamAgent::kFromEnd, 1), 1200);
    EXPECT_EQ(agent.Seek(5, ZqStreamAgent::kFromStart, 1), 5);
    EXPECT_EQ(agent.Uflow(), data[105]);
    EXPECT_EQ(agent.Seek(600, ZqStreamAgent::kFromCurrent, 1), 606);
    EXPECT_EQ(agent.Uflow(), data[706]);
    // The position is 607 here, so 700 back would lie before the agent's 0. Such a refusal does
    // not count as a stream error.
    EXPECT_EQ(agent.Seek(-700, ZqStreamAgent::kFromCurrent, 1), -1);
    EXPECT_EQ(agent.GetError(), 0);
    EXPECT_EQ(agent.Overflow('x'), -1);  // a reading stream takes no bytes

    U16String name = u"old";
    agent.GetName(name);
    EXPECT_TRUE(name.empty());
}

TEST(PMStreamStreamAgent, WritesInBlocksAndOnDestruction) {
    const std::string data = Pattern(1100);
    ZqMemoryXferBytes bytes;
    {
        auto stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
        // Declared after the stream, the agent is destroyed before it and can still hand over its
        // last bytes.
        ZqPMStreamStreamAgent agent(stream.get(), kZqEncodingUTF8);
        ZqStream out(&agent, 0);
        out.Write(data.data(), 511);
        EXPECT_EQ(bytes.GetLength(), 0u);
        // The 512th byte fills the block and sends it on; the 511 before it had not reached the
        // memory.
        out.PutChar(data[511]);
        EXPECT_EQ(Contents(bytes), data.substr(0, 512));
        out.Write(data.data() + 512, 588);
        EXPECT_EQ(out.GetState(), ZqStream::kGood);
        // Overflow with -1 adds no byte: the length is still 512 + 588 = 1100.
        EXPECT_EQ(agent.Overflow(-1), 0);
        EXPECT_EQ(agent.GetLength(), 1100);
        out.Write("end", 3);
    }
    EXPECT_EQ(Contents(bytes), data + "end");

    // A failed transfer shows as a bad stream.
    bytes.SetBlock(NewMemoryBlock(0, nullptr));
    auto stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
    ZqPMStreamStreamAgent agent(stream.get(), kZqEncodingUTF8);
    ZqStream out(&agent, 0);
    // 600 bytes are more than one block, so a transfer is tried within Write and its failure shows
    // in the state at once.
    out.Write(data.data(), 600);
    EXPECT_EQ(out.GetState(), ZqStream::kBad);
    EXPECT_EQ(agent.GetError(), -36);
}

TEST(PMStreamStreamAgent, WithoutAStream) {
    ZqPMStreamStreamAgent agent(nullptr, kZqEncodingMacRoman);
    EXPECT_EQ(agent.GetError(), -50);
    EXPECT_EQ(agent.Underflow(), -1);
    EXPECT_EQ(agent.Overflow(-1), -1);
    EXPECT_EQ(agent.Seek(0, ZqStreamAgent::kFromStart, 1), -1);
    EXPECT_EQ(agent.GetLength(), 0);
}

TEST(PMStreamStreamAgent, FileStreamNamesItsFile) {
    host::testing::TempFolder folder;
    const std::string path = folder.MakeFile("data.csv", "a,b\r\n");
    const IDFile file = host::testing::FileAtPath(path);
    auto stream = StreamUtil::CreateFileStreamRead(file);
    ASSERT_TRUE(stream);
    ZqPMStreamStreamAgent agent(stream.get(), kZqEncodingWindows1252);
    U16String name;
    agent.GetName(name);
    EXPECT_EQ(name, U16String(u"data.csv"));
    ZqFile asFile;
    agent.GetFile(asFile);
    IDFile back;
    ASSERT_TRUE(asFile.GetIDFile(back));
    EXPECT_EQ(back, file);

    ZqTextStream text(&agent, 1);
    EXPECT_EQ(text.GetChar(), 'a');
    EXPECT_EQ(text.GetChar(), ',');
    EXPECT_EQ(text.GetChar(), 'b');
    // The CR LF pair comes out as a single '\r', followed directly by the end.
    EXPECT_EQ(text.GetChar(), '\r');
    EXPECT_EQ(text.GetChar(), -1);
    EXPECT_EQ(agent.GetError(), 0);

    EXPECT_FALSE(
        StreamUtil::CreateFileStreamRead(IDFile(adobe::afl::APath(adobe::afl::AString(u"/no/such/file")))));
    auto writer = StreamUtil::CreateFileStreamWrite(file);
    ASSERT_TRUE(writer);
    uint8 bytes[] = {'x', 'y'};
    EXPECT_EQ(writer->XferByte(bytes, 2), 2);
    // The file held five bytes before, so an end at 2 shows that opening it for writing emptied
    // it.
    EXPECT_EQ(writer->Seek(0, kSeekFromEnd), 2u);
    // This Seek counts the offset back from the end, 2 - 1 = 1, where an agent's Seek takes a
    // negative offset for that.
    EXPECT_EQ(writer->Seek(1, kSeekFromEnd), 1u);
}
