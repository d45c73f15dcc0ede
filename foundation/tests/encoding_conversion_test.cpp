/*
 * Checks the conversions between UTF-16 and the other encodings against tables of bytes and units.
 * ConvertToUTF16 and ConvertFromUTF16 follow one contract: a null target with capacity 0 asks for
 * the size, a large enough target receives the result, and 0 stands for any failure as well as for
 * an empty result. The two Checked helpers put each good case through the query, an exact buffer
 * and one that is too small. Further tests cover bad input, buffers that overlap and
 * ConvertUTF16ToUTF32, which cuts its output where the others fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/encoding_conversion.h"
#include "host/testing/faults.h"

namespace {

using Bytes = std::vector<uint8>;

// Writes the values as decimal numbers, so that unprintable bytes stay readable in a failure
// message.
std::string Describe(const Bytes& bytes, ZqTextEncoding encoding) {
    std::string text = "encoding " + std::to_string(encoding) + ":";
    for (uint8 byte : bytes)
        text += " " + std::to_string(byte);
    return text;
}

std::string Describe(const std::u16string& units, ZqTextEncoding encoding) {
    std::string text = "encoding " + std::to_string(encoding) + ":";
    for (char16_t unit : units)
        text += " " + std::to_string(unit);
    return text;
}

// Size query, conversion into a buffer of exactly that size, and into one unit less.
std::u16string ToUTF16Checked(const Bytes& bytes, ZqTextEncoding encoding) {
    const int32 length = static_cast<int32>(bytes.size());
    // The size query: no target and capacity 0. It checks the input as well, so bad input already
    // gives 0 here.
    const int32 needed = ConvertToUTF16(nullptr, 0, bytes.data(), length, encoding);
    if (needed == 0)
        return u"<failed>";
    std::vector<UTF16TextChar> exact(static_cast<std::size_t>(needed));
    EXPECT_EQ(ConvertToUTF16(exact.data(), needed, bytes.data(), length, encoding), needed)
        << Describe(bytes, encoding);
    if (needed > 1) {  // capacity 0 would be the size query
        std::vector<UTF16TextChar> small(static_cast<std::size_t>(needed - 1));
        // One unit too few must give 0, not a shortened text.
        EXPECT_EQ(ConvertToUTF16(small.data(), needed - 1, bytes.data(), length, encoding), 0)
            << Describe(bytes, encoding);
    }
    return std::u16string(exact.begin(), exact.end());
}

Bytes FromUTF16Checked(const std::u16string& units, ZqTextEncoding encoding) {
    const int32 count = static_cast<int32>(units.size());
    // As in the other direction, the size query comes first. An empty result stands for failure,
    // and no case in the tables of good input expects one.
    const int32 needed = ConvertFromUTF16(nullptr, 0, encoding, units.data(), count);
    if (needed == 0)
        return {};
    Bytes exact(static_cast<std::size_t>(needed));
    EXPECT_EQ(ConvertFromUTF16(exact.data(), needed, encoding, units.data(), count), needed)
        << Describe(units, encoding);
    if (needed > 1) {
        Bytes small(static_cast<std::size_t>(needed - 1));
        EXPECT_EQ(ConvertFromUTF16(small.data(), needed - 1, encoding, units.data(), count), 0)
            << Describe(units, encoding);
    }
    return exact;
}

}  // namespace

TEST(ConvertToUTF16, DecodesEveryEncoding) {
    struct Case {
        Bytes bytes;
        ZqTextEncoding encoding;
        std::u16string expected;
    };
    // Native order is little-endian here. In the swapped UTF-32 case 0x1F600 becomes the pair D83D
    // DE00, 0x110000 lies past the last code point and is skipped, and 0x42 gives B; the native
    // case skips the surrogate D800 in the same way. ASCII bytes above 0x7F are read as in
    // Windows-1252, so 0x80 is the euro sign, and the bytes that encoding leaves undefined become
    // unit 0. Expected texts with such zeros need an explicit length, as they would otherwise end
    // at the first one.
    const Case cases[] = {
        {{0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, kZqEncodingUTF8, u"A\u00E9\u20AC"},
        {{0xF0, 0x9F, 0x98, 0x80}, kZqEncodingUTF8, u"\xD83D\xDE00"},
        {{0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}, kZqEncodingUTF16Native, u"A\xD83D\xDE00"},
        {{0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00}, kZqEncodingUTF16Swapped, u"A\xD83D\xDE00"},
        {{0x00, 0xDC}, kZqEncodingUTF16Native, u"\xDC00"},  // lone surrogates are copied as they are
        {{0x00, 0xD8, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}, kZqEncodingUTF32Native, u"A"},
        {{0x00, 0x01, 0xF6, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x42},
         kZqEncodingUTF32Swapped,
         u"\xD83D\xDE00"
         u"B"},
        {{0x41, 0x80, 0x81}, kZqEncodingASCII, std::u16string(u"A\u20AC\0", 3)},
        {{0x80, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0xFF},
         kZqEncodingWindows1252,
         std::u16string(u"\u20AC\0\0\0\0\0\u00FF", 7)},
        {{0x41, 0x8E, 0xDB, 0xF0}, kZqEncodingMacRoman, u"A\u00E9\u20AC\uF8FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUTF16Checked(c.bytes, c.encoding), c.expected) << Describe(c.bytes, c.encoding);
}

TEST(ConvertToUTF16, FailsOnBadInput) {
    struct Case {
        Bytes bytes;
        ZqTextEncoding encoding;
    };
    // Several cases start with a valid 0x41 to show that no partial result is reported. 9 and -1
    // are no known encodings, and empty input gives 0 as well.
    const Case cases[] = {
        {{0x41, 0xC0, 0xAF}, kZqEncodingUTF8},        // overlong: the whole conversion fails
        {{0x41, 0xED, 0xA0, 0x80}, kZqEncodingUTF8},  // encoded surrogate
        {{0x41, 0xE2, 0x82}, kZqEncodingUTF8},        // cut off
        {{0x41, 0xFF}, kZqEncodingUTF8},
        {{0x41, 0x00, 0x42}, kZqEncodingUTF16Native},  // odd length
        {{0x41, 0x00, 0x00, 0x00, 0x42}, kZqEncodingUTF32Swapped},
        {{0x41}, kZqEncodingUnspecified8Bit},
        {{0x41}, 9},
        {{0x41}, -1},
        {{}, kZqEncodingUTF8},
    };
    for (const Case& c : cases) {
        // Eight units are more than any of these inputs could fill, so a 0 comes from the input
        // and not from the capacity.
        UTF16TextChar buffer[8] = {};
        const int32 length = static_cast<int32>(c.bytes.size());
        EXPECT_EQ(ConvertToUTF16(nullptr, 0, c.bytes.data(), length, c.encoding), 0)
            << Describe(c.bytes, c.encoding);
        EXPECT_EQ(ConvertToUTF16(buffer, 8, c.bytes.data(), length, c.encoding), 0)
            << Describe(c.bytes, c.encoding);
    }
}

TEST(ConvertToUTF16, RefusesBadArguments) {
    const uint8 bytes[] = {0x41, 0x42};
    UTF16TextChar buffer[4] = {};
    // One argument is wrong in each call. A null target is accepted only together with capacity 0,
    // where it means the size query.
    EXPECT_EQ(ConvertToUTF16(buffer, 4, nullptr, 2, kZqEncodingUTF8), 0);
    EXPECT_EQ(ConvertToUTF16(buffer, 4, bytes, -2, kZqEncodingUTF8), 0);
    EXPECT_EQ(ConvertToUTF16(buffer, -1, bytes, 2, kZqEncodingUTF8), 0);
    EXPECT_EQ(ConvertToUTF16(nullptr, 4, bytes, 2, kZqEncodingUTF8), 0);
}

TEST(ConvertToUTF16, UTF32SkippingEverythingIsEmpty) {
    // In little-endian order these are 0xD800 and 0x110000. Both are skipped, nothing is left to
    // write, and the result can't be told from a failure.
    const uint8 bytes[] = {0x00, 0xD8, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00};
    UTF16TextChar buffer[4] = {};
    EXPECT_EQ(ConvertToUTF16(nullptr, 0, bytes, 8, kZqEncodingUTF32Native), 0);
    EXPECT_EQ(ConvertToUTF16(buffer, 4, bytes, 8, kZqEncodingUTF32Native), 0);
}

TEST(ConvertFromUTF16, EncodesEveryEncoding) {
    struct Case {
        std::u16string units;
        ZqTextEncoding encoding;
        Bytes expected;
    };
    // Four characters in five units: the last is a surrogate pair.
    const std::u16string text = u"A\u00E9\u20AC\xD83D\xDE00";
    // A pair that an 8-bit encoding can't hold becomes one question mark, not two. Lone surrogates
    // depend on the target: UTF-8 drops them, UTF-16 and UTF-32 carry them over as they are, and
    // the 8-bit encodings write a question mark.
    const Case cases[] = {
        {text, kZqEncodingUTF8, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}},
        {u"A\xDC00\xD800"
         u"B",
         kZqEncodingUTF8,
         {0x41, 0x42}},  // lone surrogates have no UTF-8 form
        {text, kZqEncodingUTF16Native, {0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}},
        {text, kZqEncodingUTF16Swapped, {0x00, 0x41, 0x00, 0xE9, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}},
        {u"\xD800", kZqEncodingUTF16Native, {0x00, 0xD8}},
        {u"A\xD83D\xDE00", kZqEncodingUTF32Native, {0x41, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00}},
        {u"A\xD83D\xDE00", kZqEncodingUTF32Swapped, {0, 0, 0, 0x41, 0x00, 0x01, 0xF6, 0x00}},
        {u"\xDC00\xD800", kZqEncodingUTF32Native, {0x00, 0xDC, 0, 0, 0x00, 0xD8, 0, 0}},
        {text, kZqEncodingASCII, {0x41, '?', '?', '?'}},
        {text, kZqEncodingWindows1252, {0x41, 0xE9, 0x80, '?'}},
        {u"\u4E00\u0152\xDC00", kZqEncodingWindows1252, {'?', 0x8C, '?'}},
        {text, kZqEncodingMacRoman, {0x41, 0x8E, 0xDB, '?'}},
        {u"\xD800"
         u"A",
         kZqEncodingMacRoman,
         {'?', 0x41}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromUTF16Checked(c.units, c.encoding), c.expected) << Describe(c.units, c.encoding);
}

TEST(ConvertFromUTF16, FailsOnBadInput) {
    struct Case {
        std::u16string units;
        ZqTextEncoding encoding;
    };
    // A high surrogate at the very end fails the whole conversion, while the table above shows one
    // followed by an ordinary unit being dropped or replaced. UTF-16 output is not that strict and
    // copies it. A lone DC00 is dropped for UTF-8, which leaves nothing, so that is 0 too.
    const Case cases[] = {
        {u"A\xD83D", kZqEncodingUTF8},  // a high surrogate as the last unit
        {u"A\xD83D", kZqEncodingASCII},     {u"A\xD83D", kZqEncodingWindows1252},
        {u"A\xD83D", kZqEncodingMacRoman},  {u"\xDC00", kZqEncodingUTF8},  // nothing to write
        {u"A", kZqEncodingUnspecified8Bit}, {u"A", 9},
        {u"", kZqEncodingUTF16Native},
    };
    for (const Case& c : cases) {
        uint8 buffer[16] = {};
        const int32 count = static_cast<int32>(c.units.size());
        EXPECT_EQ(ConvertFromUTF16(nullptr, 0, c.encoding, c.units.data(), count), 0)
            << Describe(c.units, c.encoding);
        EXPECT_EQ(ConvertFromUTF16(buffer, 16, c.encoding, c.units.data(), count), 0)
            << Describe(c.units, c.encoding);
    }
    uint8 buffer[4] = {};
    // A null source, a null target with a capacity, and a negative capacity are refused one by
    // one.
    EXPECT_EQ(ConvertFromUTF16(buffer, 4, kZqEncodingUTF8, nullptr, 2), 0);
    EXPECT_EQ(ConvertFromUTF16(nullptr, 4, kZqEncodingUTF8, u"AB", 2), 0);
    EXPECT_EQ(ConvertFromUTF16(buffer, -4, kZqEncodingUTF8, u"AB", 2), 0);
}

TEST(ConvertFromUTF16, EightBitEncodingsRoundTripTheirBytes) {
    Bytes all(256);
    for (int32 i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<uint8>(i);
    // Mac Roman gives each byte a unit of its own, so the way back is exact.
    EXPECT_EQ(FromUTF16Checked(ToUTF16Checked(all, kZqEncodingMacRoman), kZqEncodingMacRoman), all);
    // The five bytes Windows-1252 leaves undefined come back as 0.
    Bytes windows = all;
    // For example 0x81 is read as unit 0, and unit 0 is written as byte 0.
    for (uint8 undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        windows[undefined] = 0;
    EXPECT_EQ(FromUTF16Checked(ToUTF16Checked(all, kZqEncodingWindows1252), kZqEncodingWindows1252), windows);
}

TEST(Conversions, OverlappingBuffersGiveTheSameResult) {
    // UTF-8 and Mac Roman bytes at the start of the very buffer that receives their units.
    struct Case {
        Bytes bytes;
        ZqTextEncoding encoding;
        std::u16string expected;
    };
    const Case cases[] = {
        {{0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0x42},
         kZqEncodingUTF8,
         u"A\u00E9\u20AC"
         u"B"},
        {{0x41, 0x8E, 0x42, 0x43},
         kZqEncodingMacRoman,
         u"A\u00E9"
         u"BC"},
        {{0x00, 0x41, 0x00, 0x42}, kZqEncodingUTF16Swapped, u"AB"},
    };
    for (const Case& c : cases) {
        // Units are wider than the bytes they come from, so writing in place would destroy input:
        // the first unit covers bytes 0 and 1, and byte 1 is the C3 that hasn't been read yet. The
        // results must be as if source and target were apart.
        UTF16TextChar storage[8] = {};
        std::memcpy(storage, c.bytes.data(), c.bytes.size());
        const auto* bytes = reinterpret_cast<const uint8*>(storage);
        const int32 written =
            ConvertToUTF16(storage, 8, bytes, static_cast<int32>(c.bytes.size()), c.encoding);
        EXPECT_EQ(std::u16string(storage, static_cast<std::size_t>(written)), c.expected)
            << Describe(c.bytes, c.encoding);
    }
    // Units whose UTF-8 form is longer than they are, converted into their own storage.
    UTF16TextChar storage[8] = {u'\u20AC', u'\u20AC', u'A'};
    const int32 written =
        ConvertFromUTF16(reinterpret_cast<uint8*>(storage), 16, kZqEncodingUTF8, storage, 3);
    const Bytes expected = {0xE2, 0x82, 0xAC, 0xE2, 0x82, 0xAC, 0x41};
    EXPECT_EQ(Bytes(reinterpret_cast<uint8*>(storage), reinterpret_cast<uint8*>(storage) + written),
              expected);
}

TEST(Conversions, OverlapFailsWhenNoTemporaryBufferCanBeHad) {
    UTF16TextChar storage[4] = {};
    std::memcpy(storage, "AB", 2);
    // The input is plain ASCII with room for it, so the 0 below can only come from the failed
    // allocation.
    host::testing::FailAllocation(0);
    EXPECT_EQ(ConvertToUTF16(storage, 4, reinterpret_cast<const uint8*>(storage), 2, kZqEncodingUTF8), 0);
}

TEST(ConvertUTF16ToUTF32, CutsAtTheCapacityBetweenCodePoints) {
    // Five units make four code points: A, the pair, B and the lone DC00, which is passed on with
    // its own value.
    const std::u16string text =
        u"A\xD83D\xDE00"
        u"B\xDC00";
    const int32 count = static_cast<int32>(text.size());
    EXPECT_EQ(ConvertUTF16ToUTF32(nullptr, 0, text.data(), count), 4);
    UTF32TextChar buffer[4] = {};
    ASSERT_EQ(ConvertUTF16ToUTF32(buffer, 4, text.data(), count), 4);
    EXPECT_EQ(std::u32string(buffer, 4),
              U"A\U0001F600"
              U"B" +
                  std::u32string(1, 0xDC00));
    // With room for two, the call writes the first two code points and returns 2 instead of
    // failing. The pair counts as one and is never split.
    UTF32TextChar cut[2] = {};
    ASSERT_EQ(ConvertUTF16ToUTF32(cut, 2, text.data(), count), 2);
    EXPECT_EQ(std::u32string(cut, 2), U"A\U0001F600");
    // Empty input gives 0, and so does a null target with a capacity, as that isn't a size query.
    EXPECT_EQ(ConvertUTF16ToUTF32(cut, 2, text.data(), 0), 0);
    EXPECT_EQ(ConvertUTF16ToUTF32(nullptr, 2, text.data(), count), 0);
}
