/*
 * Checks a scanner that takes one tag at a time from a byte buffer which the caller passes to
 * every call and may extend in between. Each call to Next either completes a tag, with its name
 * and attributes as spans of bytes, or answers kZqXmlNone and leaves the position for a later try.
 * Each document is therefore scanned both whole and growing byte by byte, with the same tokens
 * expected. Positions are offsets, which AdjustForEdit corrects after the buffer was edited. The
 * static helpers unwrap CDATA sections and decode character references.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/xml_scanner.h"

namespace {

// The pointer holds only as long as the string lives unchanged, so the string has to outlive the
// use of spans into it.
const uint8* Bytes(const std::string& text) { return reinterpret_cast<const uint8*>(text.data()); }

// Null data means that there is no value, as for checked, while an empty value, as in v=, gives an
// empty string. The cases depend on telling the two apart.
std::string Text(ZqXmlSpan span) {
    return span.data ? std::string(reinterpret_cast<const char*>(span.data), span.length) : "<null>";
}

// The current token as one line: kind, name and attributes, e.g. 1 a x=1 y=2 flag=<null>.
std::string Describe(const ZqXmlScanner& scanner) {
    // The kind is printed as a number: 0 for an empty tag, 1 for a start tag and 2 for an end tag.
    std::string line = std::to_string(scanner.Kind());
    if (scanner.Kind() == kZqXmlNone)
        return line;
    line += " " + Text(scanner.Name());
    for (const ZqXmlAttribute& attribute : scanner.Attributes())
        line += " " + Text({attribute.name, attribute.nameLength}) + "=" +
                Text({attribute.value, attribute.valueLength});
    return line;
}

std::vector<std::string> ScanAll(const std::string& document) {
    ZqXmlScanner scanner;
    std::vector<std::string> tokens;
    while (scanner.Next(Bytes(document), document.size()).Kind() != kZqXmlNone)
        tokens.push_back(Describe(scanner));
    return tokens;
}

// The same document handed over one byte more at a time, as a writer still producing it
// would: every call either completes a token or leaves the scan position where it was.
std::vector<std::string> ScanGrowing(const std::string& document) {
    ZqXmlScanner scanner;
    std::vector<std::string> tokens;
    // Begins with length 0, so an empty buffer is tried too, and ends with the whole document.
    for (uint64 length = 0; length <= document.size(); ++length) {
        // After a completed token the same length is tried again until nothing more is complete,
        // and only then is the next byte added.
        for (;;) {
            const uint64 before = scanner.ScanPosition();
            if (scanner.Next(Bytes(document), length).Kind() == kZqXmlNone) {
                EXPECT_EQ(scanner.ScanPosition(), before);
                break;
            }
            EXPECT_LE(scanner.ScanPosition(), length);
            tokens.push_back(Describe(scanner));
        }
    }
    return tokens;
}

}  // namespace

TEST(ZqXmlScanner, ReportsEveryTokenKind) {
    struct Case {
        std::string document;
        std::vector<std::string> tokens;
    };
    // Scanning is lenient. An end tag keeps the blank before its name, and the slash before the
    // closing bracket marks an empty tag even after an unquoted value, so the address loses its
    // last slash. A closing bracket inside quotes does not end the tag. Byte A0 does not separate
    // names, since it also occurs inside UTF-8 sequences.
    const Case cases[] = {
        {"", {}},
        {"plain text only", {}},
        {"<a x=\"1\" y='2' z=3>", {"1 a x=1 y=2 z=3"}},
        {"<br/><br />", {"0 br", "0 br"}},
        {"</ Font >", {"2  Font"}},
        {"<?xml version=\"1.0\"?><r/>", {"0 ?xml", "0 r"}},
        {"<?pi?>", {"0 ?pi"}},
        {"<a href=http://x/y/>", {"0 a href=http://x/y"}},
        {"<a v=>text</a>", {"1 a v=", "2 a"}},
        {"<a x = \"1\"\t\ny=\"a>b\">", {"1 a x=1 y=a>b"}},
        {"<input checked name=\"n\">", {"1 input checked=<null> name=n"}},
        {"<a b c>", {"1 a b=<null>"}},
        {"<>", {"1 "}},
        {"<r>\xC2\xA0<a\xA0x=\"1\">", {"1 r", "1 a\xA0x=\"1\""}},
        {"<!-- a -- b --><a>", {"1 a"}},
        {"<!----><a>", {"1 a"}},
        {"<!--x--><!-- <b> --><a>", {"1 a"}},
        {"<![CDATA[ <x> ]]><a>", {"1 a"}},
        {"<![CDATA[]]><a>", {"1 a"}},
        {"<!DOCTYPE html><a>", {"1 a"}},
        {std::string("<a b\0c d=1>", 12), {std::string("1 a b\0c=<null> d=1", 18)}},  // zero bytes are data
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanAll(c.document), c.tokens) << c.document;
        EXPECT_EQ(ScanGrowing(c.document), c.tokens) << c.document;
    }
}

TEST(ZqXmlScanner, KeepsOffsetsOfTagsAndContent) {
    const std::string document = "<?xml?><story id=\"7\"><p>Hi</p><br/></story>";
    ZqXmlScanner scanner;
    struct Step {
        ZqXmlTokenKind kind;
        uint64 tagStart, scanPosition, contentStart;
    };
    // Only a start tag moves the content start. It is 21 after story and 24 after p, and stays 24
    // from then on, so at the end tag of story it still gives the content of p.
    const Step steps[] = {
        {kZqXmlEmptyTag, 0, 7, 0},  {kZqXmlStartTag, 7, 21, 21},  {kZqXmlStartTag, 21, 24, 24},
        {kZqXmlEndTag, 26, 30, 24}, {kZqXmlEmptyTag, 30, 35, 24}, {kZqXmlEndTag, 35, 43, 24},
    };
    for (const Step& step : steps) {
        scanner.Next(Bytes(document), document.size());
        EXPECT_EQ(scanner.Kind(), step.kind);
        EXPECT_EQ(scanner.TagStart(), step.tagStart);
        EXPECT_EQ(scanner.ScanPosition(), step.scanPosition);
        EXPECT_EQ(scanner.ContentStart(), step.contentStart);
    }
    // The text of the last element with content lies between content start and tag start.
    EXPECT_EQ(document.substr(24, 26 - 24), "Hi");
    EXPECT_EQ(scanner.Next(Bytes(document), document.size()).Kind(), kZqXmlNone);
    EXPECT_EQ(scanner.ScanPosition(), document.size());
}

TEST(ZqXmlScanner, WaitsForConstructsCutByTheBufferEnd) {
    struct Case {
        std::string available;
        std::string rest;
        std::string token;
    };
    // No first part may yield a token, not even one that lacks only its last byte. After x=1 and a
    // slash, for example, only the next byte tells whether the slash ends an empty tag or belongs
    // to the value.
    const Case cases[] = {
        {"<a x=\"1", "\">", "1 a x=1"},
        {"<a x=\"1\"", ">", "1 a x=1"},  // a closing quote as the last byte
        {"<a x=1", ">", "1 a x=1"},
        {"<a x=1/", ">", "0 a x=1"},
        {"<", "a>", "1 a"},
        {"</a", ">", "2 a"},
        {"<?p", "?>", "0 ?p"},
        {"<?p ?", ">", "0 ?p"},
        {"<!--", " c --><b>", "1 b"},
        {"<!-- c --", "><b>", "1 b"},
        {"<!---->", "<b>", "1 b"},  // too short to tell until two more bytes are there
        {"<![CDATA", "[x]]><b>", "1 b"},
        {"<![CDATA[ <a> ]]", "><b>", "1 b"},
        {"<!DOCTYPE x", "><b>", "1 b"},
    };
    for (const Case& c : cases) {
        ZqXmlScanner scanner;
        std::string buffer = c.available;
        EXPECT_EQ(scanner.Next(Bytes(buffer), buffer.size()).Kind(), kZqXmlNone) << c.available;
        // The position stays at the opening bracket, so the next call reads the whole construct
        // again.
        EXPECT_EQ(scanner.ScanPosition(), 0u);
        // Growing the string may move its bytes, and the second call passes the new address. Only
        // offsets can be carried over from the first call.
        buffer += c.rest;
        EXPECT_EQ(Describe(scanner.Next(Bytes(buffer), buffer.size())), c.token) << c.available;
    }
}

TEST(ZqXmlScanner, FindsAttributesAndNamesByExactBytes) {
    const std::string document = "<Story Self=\"u1\" SelfX=\"u2\">";
    ZqXmlScanner scanner;
    scanner.Next(Bytes(document), document.size());
    EXPECT_TRUE(scanner.NameIs("Story", 5));
    // The length has to match too: neither a shorter beginning of the name nor a longer text that
    // starts with it is accepted.
    EXPECT_FALSE(scanner.NameIs("Stor", 4));
    EXPECT_FALSE(scanner.NameIs("Story1", 6));
    EXPECT_EQ(Text(scanner.GetAttribute("Self", 4)), "u1");
    EXPECT_EQ(Text(scanner.GetAttribute("SelfX", 5)), "u2");
    // Se begins both attribute names but equals neither. A missing attribute gives null data and
    // length 0.
    EXPECT_EQ(Text(scanner.GetAttribute("Se", 2)), "<null>");
    EXPECT_EQ(scanner.GetAttribute("Se", 2).length, 0u);
}

TEST(ZqXmlScanner, FollowsEditsOfTheBuffer) {
    const std::string document = "<root>0123456789abcdef<b>";
    ZqXmlScanner scanner;
    scanner.Next(Bytes(document), document.size());
    // The second call reaches the b tag, which lies at 22 to 25 behind six bytes of root and
    // sixteen of text.
    scanner.Next(Bytes(document), document.size());
    ASSERT_EQ(scanner.ScanPosition(), 25u);

    // Twelve bytes at offset 6 become four, so the scan position behind them moves back by 8, from
    // 25 to 17.
    scanner.AdjustForEdit(6, 12, 4);  // shrank: the spans stay usable
    EXPECT_EQ(scanner.Kind(), kZqXmlStartTag);
    EXPECT_EQ(scanner.ScanPosition(), 17u);

    // The token is dropped, but the positions are kept and move forward by 8. The scan position is
    // 25 again, and the tag start checked below is back at 22.
    scanner.AdjustForEdit(6, 4, 12);  // grew: the buffer may have moved
    EXPECT_EQ(scanner.Kind(), kZqXmlNone);
    EXPECT_EQ(scanner.ScanPosition(), 25u);

    scanner.AdjustForEdit(25, 2, 1);  // at or after the scan position: it stays
    EXPECT_EQ(scanner.ScanPosition(), 25u);
    EXPECT_EQ(scanner.TagStart(), 22u);
    EXPECT_EQ(scanner.ContentStart(), 25u);
}

TEST(ZqXmlScanner, ResetStartsOverOnANewBuffer) {
    const std::string first = "<a x=\"1\"><b>";
    ZqXmlScanner scanner;
    scanner.Next(Bytes(first), first.size());
    scanner.Reset();
    EXPECT_EQ(scanner.Kind(), kZqXmlNone);
    EXPECT_EQ(scanner.ScanPosition(), 0u);
    EXPECT_EQ(scanner.ContentStart(), 0u);
    EXPECT_TRUE(scanner.Attributes().empty());
    EXPECT_EQ(scanner.TagStart(), 0u);
    // The first tag left the scan position at 9, beyond the end of this four-byte buffer, so
    // without the reset the scanner would not start at its first byte.
    const std::string second = "<c/>";
    EXPECT_EQ(Describe(scanner.Next(Bytes(second), second.size())), "0 c");
}

TEST(ZqXmlScanner, HoldsManyAttributes) {
    std::string document = "<a";
    for (int i = 0; i < 40; ++i)
        document += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    document += ">";
    ZqXmlScanner scanner;
    scanner.Next(Bytes(document), document.size());
    ASSERT_EQ(scanner.Attributes().size(), 40u);
    // The attribute k3 is there as well and begins the same way, so the lookup has to compare the
    // full length.
    EXPECT_EQ(Text(scanner.GetAttribute("k39", 3)), "39");
}

TEST(ZqXmlScanner, RecognisesAndStripsCDATASections) {
    struct Case {
        std::string text;
        bool cdata;
        std::string stripped;
    };
    // Both the opening marker and the closing one must be there, with nothing before the first.
    // Otherwise the text comes back whole. Stripping decodes nothing, so the reference inside the
    // second case stays as written.
    const Case cases[] = {
        {"<![CDATA[x]]>", true, "x"},
        {"<![CDATA[<b>&amp;</b>]]>", true, "<b>&amp;</b>"},
        {"<![CDATA[]]>", true, ""},
        {"<![CDATA[x]]", false, "<![CDATA[x]]"},
        {" <![CDATA[x]]>", false, " <![CDATA[x]]>"},
        {"plain text", false, "plain text"},
    };
    for (const Case& c : cases) {
        const ZqXmlSpan span{Bytes(c.text), c.text.size()};
        EXPECT_EQ(ZqXmlScanner::IsCDATA(span), c.cdata) << c.text;
        EXPECT_EQ(Text(ZqXmlScanner::StripCDATA(span)), c.stripped) << c.text;
    }
}

TEST(ZqXmlScanner, DecodesCharacterReferences) {
    struct Case {
        std::string text;
        std::string decoded;
    };
    // A reference runs from the ampersand to the next semicolon, whatever lies between, and
    // becomes a single question mark if it is not valid. That is why the x, the blank and the y
    // vanish together. Names are matched with regard to case. Numbers too large for a code point
    // must not wrap round to a valid one. FDD0 to FDEF are refused, while their neighbours FDCF
    // and FDF0 pass.
    const Case cases[] = {
        {"&lt;b&gt;Fix&amp;more", "<b>Fix&more"},
        {"&apos;&quot;", "'\""},
        {"&#x41;&#66;&#X43;", "ABC"},
        {"&#233;&#x20AC;&#x1F600;", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"&#65x;&#x41g;", "AA"},  // digits up to the first other character
        {"&#0000065;", "A"},
        // Names that are no reference, and code points that may not stand in text.
        {"&nope;&LT;&;&#;&#x;&#xg;&#-1;", "???????"},
        {"&#0;&#xD800;&#xDFFF;&#x110000;&#xFDD0;&#xFDEF;&#xFFFE;&#x1FFFF;&#x10FFFF;", "?????????"},
        {"&#99999999999999999999;&#xFFFFFFFFFF41;", "??"},
        {"&#xFDCF;&#xFDF0;&#x10FFFD;", "\xEF\xB7\x8F\xEF\xB7\xB0\xF4\x8F\xBF\xBD"},
        // An "&" with no ";" after it stays, and so does the rest.
        {"a & b", "a & b"},
        {"&lt; then & &lt", "< then & &lt"},
        {"a &x y; b", "a ? b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The text already in the string must survive, which shows that decoding appends.
        std::string out = ">";
        // The answer is 0 even when references were replaced by question marks.
        EXPECT_EQ(ZqXmlScanner::DecodeEntities(out, {Bytes(c.text), c.text.size()}), 0) << c.text;
        EXPECT_EQ(out, ">" + c.decoded) << c.text;
    }
}
