/*
 * Checks the unit size in bytes for encodings 0 to 9, and that -1 gives 0.
 */
#include <gtest/gtest.h>

#include "foundation/text_encoding.h"

TEST(GetEncodingUnitSize, AnswersTheUnitSizeOfEachEncoding) {
    const int32 expected[] = {0, 1, 1, 1, 1, 2, 2, 4, 4, 0};
    for (ZqTextEncoding encoding = 0; encoding <= 9; ++encoding)
        EXPECT_EQ(GetEncodingUnitSize(encoding), expected[encoding]) << encoding;
    EXPECT_EQ(GetEncodingUnitSize(-1), 0);
}
