// The growth rule an opened document keeps is read from the document's bytes: any bytes must
// read into a rule a layout could give, or into none, and a rule of the current version must
// write back as read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "host_program/growth_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<host_program::GrowthRule> rule = host_program::ReadGrowthRule(bytes);
    if (!rule)
        return 0;
    if (rule->story == 0 || rule->pageLimit < 1 || rule->pageLimit > 100000 || rule->namedPages < 1 ||
        rule->namedPages > rule->pageLimit)
        std::abort();
    const bool current = bytes.size() == 20;
    if (current && host_program::WriteGrowthRule(*rule) != bytes)
        std::abort();
    return 0;
}
