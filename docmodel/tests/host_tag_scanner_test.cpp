/*
 * Runs HostTagScanner over short tagged texts held in memory and checks three things: the status
 * returned, the events a recording agent receives and the attributes left on the scanner. Bytes go
 * through a memory source and a text stream that folds line ends, then into the scanner, which
 * calls the agent as it reads. Attributes set by one scan are still there in the next, and the
 * agent goes on collecting, so tests put in a fresh agent before they compare its record again.
 */
#include <gtest/gtest.h>

#include "catalogue_fake.h"
#include "docmodel/host_tag_scanner.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/attributes.h"
#include "host/plug_in.h"
#include "host/swatches.h"
#include "host/testing/document_builder.h"
#include "host/utils_boss.h"
#include "recording_scan_agent.h"

namespace {

using Events = std::vector<std::string>;
constexpr uint32 kTags = CTaggedTextScanner::kRecognizeTags;

struct HostTagScannerTest : ::testing::Test {
    // Loaded, the plug-in frees the tag names when the test ends and unloads it.
    HostTagScannerTest() { GetPlugIn()->Load(nullptr); }
    // The order of these members matters: the document is built on the builder's database and the
    // scanner on the document, so each must be declared after what it uses and is destroyed before
    // it.
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    FakeCatalogue catalogue;
    HostTagScanner scanner{document.get()};
    RecordingScanAgent agent;

    // The source reads straight from the caller's bytes, so they must live until the scan returns;
    // a temporary string passed as the argument does.
    TagScanStatus Scan(const std::string& bytes, uint32 flags = kTags,
                       ZqTextEncoding encoding = kZqEncodingUTF8) {
        ZqMemoryStreamAgent source(bytes.data(), bytes.data() + bytes.size(), encoding);
        ZqTextStream stream(&source, encoding, ZqStream::kFoldLineEnds);
        return ScanStream(stream, flags);
    }
    // Reset lets the next text carry its own encoding tag, but it leaves the attributes alone: a
    // style or size set by an earlier scan still holds.
    TagScanStatus ScanStream(ZqTextStream& stream, uint32 flags = kTags) {
        scanner.Reset();
        scanner.SetFlags(flags);
        return scanner.Scan(&stream, &agent);
    }
    // Gives 0 if no size is obtained. That can't be mistaken for a scanned size, as the scanner
    // refuses 0 as out of range.
    double PointSize() {
        double size = 0;
        scanner.GetAttributes().Character().GetRealAttribute(host::kTextAttrPointSizeBoss, &size);
        return size;
    }
    bool HasPointSizeOverride() {
        return scanner.GetAttributes().Character().GetOverrides()->ContainsClass(
            host::kTextAttrPointSizeBoss);
    }
};

// Text runs and paragraph ends.

TEST_F(HostTagScannerTest, LongTextArrivesInRunsOfAtMost1023Units) {
    // 3000 = 1023 + 1023 + 954: full runs go out first and the rest follows at the end of the
    // text.
    EXPECT_EQ(Scan(std::string(3000, 'a')), kTagScanOK);
    EXPECT_EQ(agent.events, (Events{"begin", "text 1023", "text 1023", "text 954", "end"}));
}

TEST_F(HostTagScannerTest, AParagraphEndIsLastInItsRunAndEndParagraphFollowsIt) {
    // The size tag splits "cd" from "e", because text gathered so far is handed over before the
    // attributes change. The tag itself causes no event.
    EXPECT_EQ(Scan("ab\rcd<cSize:9>e"), kTagScanOK);
    EXPECT_EQ(agent.events, (Events{"begin", "text 3", "paragraph", "text 2", "text 1", "end"}));
    EXPECT_EQ(agent.runs[0], u"ab\r");
}

TEST_F(HostTagScannerTest, AnEndParagraphAnswerStopsTheScanAndEndScanStillComes) {
    agent.endParagraphAnswer = 5;
    // The run "a\r" is delivered before the paragraph call, whose answer 5 becomes the scan's
    // result; "b" never arrives.
    EXPECT_EQ(Scan("a\rb"), 5);
    EXPECT_EQ(agent.events, (Events{"begin", "text 2", "paragraph", "end"}));
}

TEST_F(HostTagScannerTest, ARefusedBeginScanReadsNothingButEndsTheScan) {
    agent.beginScanAnswer = 7;
    EXPECT_EQ(Scan("abc"), 7);
    EXPECT_EQ(agent.events, (Events{"begin", "end"}));
}

TEST_F(HostTagScannerTest, TypographicQuotesAndDashes) {
    struct Case {
        const char* input;
        std::u16string expected;
    };
    // Which way a quote turns depends on what precedes it: opening at the start, after a space or
    // after a bracket, closing after a letter, which also makes the apostrophe. Two hyphens become
    // one em dash, while a single one stays.
    const Case cases[] = {
        {"\"a\" 'b'", u"\u201Ca\u201D \u2018b\u2019"},
        {"it's", u"it\u2019s"},
        {"(\"x\")", u"(\u201Cx\u201D)"},
        {"a--b-c", u"a\u2014b-c"},
    };
    for (const Case& c : cases) {
        agent = RecordingScanAgent();
        Scan(c.input, kTags | CTaggedTextScanner::kTypographicQuotes);
        EXPECT_EQ(agent.AllText(), c.expected) << c.input;
    }
    agent = RecordingScanAgent();
    Scan("\"a--b'", kTags);
    EXPECT_EQ(agent.AllText(), u"\"a--b'");
}

TEST_F(HostTagScannerTest, ControlCharactersPassByTheFilterOrByTheFlag) {
    // Of the three control characters only 0x01 is filtered out; the tab and 0x18 pass.
    Scan("a\x01\x09\x18z");
    EXPECT_EQ(agent.AllText(), u"a\t\x18z");
    agent = RecordingScanAgent();
    Scan("a\x01z", kTags | CTaggedTextScanner::kKeepControlCharacters);
    EXPECT_EQ(agent.AllText(), u"a\x01z");
}

TEST_F(HostTagScannerTest, WithoutTheTagFlagTagsAreText) {
    // The backslash still escapes with tags off, so it vanishes from the text, while the size tag
    // is plain text and sets nothing.
    Scan("<b>\\<<cSize:9>", 0);
    EXPECT_EQ(agent.AllText(), u"<b><<cSize:9>");
    EXPECT_FALSE(HasPointSizeOverride());
}

TEST_F(HostTagScannerTest, BackslashesEscapeAndNoncharactersAreDropped) {
    // The input holds U+FDD0 and U+FFFE, both dropped, and ends in a lone backslash, which has
    // nothing to escape and is dropped too.
    Scan("\\<b\\>\\\\\xEF\xB7\x90x\xEF\xBF\xBE\\");
    EXPECT_EQ(agent.AllText(), u"<b>\\x");
}

// The encoding header.

TEST_F(HostTagScannerTest, TheEncodingTagAtTheStartProducesNoText) {
    EXPECT_EQ(Scan("<UNICODE-MAC>\r\nabc"), kTagScanOK);
    EXPECT_EQ(agent.AllText(), u"abc");
    EXPECT_EQ(agent.events, (Events{"begin", "text 3", "end"}));
}

TEST_F(HostTagScannerTest, AnEncodingTagAfterContentOrASecondOneIsASyntaxError) {
    // Even a style tag with an empty name counts as content. In the last case below, version and
    // feature set tags and line ends may come before the encoding tag.
    EXPECT_EQ(Scan("<ParaStyle:><UNICODE-MAC>"), kTagScanSyntaxError);
    EXPECT_EQ(Scan("<ASCII-MAC><ASCII-WIN>"), kTagScanSyntaxError);
    EXPECT_EQ(Scan("<ASCII-MAC:x>"), kTagScanSyntaxError);
    EXPECT_EQ(Scan("<Version:5><FeatureSet:x>\r<ASCII-MAC>\rz"), kTagScanOK);
}

TEST_F(HostTagScannerTest, AnUnsettledEightBitStreamFollowsTheEncodingTag) {
    struct Case {
        const char* input;
        char16_t expected;
    };
    // Byte 0x80 is the euro sign in the Windows code page and A with diaeresis in Mac Roman. The
    // stream starts as Mac Roman, so only the first two tags change how the byte is read.
    const Case cases[] = {
        {"<ANSI-WIN>\r\x80", u'\u20AC'},
        {"<ASCII-WIN>\r\x80", u'\u20AC'},
        {"<ASCII-MAC>\r\x80", u'\u00C4'},
        {"<UNICODE-WIN>\r\x80", u'\u00C4'},
    };
    for (const Case& c : cases) {
        agent = RecordingScanAgent();
        Scan(c.input, kTags, kZqEncodingMacRoman);
        EXPECT_EQ(agent.AllText(), std::u16string(1, c.expected)) << c.input;
    }
}

// Styles.

TEST_F(HostTagScannerTest, ParagraphStyleNamesWithGroupsAndEscapedColons) {
    struct Case {
        const char* input;
        const char16_t* path;
    };
    // Escapes are undone twice, once for the tag and once for the style path. Three backslashes
    // and a colon first become one backslash and a colon, then a colon within the name; one
    // backslash and a colon become a bare colon, which separates group from style as U+E00B. A
    // leading colon belongs to the name.
    const Case cases[] = {
        {"<ParaStyle:Group\\\\\\:A:Body>", u"Group:A\uE00BBody"},
        {"<ParaStyle:Group\\:Body>", u"Group\uE00BBody"},
        {"<pstyle:G:Body>", u"G\uE00BBody"},
        {"<pstyle::Lead>", u":Lead"},
    };
    for (const Case& c : cases) {
        const std::u16string_view path(c.path);
        const UID style = catalogue.AddStyle(
            ZqStyleKind::kParagraph,
            PMString(path.data(), static_cast<int32>(path.size())).GetUTF8String().c_str());
        agent = RecordingScanAgent();
        EXPECT_EQ(Scan(c.input), kTagScanOK) << c.input;
        EXPECT_EQ(scanner.GetAttributes().Paragraph().GetStyleUID(), style) << c.input;
        EXPECT_EQ(agent.events, (Events{"begin", "paragraph style", "end"})) << c.input;
    }
}

TEST_F(HostTagScannerTest, AMissingStyleChangesNothingAndCallsNoAgent) {
    const UID body = catalogue.AddStyle(ZqStyleKind::kParagraph, "Body");
    Scan("<ParaStyle:Body><cSize:9>");
    agent = RecordingScanAgent();
    // A missing character style must also leave the size override in place, unlike one that is
    // found, which drops the overrides.
    EXPECT_EQ(Scan("<ParaStyle:Missing>x<CharStyle:Missing>"), kTagScanOK);
    EXPECT_EQ(scanner.GetAttributes().Paragraph().GetStyleUID(), body);
    EXPECT_EQ(PointSize(), 9);
    EXPECT_EQ(agent.events, (Events{"begin", "text 1", "end"}));
}

TEST_F(HostTagScannerTest, ACharacterStyleTagSetsTheStyleAndDropsTheOverrides) {
    const UID emphasis = catalogue.AddStyle(ZqStyleKind::kCharacter, "Emphasis");
    EXPECT_EQ(Scan("<cSize:9><CharStyle:Emphasis>"), kTagScanOK);
    EXPECT_EQ(scanner.GetAttributes().Character().GetStyleUID(), emphasis);
    EXPECT_FALSE(HasPointSizeOverride());
    EXPECT_EQ(agent.events, (Events{"begin", "character style", "end"}));
}

// Attribute tags.

TEST_F(HostTagScannerTest, AttributeTagsLongAndShortSetAndReset) {
    EXPECT_EQ(Scan("<cSize:18>"), kTagScanOK);
    EXPECT_EQ(PointSize(), 18);
    // The short name sets the same attribute as the long one, replacing the 18 left by the scan
    // before. An empty value, or no colon at all, removes the override.
    EXPECT_EQ(Scan("<cs:9.5>"), kTagScanOK);
    EXPECT_EQ(PointSize(), 9.5);
    EXPECT_EQ(Scan("<cSize:>"), kTagScanOK);
    EXPECT_FALSE(HasPointSizeOverride());
    EXPECT_EQ(Scan("<cs:7><cs>"), kTagScanOK);
    EXPECT_FALSE(HasPointSizeOverride());
}

TEST_F(HostTagScannerTest, AttributeValuesNameTheDocumentsSwatches) {
    EXPECT_EQ(Scan("<cColor:Black>"), kTagScanOK);
    InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>();
    UID color = kInvalidUID;
    ASSERT_TRUE(scanner.GetAttributes().Character().GetUIDAttribute(host::kTextAttrColorBoss, &color));
    EXPECT_EQ(color, swatches->GetBlackSwatchUID(builder.GetDataBase()));
    // Unlike a missing style, which is passed over, an unknown swatch name ends the scan with an
    // error.
    EXPECT_EQ(Scan("<cColor:No Such Swatch>"), kTagScanSyntaxError);
}

TEST_F(HostTagScannerTest, RefusedAndOutOfRangeValuesEndTheScan) {
    struct Case {
        const char* input;
        TagScanStatus status;
    };
    // 5000 and 0 are numbers outside the permitted range, and "big" is no number. The other three
    // run out of input inside the tag, one of them right after a backslash and one in an unknown
    // tag.
    const Case cases[] = {
        {"a<cSize:5000>b", kTagScanOutOfRange}, {"a<cSize:0>b", kTagScanOutOfRange},
        {"a<cSize:big>b", kTagScanSyntaxError}, {"a<cSize:12", kTagScanEndInTag},
        {"a<cSize:1\\", kTagScanEndInTag},      {"a<foo:x", kTagScanEndInTag},
    };
    for (const Case& c : cases) {
        agent = RecordingScanAgent();
        EXPECT_EQ(Scan(c.input), c.status) << c.input;
        EXPECT_EQ(agent.AllText(), u"a") << c.input;
        EXPECT_EQ(agent.endScanCount, 1) << c.input;
    }
}

// Character codes.

TEST_F(HostTagScannerTest, CharacterCodes) {
    struct Case {
        const char* input;
        std::u16string text;
        TagScanStatus status;
    };
    // A filtered control character, a lone surrogate and a value above 0x10FFFF give no text but
    // are no error. Codes without digits, with other characters or with too many digits are
    // errors, even where the value would be just 0x41.
    const Case cases[] = {
        {"<0x00E9>", u"\u00E9", kTagScanOK},  {"<0x0001>", u"", kTagScanOK},
        {"<0x0018>", u"\x18", kTagScanOK},    {"<0x1F600>", u"\U0001F600", kTagScanOK},
        {"<0xD800>", u"", kTagScanOK},        {"<0x110000>", u"", kTagScanOK},
        {"<0xZZ>", u"", kTagScanSyntaxError}, {"<0x00000000041>", u"", kTagScanSyntaxError},
        {"<0x>", u"", kTagScanSyntaxError},
    };
    for (const Case& c : cases) {
        agent = RecordingScanAgent();
        EXPECT_EQ(Scan(c.input), c.status) << c.input;
        EXPECT_EQ(agent.AllText(), c.text) << c.input;
    }
}

TEST_F(HostTagScannerTest, AnAgentMayConsumeACharacterCode) {
    agent.consumeSpecial = true;
    Scan("a<0x00E9>b");
    // 233 is 0xE9. The pending "a" is delivered before the agent is asked, and once the agent
    // takes the code, no text follows for it.
    EXPECT_EQ(agent.events, (Events{"begin", "text 1", "special 233", "text 1", "end"}));
}

// Tables.

TEST_F(HostTagScannerTest, TablesRowsAndCellsInTheirOrder) {
    // The row's value holds a tag of its own, so its first closing bracket doesn't end the row
    // tag. The escaped bracket in the first cell counts as one unit of its three.
    EXPECT_EQ(Scan("<TableStart:1,2:0:0><RowStart:<tHeight:0>><CellStart:1,1>a\\>b<CellEnd:>"
                   "<clStart>c<clEnd><RowEnd:><TableEnd:>"),
              kTagScanOK);
    EXPECT_EQ(agent.events, (Events{"begin", "table", "row", "cell", "text 3", "/cell", "cell", "text 1",
                                    "/cell", "/row", "/table", "end"}));
    EXPECT_EQ(agent.AllText(), u"a>bc");
}

TEST_F(HostTagScannerTest, ACellTheAgentRefusesStopsTheScan) {
    agent.beginCellAnswer = 3;
    EXPECT_EQ(Scan("<TableStart:1,1><CellStart:>a<CellEnd:>"), 3);
    // After the refusal neither the cell nor the table gets an end call; only the end of the scan
    // is still reported.
    EXPECT_EQ(agent.events, (Events{"begin", "table", "cell", "end"}));
}

TEST_F(HostTagScannerTest, CellsNestedTooDeeplyAreASyntaxError) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "<CellStart:>";
    // Each cell opens inside the one before, and 100 levels exceed the permitted depth.
    EXPECT_EQ(Scan(text), kTagScanSyntaxError);
}

// Unrecognised and malformed tags.

TEST_F(HostTagScannerTest, AnUnknownTagIsReportedEachTimeAndItsValueSkipped) {
    // The tag inside the second value is skipped with it and not reported separately, so three
    // unknown tags give three reports.
    EXPECT_EQ(Scan("<foo:1>a<foo:<x>2>b<foo>"), kTagScanOK);
    EXPECT_EQ(agent.AllText(), u"ab");
    EXPECT_EQ(agent.reported, (std::vector<TagScanStatus>{2, 2, 2}));
}

TEST_F(HostTagScannerTest, ANameSeenWithAColonIsEnteredSoItIsNoLongerACharacterCode) {
    Scan("<0x41>");
    EXPECT_EQ(agent.AllText(), u"A");
    agent = RecordingScanAgent();
    // The colon in the first tag enters the name, and entered names are looked up before character
    // codes are tried, so the second tag is reported as unknown instead of giving "A".
    Scan("<0x41:v><0x41>");
    EXPECT_EQ(agent.AllText(), u"");
    EXPECT_EQ(agent.reported, (std::vector<TagScanStatus>{2, 2}));
}

TEST_F(HostTagScannerTest, UnloadingThePlugInForgetsTheNamesEntered) {
    Scan("<0x41:v>");
    GetPlugIn()->Unload();
    // A new scanner finds the name gone, while the built-in short size tag still works after the
    // unload. No flags are set here: tags are recognised by default.
    HostTagScanner fresh(document.get());
    RecordingScanAgent freshAgent;
    const std::string text = "<0x41><cs:8>";
    ZqMemoryStreamAgent source(text.data(), text.data() + text.size(), kZqEncodingUTF8);
    ZqTextStream stream(&source, kZqEncodingUTF8, ZqStream::kFoldLineEnds);
    EXPECT_EQ(fresh.Scan(&stream, &freshAgent), kTagScanOK);
    EXPECT_EQ(freshAgent.AllText(), u"A");
    EXPECT_TRUE(
        fresh.GetAttributes().Character().GetOverrides()->ContainsClass(host::kTextAttrPointSizeBoss));
}

TEST_F(HostTagScannerTest, AMalformedTagNameIsReportedAndKeptAsText) {
    EXPECT_EQ(Scan("x<a b>"), kTagScanOK);
    EXPECT_EQ(agent.AllText(), u"x<a b>");
    EXPECT_EQ(agent.reported, (std::vector<TagScanStatus>{46}));
    agent = RecordingScanAgent();
    // A character that can't start a name makes the bracket plain text, so input ending here is no
    // unfinished tag, unlike "<abc".
    EXPECT_EQ(Scan("x<\xF0\x9F\x98\x80"), kTagScanOK);
    EXPECT_EQ(agent.AllText(), u"x<\U0001F600");
    EXPECT_EQ(agent.reported, (std::vector<TagScanStatus>{46}));
}

TEST_F(HostTagScannerTest, AReportTheAgentAnswersStopsTheScan) {
    agent.reportAnswer = 9;
    EXPECT_EQ(Scan("a<foo:1>b"), 9);
    EXPECT_EQ(agent.AllText(), u"a");
}

TEST_F(HostTagScannerTest, AnOverlongTagNameIsFatal) {
    // 56 units is the longest name accepted. Up to there an unknown tag is just reported and
    // skipped; one unit more ends the scan.
    EXPECT_EQ(Scan("<" + std::string(56, 'n') + ":1>a"), kTagScanOK);
    EXPECT_EQ(Scan("<" + std::string(57, 'n') + ":1>a"), kTagScanUnknownTag);
    EXPECT_EQ(Scan("<abc"), kTagScanEndInTag);
}

}  // namespace
