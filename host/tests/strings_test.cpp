#include <gtest/gtest.h>

#include "host/pm_string.h"

TEST(PMString, MoveTakesTheTextAndFlagAndEmptiesTheSource) {
    const std::u16string longText(100, u'x');
    for (const std::u16string& text : {std::u16string(u"ab"), longText}) {
        PMString source(text.data(), static_cast<int32>(text.size()));
        source.SetTranslatable(kFalse);
        PMString moved(std::move(source));
        EXPECT_EQ(moved.View(), text);
        EXPECT_FALSE(moved.GetTranslatable());
        EXPECT_TRUE(source.IsEmpty());  // NOLINT(bugprone-use-after-move): the host promises it
    }
}

TEST(PMString, BuildsFromUnitsAndCodePoints) {
    PMString text(u"a\0b", 3);
    EXPECT_EQ(text.NumUTF16TextChars(), 3);
    text.AppendW(U'\U0001F600');
    EXPECT_EQ(text.View(), std::u16string_view(u"a\0b\xD83D\xDE00", 5));
    EXPECT_EQ(PMString("caf\xC3\xA9").View(), u"café");
    EXPECT_EQ(PMString("caf\xC3\xA9").GetUTF8String(), "caf\xC3\xA9");
}

TEST(WideString, CountsCodePointsAndKeepsZeroUnits) {
    const WideString text(u"a\0\xD83D\xDE00", 4);
    EXPECT_EQ(text.Length(), 4);
    EXPECT_EQ(text.CharCount(), 3);
}
