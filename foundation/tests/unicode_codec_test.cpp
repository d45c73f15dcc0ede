/*
 * Checks the converters between single code points and UTF-8 or UTF-16, and the one-byte character
 * tables. Decoding is compared with ICU over a sweep of short byte sequences and then with fixed
 * answers for chosen ones. Encoding is checked by its exact units, by its refusals and by decoding
 * what it wrote.
 */
#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <vector>

#include "foundation/char_tables.h"
#include "foundation/unicode_codec.h"

namespace {

// ICU's strict decoder as the reference: the code point, or -1 for anything not well formed.
int32 ReferenceDecode(const uint8* bytes, int32 length, int32* consumed) {
    int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    // ICU answers U+FFFD both for a bad sequence and for a genuine U+FFFD in the text. Only the
    // exact bytes EF BF BD mean the second.
    const bool wellFormed =
        !(c == 0xFFFD && !(i == 3 && bytes[0] == 0xEF && bytes[1] == 0xBF && bytes[2] == 0xBD));
    *consumed = wellFormed ? i : 0;
    return wellFormed ? c : -1;
}

}  // namespace

TEST(DecodeUTF8, AgreesWithAStrictDecoderOnEverySequenceOfUpToThreeBytes) {
    uint8 bytes[4] = {};
    // The step of 7 is smaller than 256, so every pair of first and second byte still comes up,
    // each with about 36 different third bytes.
    for (uint32 value = 0; value < (1u << 24); value += (value < (1u << 16) ? 1 : 7)) {
        bytes[0] = static_cast<uint8>(value >> 16);
        bytes[1] = static_cast<uint8>(value >> 8);
        bytes[2] = static_cast<uint8>(value);
        for (int32 length : {1, 2, 3}) {
            // Starting from -5 shows that a refusal also writes the count, as 0.
            int32 consumed = -5;
            int32 expectedConsumed = 0;
            const int32 expected = ReferenceDecode(bytes, length, &expectedConsumed);
            // The reference stops at a complete first character; so does the decoder.
            ASSERT_EQ(DecodeUTF8(bytes, length, &consumed), expected) << std::hex << value << " " << length;
            ASSERT_EQ(consumed, expectedConsumed) << std::hex << value << " " << length;
        }
    }
}

TEST(DecodeUTF8, RefusesBadSequences) {
    struct Case {
        std::vector<uint8> bytes;
        int32 expected;
        int32 consumed;
    };
    // Decoding ends with the first character: after F0 9F 98 80 the 0x41 is left alone and 4 bytes
    // are consumed. Empty input is refused just like a bad sequence.
    const Case cases[] = {
        {{0xE2, 0x82, 0xAC}, 0x20AC, 3},
        {{0xF0, 0x9F, 0x98, 0x80, 0x41}, 0x1F600, 4},
        {{0xF4, 0x8F, 0xBF, 0xBF}, 0x10FFFF, 4},
        {{0xC0, 0xAF}, -1, 0},              // overlong
        {{0xED, 0xA0, 0x80}, -1, 0},        // surrogate
        {{0xF4, 0x90, 0x80, 0x80}, -1, 0},  // above U+10FFFF
        {{0xF0, 0x9F, 0x98}, -1, 0},        // cut off
        {{0x80}, -1, 0},
        {{}, -1, 0},
    };
    for (const Case& c : cases) {
        int32 consumed = -5;
        EXPECT_EQ(DecodeUTF8(c.bytes.data(), static_cast<int32>(c.bytes.size()), &consumed), c.expected);
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST(EncodeUTF8, WritesSizesAndRefusals) {
    uint8 buffer[4] = {};
    EXPECT_EQ(EncodeUTF8(buffer, 0, 0x1F600), 4) << "capacity 0 answers the size needed";
    // Lack of room answers 0, while a value without a UTF-8 form, as below, answers -1.
    EXPECT_EQ(EncodeUTF8(buffer, 3, 0x1F600), 0);
    ASSERT_EQ(EncodeUTF8(buffer, 4, 0x1F600), 4);
    EXPECT_EQ(buffer[0], 0xF0);
    EXPECT_EQ(buffer[3], 0x80);
    EXPECT_EQ(EncodeUTF8(buffer, 4, 0xE9), 2);
    EXPECT_EQ(buffer[0], 0xC3);
    EXPECT_EQ(buffer[1], 0xA9);
    EXPECT_EQ(EncodeUTF8(buffer, 4, 0xDC00), -1);
    EXPECT_EQ(EncodeUTF8(buffer, 4, 0x110000), -1);
    // These values lie on both sides of each change in length, from 1 to 4 bytes.
    for (UTF32TextChar c :
         {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\U00010000', U'\U0010FFFF'}) {
        const int32 size = EncodeUTF8(buffer, 4, c);
        int32 consumed = 0;
        EXPECT_EQ(DecodeUTF8(buffer, size, &consumed), static_cast<int32>(c));
        EXPECT_EQ(consumed, size);
    }
}

TEST(EncodeUTF16, WritesUnitsAndPairs) {
    UTF16TextChar buffer[2] = {};
    EXPECT_EQ(EncodeUTF16(buffer, 2, 0x1F600), 2);
    // 0x1F600 - 0x10000 = 0xF600. Its upper bits 0x3D are added to 0xD800 and its lower ten bits
    // 0x200 to 0xDC00.
    EXPECT_EQ(buffer[0], 0xD83D);
    EXPECT_EQ(buffer[1], 0xDE00);
    EXPECT_EQ(CombineSurrogates(buffer[0], buffer[1]), U'\U0001F600');
    EXPECT_EQ(EncodeUTF16(buffer, 1, 0x1F600), 0);
    EXPECT_EQ(EncodeUTF16(buffer, 1, 0x41), 1);
    // Here surrogates and too large values answer 0, the same as lack of room.
    EXPECT_EQ(EncodeUTF16(buffer, 2, 0xD800), 0);
    EXPECT_EQ(EncodeUTF16(buffer, 2, 0x110000), 0);
    EXPECT_EQ(EncodeUTF16(buffer, 0, 0x41), 0);
    EXPECT_EQ(EncodeSurrogatePair(buffer, 1, 0x10000), 0);
}

TEST(CharTables, MapBothWays) {
    EXPECT_EQ(Windows1252ToUnicode(0x81), 0);
    EXPECT_EQ(Windows1252ToUnicode(0x80), 0x20AC);
    EXPECT_EQ(MacRomanToUnicode(0xDB), 0x20AC);
    EXPECT_EQ(MacRomanToUnicode(0xF0), 0xF8FF);
    EXPECT_EQ(MacRomanToUnicode(0x41), 0x41);
    EXPECT_EQ(UnicodeToMacRoman(0xE9, '?'), 0x8E);
    EXPECT_EQ(UnicodeToWindows1252(0x4E00, '?'), '?');
    EXPECT_EQ(UnicodeToWindows1252(0x1F600, '?'), '?');
    EXPECT_EQ(UnicodeToASCII(0xE9, '?'), '?');
    // U+0000, the code point of the undefined Windows-1252 bytes, is ASCII and comes back as 0.
    EXPECT_EQ(UnicodeToWindows1252(0, '?'), 0);
    // The counter is an int because a uint8 could never pass 0xFF to end the loop.
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        EXPECT_EQ(UnicodeToMacRoman(MacRomanToUnicode(static_cast<uint8>(byte)), '?'), byte);
}
