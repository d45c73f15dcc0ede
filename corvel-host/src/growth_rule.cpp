#include "host_program/growth_rule.h"

namespace host_program {
namespace {

constexpr uint32_t kVersion = 2;
constexpr std::size_t kSize = 20;
// A rule kept before the layout's own pages were: its story, limit and flag.
constexpr uint32_t kFirstVersion = 1;
constexpr std::size_t kFirstSize = 16;
// As a layout file allows.
constexpr int32_t kMostPages = 100000;

void Put(std::string& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

uint32_t Get(std::string_view bytes, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t n = 0; n < 4; ++n)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + n])) << (8 * n);
    return value;
}

}  // namespace

std::string WriteGrowthRule(const GrowthRule& rule) {
    std::string bytes;
    Put(bytes, kVersion);
    Put(bytes, rule.story);
    Put(bytes, static_cast<uint32_t>(rule.pageLimit));
    Put(bytes, rule.facing ? 1 : 0);
    Put(bytes, static_cast<uint32_t>(rule.namedPages));
    return bytes;
}

std::optional<GrowthRule> ReadGrowthRule(std::string_view bytes) {
    const bool first = bytes.size() == kFirstSize && Get(bytes, 0) == kFirstVersion;
    if (!first && (bytes.size() != kSize || Get(bytes, 0) != kVersion))
        return std::nullopt;
    const uint32_t story = Get(bytes, 4);
    const uint32_t limit = Get(bytes, 8);
    const uint32_t facing = Get(bytes, 12);
    // Without the layout's own pages, every page up to the limit counts as one: the rule adds
    // pages and removes none.
    const uint32_t named = first ? limit : Get(bytes, 16);
    if (story == 0 || limit < 1 || limit > kMostPages || facing > 1 || named < 1 || named > limit)
        return std::nullopt;
    return GrowthRule{story, static_cast<int32_t>(limit), facing == 1, static_cast<int32_t>(named)};
}

}  // namespace host_program
