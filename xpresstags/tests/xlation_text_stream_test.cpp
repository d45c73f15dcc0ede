/*
 * Checks that XlationTextStream changes to its fallback encoding at the first undecodable UTF-8
 * byte and stays there, and that NormalizePdfCrop maps unknown codes to 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/memory_stream_agent.h"
#include "xpresstags/anchored_box_record.h"
#include "xpresstags/xlation_text_stream.h"

namespace {

std::u16string ReadAll(ZqTextStream& stream) {
    std::u16string text;
    for (int32 c; (c = stream.GetChar()) != -1;)
        text.push_back(static_cast<char16_t>(c));
    return text;
}

TEST(XlationTextStreamTest, UndecodableUTF8SwitchesToTheFallbackForTheRest) {
    struct Case {
        ZqTextEncoding fallback;
        std::u16string expected;
        ZqTextEncoding encodingAfter;
    };
    // Valid UTF-8 first, then a lone 0x80, then a byte that is also a UTF-8 lead.
    const std::string bytes = "\xC3\xA9=\x80=\xE9";
    // After the switch 0x80 and 0xE9 are single bytes: the euro sign and é in Windows-1252, Ä and
    // È in Mac Roman. With UTF-8 as its own fallback, both become U+FFFD.
    const Case cases[] = {
        {kZqEncodingWindows1252, u"\u00E9=\u20AC=\u00E9", kZqEncodingWindows1252},
        {kZqEncodingMacRoman, u"\u00E9=\u00C4=\u00C8", kZqEncodingMacRoman},
        {kZqEncodingUTF8, u"\u00E9=\uFFFD=\uFFFD", kZqEncodingUTF8},
    };
    for (const Case& c : cases) {
        // A switch lasts for the stream's life, so each case starts with a new agent and stream.
        ZqMemoryStreamAgent agent(bytes.data(), bytes.data() + bytes.size(), kZqEncodingUTF8);
        XlationTextStream stream(&agent, kZqEncodingUTF8, 0, c.fallback);
        EXPECT_EQ(ReadAll(stream), c.expected) << c.fallback;
        EXPECT_EQ(stream.GetEncoding(), c.encodingAfter) << c.fallback;
        EXPECT_EQ(stream.GetReplacementCount(), 0) << c.fallback;
    }
}

TEST(NormalizePdfCropTest, CodesOutsideZeroToFourBecomeOne) {
    // 4 is the last code kept and 5 the first replaced.
    const std::pair<int32, int32> cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 1}, {-1, 1}, {0x7FFFFFFF, 1}};
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(NormalizePdfCrop(code), expected) << code;
}

}  // namespace
