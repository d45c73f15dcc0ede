// Feeds two record-range texts, as a user may type them into an import dialog, to the range
// checks: whatever the texts, a range the check accepts parses to a first record of 1 or more
// and a last record of 0 (through the end) or one not before the first.

#include <cstdlib>
#include <cstring>

#include "host/resources.h"
#include "ui/preference_conversions.h"
#include "utf16_units.h"

extern const std::span<const CompiledResource> kCorvelUIResources;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The plug-in's own texts, its end words among them.
    static const bool registered = host::RegisterResources(PluginID{0x157901}, kCorvelUIResources);
    (void)registered;
    // The texts are split at the first zero byte.
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t firstSize = split ? static_cast<size_t>(split - data) : size;
    const PMString first = UTF16Units(data, firstSize);
    const PMString last = split ? UTF16Units(split + 1, size - firstSize - 1) : PMString();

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
