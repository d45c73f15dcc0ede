/*
 * Checks the helpers that edit UTF-16 strings by UTF-8 bytes or by code points, and those that
 * convert to and from host strings. Two kinds of index occur: positions in the UTF-8 and copying
 * functions count units, while the code point functions count a surrogate pair as one. Most tables
 * build a new string for each case, so that no edit carries over. How out-of-range arguments are
 * treated differs between functions, and the tables record whether they are clipped, ignored or
 * answered with an exception.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "foundation/u16_string.h"
#include "host/testing/faults.h"

namespace {

U16String U16(std::u16string_view units) { return U16String(units.data(), units.size()); }

const std::u16string kSmiley = u"\U0001F600";  // D83D DE00

}  // namespace

TEST(U16ReplaceWithUTF8, DecodesLenientlyByteByByte) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    // A byte that is not part of a valid sequence becomes the character of the same value instead
    // of U+FFFD. C0 AF therefore gives U+00C0 U+00AF, and decoding resumes at the very next byte.
    const Case cases[] = {
        {"\x41\xFF\x42", u"A\u00FFB"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", kSmiley},
        {"\xC0\xAF", u"\u00C0\u00AF"},            // overlong
        {"\xE2\x82", u"\u00E2\u0082"},            // cut off
        {"\xED\xA0\x80", u"\u00ED\u00A0\u0080"},  // surrogate
        {"a\xE2\x82\xACz\x80", u"a\u20ACz\u0080"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        U16String string;
        U16ReplaceWithUTF8(string, 0, 0, c.bytes.data(), static_cast<int32>(c.bytes.size()));
        EXPECT_EQ(std::u16string(string.data(), string.size()), c.expected) << c.bytes;
    }
}

TEST(U16ReplaceWithUTF8, ReplacesARangeOfUnits) {
    struct Case {
        int32 position, count;
        std::u16string expected;
    };
    // A count of -1 and one that is too large both reach to the end of the string. Position 5
    // equals the length and appends.
    const Case cases[] = {{1, 3, u"h\u00E9yo"},
                          {1, 99, u"h\u00E9y"},
                          {1, -1, u"h\u00E9y"},
                          {5, 0, u"hello\u00E9y"},
                          {0, 0, u"\u00E9yhello"}};
    for (const Case& c : cases) {
        U16String string = U16(u"hello");
        EXPECT_EQ(&U16ReplaceWithUTF8(string, c.position, c.count, "\xC3\xA9y", 3), &string);
        EXPECT_EQ(string, U16(c.expected)) << c.position << " " << c.count;
    }
    U16String string = U16(u"hello");
    // Only the position is checked strictly: past the length or negative, it throws and leaves the
    // string as it was.
    EXPECT_THROW(U16ReplaceWithUTF8(string, 6, 0, "x", 1), std::out_of_range);
    EXPECT_THROW(U16ReplaceWithUTF8(string, -1, 0, "x", 1), std::out_of_range);
    EXPECT_EQ(string, U16(u"hello"));
}

TEST(U16UTF8, AppendsAssignsAndConstructs) {
    U16String string = U16(u"ab");
    U16AppendUTF8(string, "c\xFF");
    EXPECT_EQ(string, U16(u"abc\u00FF"));
    // A null text appends nothing.
    U16AppendUTF8(string, nullptr);
    EXPECT_EQ(string, U16(u"abc\u00FF"));
    U16AssignUTF8(string, "\xE2\x82\xAC");
    EXPECT_EQ(string, U16(u"\u20AC"));
    // The length bounds the text here, not its terminating zero.
    U16AssignUTF8Range(string, "xyz", 2);
    EXPECT_EQ(string, U16(u"xy"));
    EXPECT_EQ(U16FromUTF8("\xF0\x9F\x98\x80!", 5), U16(kSmiley + u"!"));
    EXPECT_TRUE(U16FromUTF8(nullptr, 3).empty());
}

TEST(U16CodePointToOffset, CountsPairsAsOneCodePoint) {
    const U16String string = U16(u"a" + kSmiley + u"b");
    struct Case {
        int32 codePoints, start, expected;
    };
    // The result is the number of units that the code points take from the start: two from offset
    // 0 are a and the pair, 3 units, and one from offset 1 is the pair, 2 units. A start at or
    // past the end gives the whole length, 4.
    const Case cases[] = {{2, 0, 3}, {1, 0, 1}, {1, 1, 2}, {9, 0, 4},
                          {0, 2, 0}, {1, 4, 4}, {1, 9, 4}, {-1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(U16CodePointToOffset(string, c.codePoints, c.start), c.expected)
            << c.codePoints << " " << c.start;
    EXPECT_EQ(U16(kSmiley), U16(u"\xD83D\xDE00"));
}

TEST(U16InsertCodePoint, InsertsCopiesAtACodePointIndex) {
    struct Case {
        int32 index, repeat;
        UTF32TextChar codePoint;
        std::u16string expected;
    };
    // An index past the end appends. Zero copies, or a value above U+10FFFF, leave the string
    // unchanged.
    const Case cases[] = {
        {1, 2, 0x1F600, u"a" + kSmiley + kSmiley + u"b"},
        {0, 1, U'x', u"xab"},
        {9, 3, U'x', u"abxxx"},
        {1, 0, U'x', u"ab"},
        {1, 1, 0x110000, u"ab"},
    };
    for (const Case& c : cases) {
        U16String string = U16(u"ab");
        U16InsertCodePoint(string, c.index, c.repeat, c.codePoint);
        EXPECT_EQ(string, U16(c.expected)) << c.index;
    }
    U16String string = U16(u"a" + kSmiley + u"b");
    // Code point index 2 is unit offset 3, behind the pair. Taken as a unit offset, it would split
    // the pair.
    U16InsertCodePoint(string, 2, 1, U'-');
    EXPECT_EQ(string, U16(u"a" + kSmiley + u"-b"));
}

TEST(U16AppendCodePoint, AppendsAPairAboveTheBasicPlaneAndLoneSurrogatesAsTheyAre) {
    U16String string = U16(u"a");
    // The lone surrogate is kept as one unit, while 0x110000 adds nothing.
    for (UTF32TextChar c :
         {UTF32TextChar{0x1F600}, UTF32TextChar{0xD800}, UTF32TextChar{0x110000}, UTF32TextChar{U'b'}})
        U16AppendCodePoint(string, c);
    EXPECT_EQ(string, U16(u"a" + kSmiley + u"\xD800" + u"b"));
}

TEST(U16EraseCodePoints, ErasesWholePairs) {
    struct Case {
        int32 index, count;
        std::u16string expected;
    };
    // Erasing one code point at 1 removes both units of the pair. A count that is too large stops
    // at the end, and an index at or past the end erases nothing.
    const Case cases[] = {{1, 1, u"ab"},
                          {1, 10, u"a"},
                          {0, 2, u"b"},
                          {3, 1, u"a" + kSmiley + u"b"},
                          {9, 1, u"a" + kSmiley + u"b"}};
    for (const Case& c : cases) {
        U16String string = U16(u"a" + kSmiley + u"b");
        U16EraseCodePoints(string, c.index, c.count);
        EXPECT_EQ(string, U16(c.expected)) << c.index << " " << c.count;
    }
}

TEST(U16StripToLeafName, KeepsWhatFollowsTheLastSeparator) {
    struct Case {
        std::u16string path, leaf;
    };
    // Both ':' and '/' separate, and whichever comes last in the path counts. A path that ends in
    // a separator has an empty leaf.
    const Case cases[] = {
        {u"Disk:Folder:file", u"file"},
        {u"/a/b/c.txt", u"c.txt"},
        {u"name", u"name"},
        {u"a/b:c", u"c"},
        {u"a:b/c", u"c"},
        {u"dir/", u""},
    };
    for (const Case& c : cases) {
        U16String string = U16(c.path);
        U16StripToLeafName(string);
        EXPECT_EQ(string, U16(c.leaf));
    }
}

TEST(U16PMString, MakesUntranslatableHostStrings) {
    const U16String string = U16(u"ab" + kSmiley);
    const PMString made = MakePMString(string);
    EXPECT_EQ(made.View(), u"ab" + kSmiley);
    EXPECT_EQ(made.GetTranslatable(), kFalse);

    // Starts out translatable, so the check below shows that assigning clears the setting as well
    // as replacing the text.
    PMString assigned("translatable", kTranslateDuringCall);
    AssignPMString(assigned, string);
    EXPECT_EQ(assigned, made);
    EXPECT_EQ(assigned.GetTranslatable(), kFalse);

    EXPECT_EQ(U16FromPMString(made), string);
}

TEST(U16CopyToPMString, CopiesAClippedRangeOrLeavesTheTarget) {
    const U16String string = U16(u"hello");
    struct Case {
        int32 count, position, copied;
        std::u16string expected;
    };
    // The count comes before the position. A count of zero at a valid position empties the target,
    // but a position at the end or below zero leaves both its text and its translatable setting
    // alone.
    const Case cases[] = {
        {3, 1, 3, u"ell"}, {9, 2, 3, u"llo"}, {0, 1, 0, u""}, {2, 5, 0, u"keep"}, {2, -1, 0, u"keep"}};
    for (const Case& c : cases) {
        PMString target(u"keep", 4);
        EXPECT_EQ(U16CopyToPMString(string, target, c.count, c.position), c.copied) << c.position;
        EXPECT_EQ(target.View(), c.expected);
        EXPECT_EQ(target.GetTranslatable(), c.expected == u"keep" ? kTrue : kFalse);
    }
}

TEST(U16AppendCFString, AppendsEveryCharacter) {
    const std::u16string units = u"x" + kSmiley;
    // The 3 counts UTF-16 units: x and the two halves of the pair. The create call gives the test
    // its own reference, which it has to release at the end.
    CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(), 3);
    U16String string = U16(u"ab");
    U16AppendCFString(string, text);
    U16AppendCFString(string, nullptr);
    EXPECT_EQ(string, U16(u"ab" + units));
    CFRelease(text);
}

TEST(U16String, AllocationFailurePropagates) {
    // Makes the next allocation fail. 200 units are enough for the string to need allocated
    // memory, so the failure is sure to hit the constructor.
    host::testing::FailAllocation(0);
    EXPECT_THROW(U16String(200, u'x'), std::bad_alloc);
    U16String string(200, u'x');  // one failure only
    EXPECT_EQ(string.size(), 200u);
}
