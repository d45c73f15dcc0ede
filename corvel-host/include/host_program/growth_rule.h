#pragma once
// A layout's growth rule as the document keeps it, so that a document opened again grows as the
// run that laid it out made it grow: the story that gets new pages while it runs over, the
// document's pages at most, whether the pages face, and how many pages the layout named itself
// (the pages after them are the ones the rule added, which it may remove again).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host_program {

struct GrowthRule {
    uint32_t story = 0;  // the growing story's UID
    int32_t pageLimit = 0;
    bool facing = false;
    int32_t namedPages = 1;
};

// The key of the data blob that holds the rule on the document.
constexpr uint32_t kGrowthRuleBlobKey = 0x43484752;  // "CHGR"

// The rule's bytes: version 2, the story, the limit, the facing flag, the layout's pages, each
// four bytes little-endian.
std::string WriteGrowthRule(const GrowthRule& rule);

// The rule those bytes hold; nothing for bytes of another size or version, or values that no
// layout gives (no story, a limit outside 1 to 100,000, a flag other than 0 or 1, the layout's
// pages outside 1 to the limit). Version 1, which did not keep the layout's pages, reads as a
// rule whose layout named as many pages as its limit: it removes none.
std::optional<GrowthRule> ReadGrowthRule(std::string_view bytes);

}  // namespace host_program
