// The data-import preferences come from document files: any bytes must read into a sound record
// (the folder terminated within its 64 units, the padding 0) that writes and reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/memory_xfer_bytes.h"
#include "import_options_stream/import_options_stream.h"

namespace {

ImportOptions ReadFrom(const void* bytes, std::size_t size) {
    ImportOptions options;
    SetImportOptionsDefaults(&options);
    auto stream = StreamUtil::CreatePointerStreamRead(bytes, size);
    ReadWriteImportOptions(&options, stream.get());
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const ImportOptions options = ReadFrom(data, size);
    if (options.reserved != 0 || DownloadsFolderLength(options) >= kDownloadsFolderCapacity)
        std::abort();
    for (int32 i = DownloadsFolderLength(options); i < kDownloadsFolderCapacity; ++i) {
        if (options.downloadsFolder[i] != 0)
            std::abort();
    }

    ImportOptions copy = options;
    ZqMemoryXferBytes sink;
    auto stream = StreamUtil::CreateMemoryStreamWrite(&sink);
    ReadWriteImportOptions(&copy, stream.get());
    stream->Close();
    const ZqMemoryBlock* block = sink.GetBlock();
    if (!block)
        std::abort();
    const ImportOptions back = ReadFrom(block->Bytes(), block->length);
    if (std::memcmp(&back, &options, sizeof back) != 0)
        std::abort();
    return 0;
}
