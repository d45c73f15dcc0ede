#include <gtest/gtest.h>

#include <string>

#include "foundation/spreadsheet_escapes.h"

namespace {

TEST(DecodeSpreadsheetEscapes, DecodesOnlyWholeEscapes) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"A_x000D_B", "A\rB"},
        {"_x00e9_", "\xC3\xA9"},
        {"_x00E9_", "\xC3\xA9"},
        {"_x20AC_!", "\xE2\x82\xAC!"},
        {"a_xD83D_b", "ab"},  // a surrogate is removed
        {"_x12_", "_x12_"},   // too few digits
        {"_x00G1_", "_x00G1_"},
        {"_X0041_", "_X0041_"},        // the x is lower case
        {"_x0041", "_x0041"},          // cut off
        {"_x005F_x0041_", "_x0041_"},  // a replacement is not decoded again
        {"__x0041__", "_A_"},
        {std::string("_x0000_", 7), std::string(1, '\0')},
        {"", ""},
    };
    for (Case c : cases) {
        std::string text = c.text;
        EXPECT_EQ(DecodeSpreadsheetEscapes(text), c.expected) << c.text;
        EXPECT_EQ(text, c.expected);
    }
}

}  // namespace
