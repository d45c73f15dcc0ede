// ISO-8601 times come from prototypes and data: any text must give a tick count that formats
// and reads back to itself, or one of the failure values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/file_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int64 ticks = ParseISO8601Time(text.c_str());
    if (ticks < 0 && ticks != kZqNoTime)
        std::abort();
    char formatted[40];
    FormatISO8601Time(formatted, sizeof formatted, ticks);
    const int64 again = ParseISO8601Time(formatted);
    // The text keeps milliseconds only, so the round trip may lose the ticks below them.
    if (ticks >= 0 && (again > ticks || ticks - again >= 10000))
        std::abort();
    return 0;
}
