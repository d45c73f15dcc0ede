#include "docmodel/font_style_name.h"

#include <gtest/gtest.h>

#include <string>

#include "host/testing/utf8.h"

namespace {

TEST(ParseFontStyleName, StripsStyleWordsAndAnswersTheirFlags) {
    struct Case {
        std::u16string name;
        int32 flags;
        std::u16string remainder;
    };
    const Case cases[] = {
        {u"Bold Italic", 3, u""},
        {u"Italic", 2, u""},
        {u"Regular", 0, u""},
        {u"Book Italic", 2, u""},
        {u"Medium Italic", 2, u"Medium"},
        {u"Bold Condensed", 1, u"Cn"},
        {u"SemiBold", 1, u"Semi"},
        {u"Semibold Italic", 2, u"Semibold"},
        {u"Black", 1, u""},
        {u"Helvetica-BoldOblique", 3, u"Helvetica"},
        // Without a space or hyphen a word inside the name is no word of its own.
        {u"ItalicBold", 1, u"Italic"},
        // A plain word that ends the name stops the search for style words.
        {u"Italic Regular", 0, u"Italic"},
        {u"", 0, u""},
        {u"BoldItalic", 3, u""},
        {u"Bold-Italic", 2, u"Bold"},
        {u"Futura-CondensedBold", 1, u"FuturaCn"},
        {u"Cond", 0, u"Cn"},
        {u"Light Oblique", 2, u"Light"},
        // Words before the last hyphen stay.
        {u"Bold-Medium", 0, u"BoldMedium"},
        {u"Regular Italic", 2, u""},
        {u"bold", 0, u"bold"},
        {u"Heavy Inclined", 3, u""},
    };
    for (const Case& c : cases) {
        U16String name(c.name.begin(), c.name.end());
        EXPECT_EQ(ParseFontStyleName(name), c.flags) << host::testing::PrintUTF8(c.name);
        EXPECT_EQ(std::u16string(name.begin(), name.end()), c.remainder)
            << host::testing::PrintUTF8(std::u16string_view(name.data(), name.size()));
    }
}

}  // namespace
