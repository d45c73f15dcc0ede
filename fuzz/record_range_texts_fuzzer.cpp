// Feeds two record-range texts, as a user may type them into an import dialog, to the range
// checks: whatever the texts, a range the check accepts parses to a first record of 1 or more
// and a last record of 0 (through the end) or one not before the first.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/resources.h"
#include "ui/preference_conversions.h"

extern const std::span<const CompiledResource> kCorvelUIResources;

namespace {

// UTF-16 units from the bytes, two at a time (a last odd byte alone).
PMString Units(const uint8_t* data, size_t size) {
    std::vector<UTF16TextChar> units;
    for (size_t i = 0; i < size; i += 2)
        units.push_back(static_cast<UTF16TextChar>(data[i] | (i + 1 < size ? data[i + 1] << 8 : 0)));
    PMString text(units.data(), static_cast<int32>(units.size()));
    text.SetTranslatable(kFalse);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The plug-in's own texts, its end words among them.
    static const bool registered = host::RegisterResources(PluginID{0x157901}, kCorvelUIResources);
    (void)registered;
    // The texts are split at the first zero byte.
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t firstSize = split ? static_cast<size_t>(split - data) : size;
    const PMString first = Units(data, firstSize);
    const PMString last = split ? Units(split + 1, size - firstSize - 1) : PMString();

    const bool endWord = IsEndWord(last);
    const RangeProblem problem = ValidateRange(first, last);
    int32 firstRecord = 0;
    int32 lastRecord = 0;
    ParseRange(first, last, &firstRecord, &lastRecord);
    if (firstRecord < 1 || (lastRecord != 0 && lastRecord < firstRecord))
        std::abort();
    if (endWord && lastRecord != 0)
        std::abort();
    if (problem == kRangeValid && !endWord && lastRecord == 0)
        std::abort();
    return 0;
}
