#include <gtest/gtest.h>

#include "foundation/pm_string_helpers.h"

namespace {

TEST(MakePMStringFromUTF16, TakesExactlyTheCountNotTranslatable) {
    const UTF16TextChar units[] = {u'a', 0, u'b', u'c'};
    const PMString text = MakePMStringFromUTF16(units, 3);
    EXPECT_EQ(text.View(), std::u16string_view(units, 3));
    EXPECT_FALSE(text.GetTranslatable());
    EXPECT_TRUE(MakePMStringFromUTF16(nullptr, 5).IsEmpty());
    EXPECT_TRUE(MakePMStringFromUTF16(units, -1).IsEmpty());
}

TEST(MovePMString, TakesOverTheSourceAndEmptiesIt) {
    PMString source = MakePMStringFromUTF16(u"Minion Pro Bold Italic", 22);
    const PMString moved = MovePMString(source);
    EXPECT_EQ(moved.GetUTF8String(), "Minion Pro Bold Italic");
    EXPECT_FALSE(moved.GetTranslatable());
    EXPECT_TRUE(source.IsEmpty());
}

}  // namespace
