// Measurement expressions come from prototypes and XPress Tags: any UTF-16 text must either
// evaluate to a finite value or be refused.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/measurement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const auto target = static_cast<ZqMeasureUnit>(data[0] % 10);
    std::vector<UTF16TextChar> text((size - 1) / 2);
    if (!text.empty())
        std::memcpy(text.data(), data + 1, text.size() * 2);
    double out = 0;
    if (ParseMeasurement(out, text.data(), static_cast<int32>(text.size()), target) && !std::isfinite(out))
        std::abort();
    return 0;
}
