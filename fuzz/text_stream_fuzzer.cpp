// Decodes arbitrary bytes through a text stream. The first byte picks the encoding (or the
// agent's default), the line-end mode, the agent (a memory range, or a host stream read in
// 512-byte blocks) and how often the reader steps back a character.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/memory_stream_agent.h"
#include "foundation/memory_xfer_bytes.h"
#include "foundation/pm_stream_stream_agent.h"
#include "foundation/text_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;

    ZqMemoryXferBytes buffer;
    std::unique_ptr<IPMStream> hostStream;
    std::unique_ptr<ZqStreamAgent> agent;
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
    ZqTextStream stream = encoding == 9 ? ZqTextStream(agent.get(), lineEndMode)
                                        : ZqTextStream(agent.get(), encoding, lineEndMode);
    const uint32 ungetEvery = ((control >> 4) & 0x03) + 2;

    uint32 count = 0;
    for (int32 c; (c = stream.GetChar()) != -1; ++count) {
        if (c < 0 || c > 0x10FFFF)
            __builtin_trap();
        if (count > length + 4)
            __builtin_trap();  // every character takes at least one byte
        if (count % ungetEvery == 0) {
            stream.UngetChar();
            if (stream.GetChar() != c)
                __builtin_trap();
        }
    }
    stream.Tell();
    return 0;
}
