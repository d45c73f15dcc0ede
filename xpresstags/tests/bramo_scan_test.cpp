#include <gtest/gtest.h>

#include "scanner_fixture.h"

namespace {

using BramoScanTest = ScannerFixture;

TEST_F(BramoScanTest, TextRunsParagraphEndsAndTheScansFrame) {
    struct Case {
        std::u16string text;
        Calls expected;
    };
    const Case cases[] = {
        {u"", {"begin", "end"}},
        {u"abc", {"begin", "text abc", "end"}},
        {u"a\rb", {"begin", "text aU+000D", "paragraph", "text b", "end"}},
        {u"\r\r", {"begin", "text U+000D", "paragraph", "text U+000D", "paragraph", "end"}},
        // A tag ends the run before it; an unknown tag is reported with its character.
        {u"a<Q>b", {"begin", "text a", "status 2 Q 0", "text b", "end"}},
        {u"a<\x01>", {"begin", "text a", "status 2 ? 0", "end"}},
        // Framing: blanks and "x" are skipped, "<" inside a group is text and ends the group,
        // ":" drops the next character (a CR with its LF), a comment runs to its quote.
        {u"<x \t>a", {"begin", "text a", "end"}},
        {u"<<>", {"begin", "text <", "text >", "end"}},
        {u"a<:\r\n>b", {"begin", "text a", "text b", "end"}},
        {u"<:>b", {"begin", "status 1 : 0", "text b", "end"}},
        {u"<'c>\\'d'>e", {"begin", "text e", "end"}},
        // A CR inside a tag is reported and still ends the paragraph.
        {u"a<\rb", {"begin", "text a", "status 13  0", "text U+000D", "paragraph", "text b", "end"}},
        {u"<'abc\rd", {"begin", "status 13 ' 0", "text U+000D", "paragraph", "text d", "end"}},
        // The end of the input inside a group ends the scan.
        {u"a<", {"begin", "text a", "end"}},
        {u"<'abc", {"begin", "status 12 ' 0", "end"}},
        {u"<\\", {"begin", "status 12 \\ 0", "end"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scan(c.text), c.expected)
            << RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
}

TEST_F(BramoScanTest, WithoutMarkupTagsAreText) {
    EXPECT_EQ(Scan(u"<B>@x", 0), (Calls{"begin", "text <B>@x", "end"}));
    // With markup, "@" in the middle of a paragraph (the last character carries over from the
    // scan before) is text.
    EXPECT_EQ(Scan(u"@Normal:x\r@y"),
              (Calls{"begin", "text @Normal:xU+000D", "paragraph", "text @y", "end"}));
}

TEST_F(BramoScanTest, TextReachesTheAgentInRunsOfAtMost1024Units) {
    struct RunSizes : RecordingTagsAgent {
        std::vector<int32> sizes;
        int32 PutText(const UTF16TextChar* units, int32 count) override {
            sizes.push_back(count);
            return RecordingTagsAgent::PutText(units, count);
        }
    } agent;
    // A surrogate pair never splits across runs.
    const std::u16string text = std::u16string(3000, u'a') + u"\U0001F600" + std::u16string(1020, u'b');
    ASSERT_EQ(ScanWith(text, &agent, 1), 0);
    EXPECT_EQ(agent.sizes, (std::vector<int32>{1023, 1023, 1023, 953}));
    EXPECT_EQ(agent.AllText(), text);
}

TEST_F(BramoScanTest, ControlCharactersNoncharactersAndTheirModeBit) {
    struct Case {
        std::u16string text;
        uint32 flags;
        std::string expected;
    };
    const Case cases[] = {
        {u"a\tb\x01\x07\nc\x0F\x10\x1D\x1E\x1F", 1, "text aU+0009bU+000AcU+2008U+2005U+200BU+0007U+00AD"},
        {u"a\x01\n\x0F", 5, "text aU+0001U+000AU+000F"},
        {u"a\uFFFE\uFDD0\uFDEF\U0001FFFFb", 1, "text ab"},
        {u"a\uFFFE\uFDD0b", 5, "text ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scan(c.text, c.flags), (Calls{"begin", c.expected, "end"})) << c.expected;
}

TEST_F(BramoScanTest, BreakControlCharactersEndTheRunThenBreak) {
    watched = {host::kTextAttrBreakBeforeBoss};
    EXPECT_EQ(Scan(u"a\x0B"
                   u"b\x0C"),
              (Calls{"begin", "text a", "text U+000D [7018=1]", "paragraph", "text b", "text U+000D [7018=3]",
                     "paragraph", "end"}));
    // The break kind is gone for the text after it.
    EXPECT_EQ(Scan(u"\x0B"
                   u"c"),
              (Calls{"begin", "text U+000D [7018=1]", "paragraph", "text c", "end"}));
}

TEST_F(BramoScanTest, TypographicQuotesAndDashesFollowModeBitOne) {
    struct Case {
        std::u16string text;
        uint32 flags;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"\"a\" 'b' it's", 3, u"\u201Ca\u201D \u2018b\u2019 it\u2019s"},
        {u"\"a\" 'b'", 1, u"\"a\" 'b'"},
        {u"a--b-c---d-", 3, u"a\u2014b-c\u2014-d-"},
        {u"a--b", 1, u"a--b"},
    };
    for (const Case& c : cases) {
        RecordingTagsAgent agent;
        ASSERT_EQ(ScanWith(c.text, &agent, c.flags), 0);
        EXPECT_EQ(agent.AllText(), c.expected) << c.flags;
    }
}

TEST_F(BramoScanTest, PrimingLeavesNoTraceAndHeaderStateOutlivesReset) {
    EXPECT_EQ(scanner->GetFormatVersion(), 7.0);
    Prime();
    EXPECT_EQ(scanner->GetFormatVersion(), 2.0);
    EXPECT_EQ(scanner->GetEncodingIndex(), 1);
    EXPECT_EQ(Scan(u"x"), (Calls{"begin", "text x", "end"}));
    // Text on a header line never reaches the agent, also across tags; the line's CR ends it.
    EXPECT_EQ(Scan(u"<v3.1>junk<e0>more\rnext"), (Calls{"begin", "text next", "end"}));
    EXPECT_EQ(scanner->GetFormatVersion(), 3.1);
    EXPECT_EQ(scanner->GetEncodingIndex(), 0);
    EXPECT_EQ(Scan(u"y"), (Calls{"begin", "text y", "end"}));
    EXPECT_EQ(scanner->GetFormatVersion(), 3.1);
}

TEST_F(BramoScanTest, ASetHeaderReadsTextAsTheSameHeaderLineWould) {
    struct Header {
        double version;
        int32 encodingIndex;
        std::u16string line;
    };
    const Header headers[] = {{2.0, 1, u"<v2.0><e1>\r"},
                              {2.0, 0, u"<v2.0><e0>\r"},
                              {7.0, 1, u"<v7.0><e1>\r"},
                              {1.0, 0, u"<v1.0><e0>\r"}};
    // Texts read differently by format version (legacy escapes, "@" within a paragraph) and by
    // the encoding of character codes.
    const std::u16string texts[] = {u"<\\m><\\f>", u"<\\#200><\\#138>", u"a@b:c\rd", u"\"a\" 'b'"};
    for (const Header& header : headers) {
        for (const std::u16string& text : texts) {
            const std::string name = std::to_string(header.version) + " e" +
                                     std::to_string(header.encodingIndex) + " " +
                                     RecordingTagsAgent::Show(text.data(), static_cast<int32>(text.size()));
            scanner = std::make_unique<BramoScanner>(document.get());
            Prime(header.line);
            const Calls read = Scan(text, 3);
            scanner = std::make_unique<BramoScanner>(document.get());
            scanner->SetHeader(header.version, header.encodingIndex);
            EXPECT_EQ(Scan(text, 3), read) << name;
            EXPECT_EQ(scanner->GetFormatVersion(), header.version) << name;
            EXPECT_EQ(scanner->GetEncodingIndex(), header.encodingIndex) << name;
        }
    }
    // The first three texts tell the settings apart: a fresh reader (7.0, Mac) reads them otherwise.
    for (int32 i = 0; i < 3; ++i) {
        scanner = std::make_unique<BramoScanner>(document.get());
        const Calls fresh = Scan(texts[i], 3);
        scanner = std::make_unique<BramoScanner>(document.get());
        scanner->SetHeader(2.0, 1);
        EXPECT_NE(Scan(texts[i], 3), fresh) << i;
    }
}

TEST_F(BramoScanTest, HeaderTagErrorsAndEncodingWithoutDigit) {
    struct Case {
        std::u16string text;
        double version;
        Calls expected;
    };
    const Case cases[] = {
        // Out of range is clamped; "$" and a non-number are reported and change nothing.
        {u"<v20000>\rx", 10000, {"begin", "text x", "end"}},
        {u"<v$>\rx", 7.0, {"begin", "status 30 v 0", "text x", "end"}},
        {u"<v(1 fish)>\rx", 7.0, {"begin", "status 9 v 0", "text x", "end"}},
        // "e" without a digit changes nothing, so the text after it is not a header line.
        {u"<ex>a", 7.0, {"begin", "text a", "end"}},
    };
    for (const Case& c : cases) {
        scanner = std::make_unique<BramoScanner>(document.get());
        EXPECT_EQ(Scan(c.text), c.expected) << c.version;
        EXPECT_EQ(scanner->GetFormatVersion(), c.version);
        EXPECT_EQ(scanner->GetEncodingIndex(), 0);
    }
}

TEST_F(BramoScanTest, EncodingHeaderSwitchesAnEightBitStream) {
    // 0x80 is the euro sign in Windows-1252 and A-umlaut in Mac Roman.
    EXPECT_EQ(ScanBytes("<e1>\r\x80", kZqEncodingMacRoman), (Calls{"begin", "text U+20AC", "end"}));
    EXPECT_EQ(ScanBytes("\x80<e0>\r\x80", kZqEncodingWindows1252),
              (Calls{"begin", "text U+20AC", "text U+00C4", "end"}));
    // A header beyond the first refill re-reads that far.
    EXPECT_EQ(ScanBytes(std::string(5000, 'a') + "<e1>\r\x80", kZqEncodingMacRoman).at(6), "text U+20AC");
    // Neither a UTF-16 stream nor a stream whose byte-order mark fixed UTF-8 changes.
    const std::u16string wide = u"<e1>\r\u00C4";
    EXPECT_EQ(Scan(wide), (Calls{"begin", "text U+00C4", "end"}));
    EXPECT_EQ(ScanBytes("\xEF\xBB\xBF<e0>\r\xC3\x84", kZqEncodingUTF8),
              (Calls{"begin", "text U+00C4", "end"}));
}

TEST_F(BramoScanTest, AnAnswerAtAnyCallStopsTheScanAndEndScanFollows) {
    struct Case {
        std::string call;
        int32 occurrence;
        Calls expected;
    };
    const std::u16string text = u"a\r<Q>b<\\c>c";
    const Case cases[] = {
        {"begin", 1, {"begin", "end"}},
        {"paragraph", 1, {"begin", "text aU+000D", "paragraph", "end"}},
        {"status", 1, {"begin", "text aU+000D", "paragraph", "status 2 Q 0", "end"}},
        {"paragraph",
         2,
         {"begin", "text aU+000D", "paragraph", "status 2 Q 0", "text b", "text U+000D", "paragraph", "end"}},
    };
    for (const Case& c : cases) {
        RecordingTagsAgent agent;
        agent.AnswerAt(c.call, c.occurrence, 5);
        EXPECT_EQ(ScanWith(text, &agent, 1), 5) << c.call;
        EXPECT_EQ(agent.calls, c.expected) << c.call;
    }
    // Text runs' answers are not consulted; the next scan begins afresh.
    RecordingTagsAgent agent;
    agent.AnswerAt("text", 1, 5);
    EXPECT_EQ(ScanWith(u"a", &agent, 1), 0);
    EXPECT_EQ(Scan(u"z"), (Calls{"begin", "text z", "end"}));
}

}  // namespace
