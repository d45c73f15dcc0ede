/*
 * Checks the packed form of host error codes: a 16-bit code is looked up in a table, and its row
 * goes into the low byte under the caller's prefix. Texts come back from that packed form or
 * straight from a plain code. The expected values pin the order of the table, since a packed code
 * keeps the row and not the code.
 */
#include <gtest/gtest.h>

#include "foundation/error_codes.h"

namespace {

TEST(PackErrorCode, PacksTheRowUnderThePrefix) {
    struct Case {
        int16 code;
        int32 prefix;
        int32 expected;
    };
    // The low byte of the prefix gives way to 0xFF minus the row: row 8 under 0xA6701 gives
    // 0xA6700 + 0xF7 = 0xA67F7. Cancel and success take no prefix.
    const Case cases[] = {
        {-43, 0xA6701, 0xA67F7},    // row 8
        {-54, 0xA6701, 0xA67EF},    // row 16, not row 11 that has the same text
        {-45, 0xA6701, 0xA67F4},    // row 11
        {-61, 0xA6701, 0xA67EE},    // row 17, the last
        {-50, 0xA6701, 0xA67FF},    // no row: row 0
        {-43, 0x157901, 0x1579F7},  // the caller's prefix
        {-43, 0, 0x1579F7},         // 0: the plug-in's own (the test plug-in is 0x157901)
        {-128, 0xA6701, kCancel},  {0, 0xA6701, kSuccess},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackErrorCode(c.code, c.prefix), c.expected) << c.code << " " << c.prefix;
}

TEST(IsPackedErrorCode, LooksOnlyAtTheLowByte) {
    EXPECT_TRUE(IsPackedErrorCode(0xA67F7));
    EXPECT_TRUE(IsPackedErrorCode(0x123EE));
    EXPECT_TRUE(IsPackedErrorCode(0xFF));
    EXPECT_FALSE(IsPackedErrorCode(0xA67ED));
    EXPECT_FALSE(IsPackedErrorCode(0));
    EXPECT_FALSE(IsPackedErrorCode(kCancel));
}

TEST(GetPackedErrorMessage, GivesTheRowsTextAndCode) {
    struct Case {
        int32 packed;
        const char* expected;
    };
    const Case cases[] = {
        {PackErrorCode(-43, 0xA6701), "File not found. [-43]"},
        {PackErrorCode(-54, 0xA6701), "File is locked. [-54]"},
        {PackErrorCode(-120, 0xA6701), "Directory not found. [-120]"},
        {PackErrorCode(-50, 0xA6701), "Unknown Error [0]"},  // row 0 keeps no code
        {0, ""},
        {kCancel, ""},  // not a packed code
        {0xA67ED, ""},  // low byte beyond the table
    };
    for (const Case& c : cases) {
        // The old text shows that a value without a message empties the string.
        PMString message("stale");
        GetPackedErrorMessage(message, c.packed);
        EXPECT_EQ(message.GetUTF8String(), c.expected) << std::hex << c.packed;
        EXPECT_FALSE(message.GetTranslatable());
    }
}

TEST(GetErrorCodeMessage, NamesUnknownCodesAsSuch) {
    PMString message;
    GetErrorCodeMessage(message, -36);
    EXPECT_EQ(message.GetUTF8String(), "I/O error trying to read or write to disk. [-36]");
    EXPECT_FALSE(message.GetTranslatable());
    // A plain unknown code stays in the text, while a packed one has become row 0 and shows [0].
    GetErrorCodeMessage(message, 12);
    EXPECT_EQ(message.GetUTF8String(), "Unknown Error [12]");
}

}  // namespace
