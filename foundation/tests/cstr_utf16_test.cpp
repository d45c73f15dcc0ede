#include <gtest/gtest.h>

#include <array>
#include <string>

#include "foundation/cstr_utf16.h"

TEST(CStrAppendUTF16, AppendsTheUTF8FormWithinTheCapacity) {
    struct Case {
        std::u16string units;
        int32 capacity;
        UStrError status;
        std::string expected;
    };
    const Case cases[] = {
        {u"cd", 5, 0, "abcd"},
        {u"\u00E9", 5, 0, "ab\xC3\xA9"},
        {u"\U0001F600", 7, 0, "ab\xF0\x9F\x98\x80"},
        {u"\U0001F600", 6, 34, "ab"},  // four bytes do not fit in the three left
        {u"\u20AC", 5, 34, "ab"},      // one unit fits by count, not by its three bytes
        {u"cd", 4, 34, "ab"},
        {u"", 3, 0, "ab"},
        {u"c\xD83D", 9, 22, "ab"},  // ends in a lone high surrogate
        {u"c\xDE00", 9, 0, "abc"},  // a lone low surrogate has no UTF-8 form and is left out
    };
    for (const Case& c : cases) {
        std::array<char, 12> buffer;
        buffer.fill('#');
        std::char_traits<char>::copy(buffer.data(), "ab", 3);
        EXPECT_EQ(
            CStrAppendUTF16(buffer.data(), c.capacity, c.units.data(), static_cast<int32>(c.units.size())),
            c.status)
            << c.capacity;
        EXPECT_EQ(std::string(buffer.data()), c.expected) << c.capacity;
        for (std::size_t i = static_cast<std::size_t>(c.capacity); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], '#') << "written beyond the capacity at " << i;
    }
    char buffer[4] = "ab";
    EXPECT_EQ(CStrAppendUTF16(nullptr, 4, u"a", 1), 22);
    EXPECT_EQ(CStrAppendUTF16(buffer, 4, nullptr, 1), 22);
}

TEST(CStrSetFromUTF16, EmptiesFirst) {
    char buffer[8] = "old";
    EXPECT_EQ(CStrSetFromUTF16(buffer, 8, u"new\u00E9", 4), 0);
    EXPECT_EQ(std::string(buffer), "new\xC3\xA9");
    EXPECT_EQ(CStrSetFromUTF16(buffer, 3, u"long", 4), 34);
    EXPECT_EQ(std::string(buffer), "");
    EXPECT_EQ(CStrSetFromUTF16(nullptr, 3, u"x", 1), 22);
}
