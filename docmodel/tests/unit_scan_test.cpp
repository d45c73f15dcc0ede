#include <gtest/gtest.h>

#include <string>

#include "docmodel/unit_scan.h"

namespace {

// The scans against a unit-by-unit search, for texts of every length up to three words with
// the sought units at every position (alone, in pairs, and with near misses around them), so
// that each lane of a word, each word and the units left over after the last word are tried.
int32 LastByUnits(const std::u16string& text, UTF16TextChar unit) {
    const std::size_t at = text.rfind(unit);
    return at == std::u16string::npos ? -1 : static_cast<int32>(at);
}

int32 FirstByUnits(const std::u16string& text, int32 from, UTF16TextChar low, UTF16TextChar high) {
    for (auto at = static_cast<std::size_t>(from); at < text.size(); ++at) {
        if (text[at] >= low && text[at] <= high)
            return static_cast<int32>(at);
    }
    return -1;
}

// Texts of `length` units of `filler` with `a` at i and `b` at j (each left out when past the end).
std::u16string TextWith(int32 length, UTF16TextChar filler, int32 i, UTF16TextChar a, int32 j,
                        UTF16TextChar b) {
    std::u16string text(static_cast<std::size_t>(length), filler);
    if (i < length)
        text[static_cast<std::size_t>(i)] = a;
    if (j < length)
        text[static_cast<std::size_t>(j)] = b;
    return text;
}

TEST(UnitScan, FindsTheLastUnitAtEveryPosition) {
    // CR among text, among units whose low bits are 0x0D, and next to 0x0C and 0x0E.
    const UTF16TextChar fillers[] = {u'a', 0x010D, 0xFF0D, 0x000C, 0x000E, 0x800D, 0};
    for (const UTF16TextChar filler : fillers) {
        for (int32 length = 0; length <= 12; ++length) {
            for (int32 i = 0; i <= length; ++i) {
                for (int32 j = i; j <= length; ++j) {
                    const std::u16string text = TextWith(length, filler, i, u'\r', j, u'\r');
                    EXPECT_EQ(FindLastUnit(text.data(), length, u'\r'), LastByUnits(text, u'\r'))
                        << "filler " << int(filler) << " length " << length << " at " << i << ", " << j;
                }
            }
        }
    }
}

TEST(UnitScan, FindsTheFirstUnitOfABlockAtEveryPosition) {
    struct Block {
        UTF16TextChar low, high;
    };
    // The break characters' block, one unit, a block across a bit boundary, and the whole range.
    const Block blocks[] = {{0xEFEB, 0xEFEF}, {0x000D, 0x000D}, {0x00FE, 0x0101}, {0x0000, 0xFFFF}};
    // Units that share the block's high bits but lie outside it, on both sides, and ordinary text.
    const UTF16TextChar others[] = {0xEFE8, 0xEFEA, 0xEFF0, 0xEFE0, 0x00FD, 0x0102, u'a', 0xFFFF};
    for (const Block& block : blocks) {
        for (const UTF16TextChar filler : others) {
            for (int32 length = 0; length <= 12; ++length) {
                for (int32 i = 0; i <= length; ++i) {
                    for (int32 j = i; j <= length; ++j) {
                        const std::u16string text = TextWith(length, filler, i, block.low, j, block.high);
                        for (int32 from = 0; from <= length; ++from) {
                            EXPECT_EQ(FindFirstUnitIn(text.data(), from, length, block.low, block.high),
                                      FirstByUnits(text, from, block.low, block.high))
                                << "block " << int(block.low) << " filler " << int(filler) << " length "
                                << length << " at " << i << ", " << j << " from " << from;
                        }
                    }
                }
            }
        }
    }
}

TEST(UnitScan, FindsTheFirstOfAUnitOrABlockAtEveryPosition) {
    struct Set {
        UTF16TextChar unit, low, high;
    };
    // A paragraph end or a break character; a unit inside its block; a unit just below its block;
    // and a unit half the range away from its block, so that every lane is a candidate.
    const Set sets[] = {{u'\r', 0xEFEB, 0xEFEF},
                        {0xEFED, 0xEFEB, 0xEFEF},
                        {0x00FD, 0x00FE, 0x0101},
                        {0x9000, 0x0100, 0x0101}};
    // Near misses of all of them, ordinary text, and the ends of the range.
    const UTF16TextChar others[] = {u'a',   0x000C, 0x000E, 0x010D, 0xEFE8, 0xEFEA, 0xEFF0,
                                    0x00FC, 0x0102, 0x8FFF, 0x9001, 0,      0xFFFF};
    for (const Set& set : sets) {
        const auto byUnits = [&set](const std::u16string& text) {
            for (std::size_t at = 0; at < text.size(); ++at) {
                if (text[at] == set.unit || (text[at] >= set.low && text[at] <= set.high))
                    return static_cast<int32>(at);
            }
            return -1;
        };
        const UTF16TextChar sought[] = {set.unit, set.low, set.high};
        for (const UTF16TextChar filler : others) {
            for (const UTF16TextChar a : sought) {
                for (const UTF16TextChar b : sought) {
                    for (int32 length = 0; length <= 12; ++length) {
                        for (int32 i = 0; i <= length; ++i) {
                            for (int32 j = i; j <= length; ++j) {
                                const std::u16string text = TextWith(length, filler, i, a, j, b);
                                EXPECT_EQ(FindFirstUnitOrIn(text.data(), length, set.unit, set.low, set.high),
                                          byUnits(text))
                                    << "unit " << int(set.unit) << " filler " << int(filler) << " units "
                                    << int(a) << ", " << int(b) << " length " << length << " at " << i << ", "
                                    << j;
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
