/*
 * Checks the functions that write, measure and search zero-terminated UTF-16 buffers, and one that
 * extends a Pascal string. A capacity includes the terminator, or the length byte for the Pascal
 * string. Writers answer 0 on success, 34 when the result does not fit or a code point cannot be
 * encoded, and 22 for a bad argument such as a null buffer. Most writer tests use a guarded buffer
 * and check the status, the text left behind and the units past the capacity. What a failure
 * leaves differs: UStrCopy keeps a cut text, the MacRoman setter an empty one, and appending or
 * inserting leaves the old text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "foundation/ustr.h"
#include "foundation/ustr_platform.h"

namespace {

// None of the test texts contains this unit, so finding it means that nothing was written there.
constexpr UTF16TextChar kGuard = 0xAAAA;

// A buffer whose units beyond the capacity under test are guards, so that a write past the
// capacity shows.
struct GuardedBuffer {
    std::array<UTF16TextChar, 16> units;
    // The content may have at most 15 units, because its terminator goes into the same array of
    // 16.
    explicit GuardedBuffer(std::u16string_view content = u"") {
        units.fill(kGuard);
        std::copy(content.begin(), content.end(), units.begin());
        units[content.size()] = 0;
    }
    UTF16TextChar* data() { return units.data(); }
    // Reads up to the first zero unit, so it relies on the function under test leaving a
    // terminator in the array.
    std::u16string Text() const { return std::u16string(units.data()); }
    bool UntouchedFrom(int32 capacity) const {
        return std::all_of(units.begin() + capacity, units.end(),
                           [](UTF16TextChar u) { return u == kGuard; });
    }
};

const std::u16string kSmiley = u"\U0001F600";  // D83D DE00

}  // namespace

TEST(UStrCopy, CutsToTheCapacityAndSaysSo) {
    struct Case {
        const char16_t* text;
        int32 capacity;
        UStrError status;
        std::u16string expected;
    };
    // A capacity of 4 holds three units and the terminator, so abcdef is cut to abc. With 1 only
    // the terminator fits. Null text copies as empty and is no error.
    const Case cases[] = {
        {u"abcdef", 4, 34, u"abc"}, {u"abc", 4, 0, u"abc"}, {u"abc", 1, 34, u""},
        {nullptr, 4, 0, u""},       {u"", 1, 0, u""},
    };
    for (const Case& c : cases) {
        GuardedBuffer buffer(u"zz");
        EXPECT_EQ(UStrCopy(buffer.data(), c.capacity, c.text), c.status) << c.capacity;
        EXPECT_EQ(buffer.Text(), c.expected);
        // The constructor has already used three units for zz and its terminator, so guards begin
        // at 3 even when the capacity is smaller.
        EXPECT_TRUE(buffer.UntouchedFrom(std::max(c.capacity, 3)));
    }
    GuardedBuffer buffer(u"zz");
    // With capacity 0 there is no room even for a terminator, so the old text must stay.
    EXPECT_EQ(UStrCopy(buffer.data(), 0, u"a"), 34);
    EXPECT_EQ(buffer.Text(), u"zz");
    EXPECT_EQ(UStrCopy(nullptr, 4, u"a"), 22);
}

TEST(UStrCopyN, CopiesExactlyOrLeavesTheBuffer) {
    struct Case {
        const char16_t* text;
        int32 count;
        int32 capacity;
        UStrError status;
        std::u16string expected;
    };
    // Nothing is cut here: four units and a terminator need 5, so a capacity of 4 leaves zz in
    // place. Null text counts as no units whatever the count says, yet it still needs one unit for
    // the terminator and fails with capacity 0.
    const Case cases[] = {
        {u"abcdef", 3, 4, 0, u"abc"}, {u"abcdef", 4, 4, 34, u"zz"}, {u"abc", 0, 1, 0, u""},
        {nullptr, 5, 3, 0, u""},      {nullptr, 5, 0, 34, u"zz"},   {u"abc", -1, 4, 22, u"zz"},
    };
    for (const Case& c : cases) {
        GuardedBuffer buffer(u"zz");
        EXPECT_EQ(UStrCopyN(buffer.data(), c.capacity, c.text, c.count), c.status)
            << c.count << " " << c.capacity;
        EXPECT_EQ(buffer.Text(), c.expected);
        EXPECT_TRUE(buffer.UntouchedFrom(std::max(c.capacity, 3)));
    }
    EXPECT_EQ(UStrCopyN(nullptr, 4, u"a", 1), 22);
}

TEST(UStrInsert, InsertsAtACodePointIndexWithinTheCapacity) {
    const std::u16string start = u"a" + kSmiley + u"b";  // 4 units, 3 code points
    struct Case {
        int32 index;
        const char16_t* units;
        int32 count;
        int32 capacity;
        UStrError status;
        std::u16string expected;
    };
    // The index counts code points, so index 2 is unit offset 3, behind the pair. An index past
    // the end inserts at the end and a negative one at the start. Two more units need 4 + 2 + 1 =
    // 7, so a capacity of 6 refuses them. Null units or a count of 0 succeed and change nothing.
    const Case cases[] = {
        {2, u"XY", 2, 7, 0, u"a" + kSmiley + u"XYb"},
        {0, u"XY", 2, 7, 0, u"XYa" + kSmiley + u"b"},
        {9, u"XY", 2, 7, 0, start + u"XY"},
        {-3, u"X", 1, 6, 0, u"Xa" + kSmiley + u"b"},
        {1, u"XY", 2, 6, 34, start},
        {1, nullptr, 2, 6, 0, start},
        {1, u"XY", 0, 6, 0, start},
    };
    for (const Case& c : cases) {
        GuardedBuffer buffer(start);
        EXPECT_EQ(UStrInsert(buffer.data(), c.capacity, c.index, c.units, c.count), c.status) << c.index;
        EXPECT_EQ(buffer.Text(), c.expected) << c.index;
        // The start text and its terminator fill five units.
        EXPECT_TRUE(buffer.UntouchedFrom(std::max(c.capacity, 5)));
    }
    EXPECT_EQ(UStrInsert(nullptr, 8, 0, u"a", 1), 22);
}

TEST(UStrInsert, TakesUnitsFromItsOwnBuffer) {
    GuardedBuffer buffer(u"abc");
    // The source, units 0 to 2, overlaps the gap at units 1 to 3. A plain forward copy would read
    // back the a it had just written and leave aaaabc.
    EXPECT_EQ(UStrInsert(buffer.data(), 8, 1, buffer.data(), 3), 0);
    EXPECT_EQ(buffer.Text(), u"aabcbc");
}

TEST(UStrAppendCodePoint, AppendsUnitsOrPairsAndRefusesNonCharacters) {
    struct Case {
        UTF32TextChar codePoint;
        int32 capacity;
        UStrError status;
        std::u16string expected;
    };
    // The pair needs 1 + 2 + 1 = 4 units. With 3 nothing is appended, not even its high half.
    // Surrogates and values above 0x10FFFF are refused however much room there is.
    const Case cases[] = {
        {U'x', 3, 0, u"ax"},   {0x1F600, 4, 0, u"a" + kSmiley}, {0x1F600, 3, 34, u"a"}, {0xD800, 8, 34, u"a"},
        {0xDFFF, 8, 34, u"a"}, {0x110000, 8, 34, u"a"},         {U'x', 2, 34, u"a"},
    };
    for (const Case& c : cases) {
        GuardedBuffer buffer(u"a");
        EXPECT_EQ(UStrAppendCodePoint(buffer.data(), c.capacity, c.codePoint), c.status)
            << std::hex << uint32(c.codePoint);
        EXPECT_EQ(buffer.Text(), c.expected);
        EXPECT_TRUE(buffer.UntouchedFrom(std::max(c.capacity, 2)));
    }
}

TEST(UStrMacRoman, ReadsBytesThroughTheMacRomanTable) {
    GuardedBuffer buffer(u"zz");
    EXPECT_EQ(UStrSetMacRoman(buffer.data(), 8, "caf\x8E"), 0);
    EXPECT_EQ(buffer.Text(), u"caf\u00E9");
    // The count of 2 keeps the exclamation mark out.
    EXPECT_EQ(UStrAppendMacRomanN(buffer.data(), 8, "\xDB\xF0!", 2), 0);
    EXPECT_EQ(buffer.Text(), u"caf\u00E9\u20AC\uF8FF");
    EXPECT_EQ(UStrAppendMacRomanCount(buffer.data(), 8, "!!", 2), 34);  // 6 + 2 + 1 > 8
    EXPECT_EQ(buffer.Text(), u"caf\u00E9\u20AC\uF8FF");
    // The first byte is the length, so the w after the three counted characters must not be read.
    const uint8 pascal[] = {3, 'x', 'y', 'z', 'w'};
    EXPECT_EQ(UStrSetMacRomanN(buffer.data(), 8, "ab", 2), 0);
    EXPECT_EQ(UStrAppendPascalString(buffer.data(), 8, pascal), 0);
    EXPECT_EQ(buffer.Text(), u"abxyz");
    EXPECT_TRUE(buffer.UntouchedFrom(8));
}

TEST(UStrMacRoman, SetEmptiesTheBufferEvenWhenTheTextDoesNotFit) {
    GuardedBuffer buffer(u"zz");
    // Three characters need four units. No cut text is left as UStrCopy would leave, only an empty
    // one.
    EXPECT_EQ(UStrSetMacRoman(buffer.data(), 3, "abc"), 34);
    EXPECT_EQ(buffer.Text(), u"");
    EXPECT_EQ(UStrSetMacRoman(nullptr, 3, "abc"), 22);
    // A null source is an error here, whereas UStrCopyN and UStrInsert take it as no text.
    EXPECT_EQ(UStrAppendPascalString(buffer.data(), 3, nullptr), 22);
    EXPECT_EQ(UStrAppendMacRomanN(buffer.data(), 3, nullptr, 2), 22);
}

TEST(UStrAppend, ReportsTooLargeForABufferWithoutTerminatorInItsCapacity) {
    GuardedBuffer buffer(u"abcdef");
    // The first four units hold no zero, so the end of the text cannot be found within the
    // capacity. That is refused even when there is nothing to append.
    EXPECT_EQ(UStrAppendMacRomanN(buffer.data(), 4, "", 0), 34);
    EXPECT_EQ(UStrInsert(buffer.data(), 4, 0, u"x", 1), 34);
    EXPECT_EQ(buffer.Text(), u"abcdef");
}

TEST(UStrPlatformStrings, AppendAndSetCFAndNSStrings) {
    CFStringRef cf =
        CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(u"xyz"), 3);
    const NSString ns(u"xyz");
    GuardedBuffer buffer(u"ab");
    // Two units, three more and the terminator need 6, so 5 is too few for either string type.
    EXPECT_EQ(UStrAppendCFString(buffer.data(), 5, cf), 34);
    EXPECT_EQ(UStrAppendNSString(buffer.data(), 5, &ns), 34);
    EXPECT_EQ(buffer.Text(), u"ab");
    EXPECT_EQ(UStrAppendCFString(buffer.data(), 6, cf), 0);
    EXPECT_EQ(buffer.Text(), u"abxyz");
    EXPECT_EQ(UStrSetNSString(buffer.data(), 4, &ns), 0);
    EXPECT_EQ(buffer.Text(), u"xyz");
    // This makes xyzxyz, which fills 7 units with its terminator, so the next call has to replace
    // a longer text.
    EXPECT_EQ(UStrAppendNSString(buffer.data(), 7, &ns), 0);
    EXPECT_EQ(UStrSetCFString(buffer.data(), 4, cf), 0);
    EXPECT_EQ(buffer.Text(), u"xyz");
    EXPECT_TRUE(buffer.UntouchedFrom(7));
    // A null string is refused before the buffer is touched: the last text check still finds xyz.
    EXPECT_EQ(UStrSetCFString(buffer.data(), 4, nullptr), 22);
    EXPECT_EQ(UStrAppendNSString(nullptr, 4, &ns), 22);
    EXPECT_EQ(buffer.Text(), u"xyz");
    // The string came from a Create function, so the test owns it and has to release it.
    CFRelease(cf);
}

TEST(PStrAppendChar, AppendsWhileTheLengthByteAndCapacityAllow) {
    struct Case {
        uint8 length;
        int32 capacity;
        UStrError status;
    };
    // Length 2 occupies three bytes, so one more character needs a capacity of 4. A length of 255
    // cannot grow even in 300 bytes, because the length byte would wrap to 0. Length 254 in 256
    // bytes is the last that fits.
    const Case cases[] = {{2, 4, 0},  {2, 3, 34},     {0, 1, 34},   {0, 2, 0},
                          {0, 0, 34}, {255, 300, 34}, {254, 256, 0}};
    for (const Case& c : cases) {
        std::array<uint8, 300> text{};
        text[0] = c.length;
        EXPECT_EQ(PStrAppendChar(text.data(), c.capacity, 'q'), c.status)
            << int(c.length) << " " << c.capacity;
        EXPECT_EQ(text[0], c.status == 0 ? c.length + 1 : c.length);
        if (c.status == 0) {
            EXPECT_EQ(text[c.length + 1], 'q');
        }
    }
    EXPECT_EQ(PStrAppendChar(nullptr, 4, 'q'), 22);
}

TEST(UStrCodePoints, CountsAndStepsOverPairs) {
    const std::u16string text = u"a" + kSmiley + u"b";
    const UTF16TextChar* s = text.c_str();
    EXPECT_EQ(UStrLength(s), 4);
    EXPECT_EQ(UStrLength(nullptr), 0);
    EXPECT_EQ(UStrCountCodePoints(s, 4), 3);
    EXPECT_EQ(UStrCountCodePoints(s, 2), 2);  // the pair cut by the count counts its high unit alone
    EXPECT_EQ(UStrCountCodePoints(s, 0), 0);
    // The third argument is an upper limit: only two code points lie before s + 3, and with a
    // limit of 1 counting stops early.
    EXPECT_EQ(UStrCountCodePointsIn(s, s + 3, 10), 2);
    EXPECT_EQ(UStrCountCodePointsIn(s, s + 4, 1), 1);
    // Two code points are the a and the pair, three units in all. Steps stop at the given end,
    // even when it cuts the pair, and a negative count does not move.
    EXPECT_EQ(UStrAdvanceCodePoints(s, s + 4, 2), s + 3);
    EXPECT_EQ(UStrAdvanceCodePoints(s, s + 4, 9), s + 4);
    EXPECT_EQ(UStrAdvanceCodePoints(s, s + 2, 2), s + 2);
    EXPECT_EQ(UStrAdvanceCodePoints(s, s + 4, -1), s);
    const std::u16string lone = u"a\xD83Dz";
    EXPECT_EQ(UStrCountCodePoints(lone.c_str(), 3), 3);
}

TEST(UStrPrevChar, StepsBackOverAPairAndNeverBeforeTheStart) {
    const std::u16string text = u"a" + kSmiley + u"\xDE00";  // a, pair, lone low
    const UTF16TextChar* s = text.c_str();
    EXPECT_EQ(UStrPrevChar(s, s + 3), s + 1);
    EXPECT_EQ(UStrPrevChar(s, s + 4), s + 3);
    EXPECT_EQ(UStrPrevChar(s, s + 1), s);
    EXPECT_EQ(UStrPrevChar(s, s), s);
    EXPECT_EQ(UStrPrevChar(s + 2, s + 3), s + 2);  // the high unit lies before the start
}

TEST(UStrFind, FindsCodePointsAndUnits) {
    const std::u16string text = u"a" + kSmiley + u"b\xD83D";
    const UTF16TextChar* s = text.c_str();
    EXPECT_EQ(UStrFindCodePoint(s, 0x1F600), s + 1);
    EXPECT_EQ(UStrFindCodePoint(s, U'b'), s + 3);
    EXPECT_EQ(UStrFindCodePoint(s, 0xDE00), nullptr);  // only half of a pair
    EXPECT_EQ(UStrFindCodePoint(s, 0xD83D), s + 4);    // the lone one at the end
    EXPECT_EQ(UStrFindCodePoint(s, U'z'), nullptr);
    EXPECT_EQ(UStrFindCodePoint(nullptr, U'z'), nullptr);
    // The unit search ignores pairs, so it finds the low half that the code point search passed
    // over. The last argument limits the units looked at: b has index 3, just outside the first
    // three.
    EXPECT_EQ(UStrFindUnit(s, 0xDE00, 5), s + 2);
    EXPECT_EQ(UStrFindUnit(s, u'b', 3), nullptr);
    EXPECT_EQ(UStrFindUnit(s, u'a', 0), nullptr);
}
