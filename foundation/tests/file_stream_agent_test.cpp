/*
 * Drives ZqFileStreamAgent over real files, checking what its buffers do between the caller and
 * the fork. Reads come from a get area that is refilled from the fork, and writes collect in a put
 * area until it is full, a seek or sync comes, or the agent goes. Errors show as short counts or
 * -1, with the cause in GetLastError. Injected faults check that buffered bytes survive a failure,
 * and a text stream on top checks decoding across two fills.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/file_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/clock.h"
#include "host/testing/faults.h"
#include "host/testing/temp_folder.h"

namespace {

using host::testing::FileOperation;

class FileStreamAgentTest : public ::testing::Test {
protected:
    // Only for files that exist, as SetPath reports a missing one with fnfErr and the check here
    // would fail.
    static ZqFile FileOf(const std::string& path) {
        ZqFile file;
        const U16String text = U16FromUTF8(path.data(), static_cast<int32>(path.size()));
        EXPECT_EQ(file.SetPath(text.data(), static_cast<int32>(text.size())), noErr);
        return file;
    }
    // Reads through a stream of its own, so it sees what has reached the file and not what still
    // waits in a put area.
    std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    host::testing::TempFolder fFolder;
};

// The letters repeat every 26 bytes. As 512 is not a multiple of 26, data taken from the wrong
// block does not match.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

}  // namespace

TEST_F(FileStreamAgentTest, ReadsInBlocksAndReportsTheEnd) {
    const std::string bytes = Pattern(512);
    const ZqFile file = FileOf(fFolder.MakeFile("exact.txt", bytes));
    ZqFileStreamAgent agent(kZqEncodingUTF8);
    ASSERT_EQ(agent.Open(file, ZqFileAgentBase::kRead, 0), noErr);
    // Underflow looks at the next byte without taking it, so the Read below still begins with 'a'.
    EXPECT_EQ(agent.Underflow(), 'a');
    char buffer[600];
    EXPECT_EQ(agent.Read(buffer, 512), 512);
    EXPECT_EQ(std::string(buffer, 512), bytes);
    // The Read took exactly the whole file and met no end; the end is found only when the next
    // refill gets nothing.
    EXPECT_EQ(agent.Underflow(), -1);
    EXPECT_EQ(agent.GetLastError(), eofErr);
    EXPECT_EQ(agent.GetLength(), 512);
}

TEST_F(FileStreamAgentTest, SeeksWithinTheBufferAndAcrossIt) {
    constexpr int32 kFill = ZqFileStreamAgent::kReadBufferSize;
    const std::string bytes = Pattern(kFill + 1300);
    const ZqFile file = FileOf(fFolder.MakeFile("long.txt", bytes));
    ZqFileStreamAgent agent(kZqEncodingUTF8);
    ASSERT_EQ(agent.Open(file, ZqFileAgentBase::kRead, 0), noErr);
    std::string buffer(kFill + 200, '\0');
    ASSERT_EQ(agent.Read(buffer.data(), kFill + 200), kFill + 200);
    // The position counts the bytes handed out, not those the fork has already put into the
    // buffer.
    EXPECT_EQ(agent.Seek(0, ZqStreamAgent::kFromCurrent, 1), kFill + 200);
    // To the end and back: reading goes on where it stopped.
    EXPECT_EQ(agent.Seek(0, ZqStreamAgent::kFromEnd, 1), kFill + 1300);
    EXPECT_EQ(agent.Uflow(), -1);
    EXPECT_EQ(agent.Seek(kFill + 200, ZqStreamAgent::kFromStart, 1), kFill + 200);
    EXPECT_EQ(agent.Uflow(), bytes[kFill + 200]);
    // Back over a buffer boundary, and back within the buffer.
    EXPECT_EQ(agent.Seek(-300, ZqStreamAgent::kFromCurrent, 1), kFill - 99);
    EXPECT_EQ(agent.Uflow(), bytes[kFill - 99]);
    // Uflow at kFill + 200 left the position at kFill + 201, so 300 back was kFill - 99. Reading
    // there moved on to kFill - 98, and 2 back is kFill - 100.
    EXPECT_EQ(agent.Seek(-2, ZqStreamAgent::kFromCurrent, 1), kFill - 100);
    EXPECT_EQ(agent.Uflow(), bytes[kFill - 100]);
    // A seek to before the start fails and does not move the position, as the last read of this
    // test shows.
    EXPECT_EQ(agent.Seek(-5, ZqStreamAgent::kFromStart, 1), -1);
    EXPECT_EQ(agent.GetLastError(), posErr);
    EXPECT_EQ(agent.GetLength(), kFill + 1300);
    EXPECT_EQ(agent.Uflow(), bytes[kFill - 99]);  // the length leaves the position alone
}

// A fork opened to be read only refills a large get area: a file several fills long reads
// whole in pieces that cross the fills, a failed refill is reported after the bytes already
// buffered and can be retried, and the end comes after the last, short fill.
TEST_F(FileStreamAgentTest, ReadOnlyForkReadsInLargeFills) {
    constexpr int32 kFill = ZqFileStreamAgent::kReadBufferSize;
    const std::string bytes = Pattern(2 * kFill + 100);
    const ZqFile file = FileOf(fFolder.MakeFile("large.txt", bytes));
    ZqFileStreamAgent agent(kZqEncodingUTF8);
    ASSERT_EQ(agent.Open(file, ZqFileAgentBase::kRead, 0), noErr);
    std::string read;
    char piece[1000];
    for (int32 got = agent.Read(piece, 1000); got > 0; got = agent.Read(piece, 1000)) {
        read.append(piece, static_cast<std::size_t>(got));
        // After 65 pieces the get area holds kFill - 65000 bytes, fewer than a piece, so the next
        // Read needs a refill. The number depends on kReadBufferSize: the rest must be above 0 and
        // below 1000 for the fault to strike within that Read.
        if (read.size() != 65000)
            continue;
        host::testing::FailFileOperation(FileOperation::kReadFork, ioErr);
        // The failure shows as a short count, so a caller has to ask GetLastError to tell it from
        // a file that is merely short.
        ASSERT_EQ(agent.Read(piece, 1000), kFill - 65000);
        EXPECT_EQ(agent.GetLastError(), ioErr);
        // With the fault gone, the loop's next Read repeats the refill. The comparison with bytes
        // then proves that none was lost or read twice.
        host::testing::ClearFileOperationFailures();
        read.append(piece, static_cast<std::size_t>(kFill - 65000));
    }
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(agent.Underflow(), -1);
    EXPECT_EQ(agent.GetLastError(), eofErr);
}

// A reader that met the end sees what is appended to the file afterwards; a fork that may be
// written keeps the 512-byte buffer, so a write after a read lands after the bytes that the
// read buffered, as it always did.
TEST_F(FileStreamAgentTest, ReadsWhatIsAppendedAndKeepsWritingForksSmall) {
    const std::string path = fFolder.MakeFile("growing.txt", "abc");
    ZqFileStreamAgent reader(kZqEncodingUTF8);
    ASSERT_EQ(reader.Open(FileOf(path), ZqFileAgentBase::kRead, 0), noErr);
    char buffer[8];
    EXPECT_EQ(reader.Read(buffer, 8), 3);
    EXPECT_EQ(reader.Underflow(), -1);
    // The temporary stream closes at the end of the statement, so "def" is in the file before the
    // next Read.
    std::ofstream(path, std::ios::binary | std::ios::app) << "def";
    EXPECT_EQ(reader.Read(buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), "def");

    const std::string bytes = Pattern(2000);
    const std::string both = fFolder.MakeFile("both.txt", bytes);
    {
        // The inner scope makes the agent go, and with it write out '!', before the file is
        // compared.
        ZqFileStreamAgent agent(kZqEncodingUTF8);
        ASSERT_EQ(agent.Open(FileOf(both), ZqFileAgentBase::kRead | ZqFileAgentBase::kWrite, 0), noErr);
        EXPECT_EQ(agent.Uflow(), 'a');
        EXPECT_EQ(agent.PutByte('!'), '!');
    }
    // One byte was taken, but the fork stood at 512 after the fill, so '!' replaces byte 512 and
    // not byte 1.
    EXPECT_EQ(Contents(both), bytes.substr(0, 512) + "!" + bytes.substr(513));
}

TEST_F(FileStreamAgentTest, WritesWhenThePutAreaIsFull) {
    const std::string path = fFolder.MakeFile("out.txt", "old contents");
    const std::string bytes = Pattern(1100);
    {
        ZqFileStreamAgent agent(kZqEncodingUTF8);
        ASSERT_EQ(agent.Open(FileOf(path), ZqFileAgentBase::kWrite, 0), noErr);
        EXPECT_EQ(Contents(path), "");  // a write-only open empties the file
        // With 511 bytes the put area is one short of full and the file stays empty; the next byte
        // fills it and all 512 go out.
        EXPECT_EQ(agent.Write(bytes.data(), 511), 511);
        EXPECT_EQ(Contents(path), "");
        EXPECT_EQ(agent.Write(bytes.data() + 511, 1), 1);
        EXPECT_EQ(Contents(path), bytes.substr(0, 512));
        // These 588 bytes are one full area of 512 and 76 more, which the seek below has to write
        // out to make the file 1100 bytes long.
        EXPECT_EQ(agent.Write(bytes.data() + 512, 588), 588);
        EXPECT_EQ(agent.Seek(0, ZqStreamAgent::kFromCurrent, 2), 1100);  // a seek writes out first
        EXPECT_EQ(Contents(path), bytes);
        EXPECT_EQ(agent.Write("tail", 4), 4);
    }
    // What the put area held when the agent went is written out.
    EXPECT_EQ(Contents(path), bytes + "tail");
}

TEST_F(FileStreamAgentTest, AppendsAndReportsWriteFailures) {
    const std::string path = fFolder.MakeFile("log.txt", "one\n");
    ZqFileStreamAgent agent(kZqEncodingUTF8);
    ASSERT_EQ(agent.Open(FileOf(path), ZqFileAgentBase::kWrite | ZqFileAgentBase::kAppend, 0), noErr);
    // Append starts at the end of the file, here after the 4 bytes of "one\n".
    EXPECT_EQ(agent.Seek(0, ZqStreamAgent::kFromCurrent, 2), 4);
    ZqStream stream(&agent, 0);
    stream.Write("two\n", 4);
    stream.PutChar('!');
    agent.Sync();
    EXPECT_EQ(Contents(path), "one\ntwo\n!");
    host::testing::FailFileOperation(FileOperation::kWriteFork, dskFulErr);
    // This write only reaches the put area, so the fault does not show until the area is written
    // out.
    stream.Write("x", 1);
    // Overflow with -1 adds no byte and just writes the area out. On failure the 'x' stays in the
    // area, and the second call writes it once.
    EXPECT_EQ(agent.Overflow(-1), -1);
    EXPECT_EQ(agent.GetLastError(), dskFulErr);
    host::testing::ClearFileOperationFailures();
    EXPECT_EQ(agent.Overflow(-1), 0);
    EXPECT_EQ(Contents(path), "one\ntwo\n!x");

    // Writing through a read-only fork fails.
    ZqFileStreamAgent reader(kZqEncodingUTF8);
    ASSERT_EQ(reader.Open(FileOf(path), ZqFileAgentBase::kRead, 0), noErr);
    EXPECT_EQ(reader.Overflow('y'), -1);
    EXPECT_EQ(reader.GetLastError(), wrPermErr);
}

TEST_F(FileStreamAgentTest, OpenRetriesOnceASecond) {
    const std::string path = fFolder.MakeFile("busy.txt", "x");
    ZqFileStreamAgent writer(kZqEncodingUTF8);
    ASSERT_EQ(writer.Open(FileOf(path), ZqFileAgentBase::kRead | ZqFileAgentBase::kWrite, 0), noErr);
    ZqFileStreamAgent second(kZqEncodingUTF8);
    const int64 before = host::GetClock().CurrentTicks();
    EXPECT_EQ(second.Open(FileOf(path), ZqFileAgentBase::kWriteAppend, 3), opWrErr);
    // Three waits of one second are 3 * 10000000 ticks. The exact comparison needs a clock that
    // moves by these waits alone.
    EXPECT_EQ(host::GetClock().CurrentTicks() - before, 3 * 10000000);
    EXPECT_FALSE(second.IsOpen());
    // After a failed open the agent can still be called: it reads and writes nothing and has
    // length 0.
    EXPECT_EQ(second.Underflow(), -1);
    EXPECT_EQ(second.Overflow('x'), -1);
    EXPECT_EQ(second.GetLength(), 0);
    EXPECT_EQ(writer.Close(), noErr);
    EXPECT_FALSE(writer.IsOpen());
}

TEST_F(FileStreamAgentTest, TextStreamReadsAcrossBlocks) {
    // A UTF-16 pair split over the boundary of the first fill.
    constexpr int32 kUnits = (ZqFileStreamAgent::kReadBufferSize - 4) / 2;
    // The mark takes 2 bytes and the letters kFill - 4, so the first half of the pair fills the
    // last 2 bytes of the first fill and the second half opens the next.
    std::string bytes = "\xFF\xFE";
    for (int i = 0; i < kUnits; ++i)
        bytes += std::string("a\0", 2);
    // The explicit length keeps the zero bytes. The pair D83D DE00 gives 0x10000 + 0x3D * 0x400 +
    // 0x200 = 0x1F600.
    bytes += std::string("\x3D\xD8\x00\xDE\r\0\n\0b\0", 10);
    const ZqFile file = FileOf(fFolder.MakeFile("wide.txt", bytes));
    // The byte order mark in the file outweighs the encoding given here; read as MacRoman, the
    // zero bytes would come out as characters.
    ZqFileStreamAgent agent(kZqEncodingMacRoman);
    ASSERT_EQ(agent.Open(file, ZqFileAgentBase::kRead, 0), noErr);
    ZqTextStream stream(&agent, 1);
    for (int i = 0; i < kUnits; ++i)
        ASSERT_EQ(stream.GetChar(), 'a');
    EXPECT_EQ(stream.GetChar(), 0x1F600);
    // Takes back the whole character, which is two units from two different fills.
    stream.UngetChar();
    EXPECT_EQ(stream.GetChar(), 0x1F600);
    // The carriage return and line feed count as one line end: '\r' is returned and the '\n' is
    // skipped.
    EXPECT_EQ(stream.GetChar(), '\r');
    EXPECT_EQ(stream.GetChar(), 'b');
    EXPECT_EQ(stream.GetChar(), -1);
}

TEST_F(FileStreamAgentTest, NamesItsFileOpenOrNot) {
    const std::string path = fFolder.Path("missing.txt");
    ZqFileStreamAgent agent(kZqEncodingUTF8);
    // Set by hand because FileOf expects noErr, while the path of a missing file is kept along
    // with fnfErr.
    ZqFile missing;
    const U16String text = U16FromUTF8(path.data(), static_cast<int32>(path.size()));
    missing.SetPath(text.data(), static_cast<int32>(text.size()));
    EXPECT_EQ(agent.Open(missing, ZqFileAgentBase::kRead, 2), fnfErr);
    U16String name;
    // The agent keeps the file even when the open fails, so a message about the failure can still
    // name it.
    agent.GetName(name);
    EXPECT_EQ(name, text);
    ZqFile copy;
    agent.GetFile(copy);
    U16String copyPath;
    ASSERT_TRUE(copy.GetSpec().GetPath(copyPath, true));
    EXPECT_EQ(copyPath, text);
}
