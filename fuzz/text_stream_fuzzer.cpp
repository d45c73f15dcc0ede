// Decodes arbitrary bytes through a text stream. The first byte picks the encoding (or the
// agent's default), the line-end mode, the agent (a memory range, or a host stream read in
// 512-byte blocks) and how often the reader steps back a character. The same bytes read again
// with runs taken whole where the stream can give them must give the same characters.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/memory_stream_agent.h"
#include "foundation/memory_xfer_bytes.h"
#include "foundation/pm_stream_stream_agent.h"
#include "foundation/text_stream.h"

namespace {

// One agent over the bytes and what it reads through.
struct Source {
    ZqMemoryXferBytes buffer;
    std::unique_ptr<IPMStream> hostStream;
    std::unique_ptr<ZqStreamAgent> agent;
    std::unique_ptr<ZqTextStream> stream;

    Source(uint8_t control, const uint8_t* bytes, size_t length) {
        const ZqTextEncoding encoding = control % 10;  // 9: the agent's default
        if (control & 0x80) {
            buffer.Write(bytes, static_cast<uint32>(length));
            buffer.Seek(0, kSeekFromStart);
            hostStream = StreamUtil::CreateMemoryStreamRead(&buffer);
            agent = std::make_unique<ZqPMStreamStreamAgent>(hostStream.get(), kZqEncodingMacRoman);
        } else {
            agent = std::make_unique<ZqMemoryStreamAgent>(bytes, bytes + length, kZqEncodingWindows1252);
        }
        const int32 lineEndMode = (control & 0x40) ? 0 : 1;
        stream = encoding == 9 ? std::make_unique<ZqTextStream>(agent.get(), lineEndMode)
                               : std::make_unique<ZqTextStream>(agent.get(), encoding, lineEndMode);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;

    Source first(control, bytes, length);
    ZqTextStream& stream = *first.stream;
    const uint32 ungetEvery = ((control >> 4) & 0x03) + 2;

    std::vector<int32> characters;
    uint32 count = 0;
    for (int32 c; (c = stream.GetChar()) != -1; ++count) {
        if (c < 0 || c > 0x10FFFF)
            __builtin_trap();
        if (count > length + 4)
            __builtin_trap();  // every character takes at least one byte
        characters.push_back(c);
        if (count % ungetEvery == 0) {
            stream.UngetChar();
            if (stream.GetChar() != c)
                __builtin_trap();
        }
    }
    stream.Tell();

    Source second(control, bytes, length);
    std::vector<int32> again;
    const int32 runLength = static_cast<int32>(ungetEvery) * 8;
    for (;;) {
        UTF32TextChar run[64];
        const int32 taken = second.stream->TakeDirectRun(run, runLength);
        if (taken < 0 || taken > runLength)
            __builtin_trap();
        again.insert(again.end(), run, run + taken);
        const int32 c = second.stream->GetChar();
        if (c == -1)
            break;
        again.push_back(c);
    }
    if (again != characters)
        __builtin_trap();
    return 0;
}
