/*
 * Wraps a byte store in a memory stream for reading or writing; without a store the answer is
 * null. Both integer arguments are ignored.
 */
#include "host/pm_stream.h"

#include "memory_stream.h"

namespace StreamUtil {

std::unique_ptr<IPMStream> CreateMemoryStreamRead(IXferBytes* bytes, int32, int32) {
    if (!bytes)
        return nullptr;
    return std::make_unique<host::MemoryStream>(bytes, false);
}

std::unique_ptr<IPMStream> CreateMemoryStreamWrite(IXferBytes* bytes, int32, int32) {
    if (!bytes)
        return nullptr;
    return std::make_unique<host::MemoryStream>(bytes, true);
}

}  // namespace StreamUtil
