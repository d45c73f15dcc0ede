// Formats arbitrary number texts by arbitrary patterns. The first byte holds the flags (bit 0
// the always-separator flag, bit 1 swaps the separators to ',' decimal and '.' grouping), the
// second the capacity; the rest, one unit a byte, is the number text, a newline, the pattern.
// The output buffer is a heap block of exactly its capacity, so a write past it is caught.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/number_pattern.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

int32 Format(std::vector<UTF16TextChar>* out, int32 capacity, const std::vector<UTF16TextChar>& number,
             const std::vector<UTF16TextChar>& pattern, UTF16TextChar grouping, UTF16TextChar decimal,
             bool always) {
    auto buffer = std::make_unique<UTF16TextChar[]>(static_cast<std::size_t>(std::max(capacity, 1)));
    const int32 written =
        FormatNumberByPattern(buffer.get(), capacity, number.data(), static_cast<int32>(number.size()),
                              pattern.data(), static_cast<int32>(pattern.size()), grouping, decimal, always);
    Require(written >= 0 && written <= capacity);
    out->assign(buffer.get(), buffer.get() + written);
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2 || size > 4096)
        return 0;
    const bool always = (data[0] & 1) != 0;
    const bool swapped = (data[0] & 2) != 0;
    const UTF16TextChar grouping = swapped ? u'.' : u',';
    const UTF16TextChar decimal = swapped ? u',' : u'.';
    const int32 capacity = data[1];
    const uint8_t* text = data + 2;
    const uint8_t* end = data + size;
    const uint8_t* newline = std::find(text, end, '\n');
    const std::vector<UTF16TextChar> number(text, newline);
    const std::vector<UTF16TextChar> pattern(newline == end ? end : newline + 1, end);

    std::vector<UTF16TextChar> first;
    const int32 written = Format(&first, capacity, number, pattern, grouping, decimal, always);
    // Enough room gives the same text again; a number that fitted once fits in its own size.
    std::vector<UTF16TextChar> second;
    const int32 roomy = static_cast<int32>(4 * (number.size() + pattern.size()) + 64);
    Format(&second, roomy, number, pattern, grouping, decimal, always);
    if (written > 0) {
        Require(std::equal(first.begin(), first.end(), second.begin(),
                           second.begin() + std::min(first.size(), second.size())));
        std::vector<UTF16TextChar> third;
        Require(Format(&third, written, number, pattern, grouping, decimal, always) == written &&
                third == first);
    }
    return 0;
}
