/*
 * Copies the given bytes into a buffer, rewinds it and opens a read stream over it.
 */
#include "menu_imports/import_data_stream.h"

ImportDataStream::ImportDataStream(std::span<const uint8> bytes) {
    if (!bytes.empty())
        fBytes.Write(bytes.data(), static_cast<uint32>(bytes.size()));
    fBytes.Seek(0, kSeekFromStart);
    fStream = StreamUtil::CreateMemoryStreamRead(&fBytes, 1, 0);
}
