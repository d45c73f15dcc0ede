// Scans arbitrary bytes as XML, handed over in two steps as a growing buffer, and checks that
// every span lies inside the buffer and every token moves the scan forward.

#include <cstdlib>
#include <vector>

#include "foundation/xml_scanner.h"

namespace {

void CheckSpan(const uint8* buffer, uint64 length, const uint8* data, uint64 spanLength) {
    if (!data)
        return;
    if (data < buffer || data + spanLength > buffer + length)
        std::abort();
}

void ScanAvailable(ZqXmlScanner& scanner, const uint8* buffer, uint64 length) {
    for (;;) {
        const uint64 before = scanner.ScanPosition();
        if (scanner.Next(buffer, length).Kind() == kZqXmlNone) {
            if (scanner.ScanPosition() != before)
                std::abort();
            return;
        }
        if (scanner.ScanPosition() <= before || scanner.ScanPosition() > length)
            std::abort();
        CheckSpan(buffer, length, scanner.Name().data, scanner.Name().length);
        for (const ZqXmlAttribute& attribute : scanner.Attributes()) {
            CheckSpan(buffer, length, attribute.name, attribute.nameLength);
            CheckSpan(buffer, length, attribute.value, attribute.valueLength);
        }
        scanner.GetAttribute("Self", 4);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy, so reads past the end of what was handed over are caught.
    const std::vector<uint8> buffer(data, data + size);
    const uint8* bytes = buffer.empty() ? nullptr : buffer.data();
    ZqXmlScanner scanner;
    ScanAvailable(scanner, bytes, size / 2);
    ScanAvailable(scanner, bytes, size);
    return 0;
}
