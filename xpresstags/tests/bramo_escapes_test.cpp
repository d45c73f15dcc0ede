/*
 * Runs backslash escapes inside angle-bracket tags through a scanner and compares the calls a
 * recording agent receives with expected lists. Each scan goes through `Inner`, which strips the
 * enclosing begin and end calls, so the tables name just text, paragraph and status calls. A text
 * call carries its characters plus the watched attributes in brackets, which lets one string check
 * both. The scanner keeps its version and encoding from one scan to the next, so the order of
 * `Prime`, `Inner` and replacing the scanner matters.
 */
#include <gtest/gtest.h>

#include "scanner_fixture.h"

namespace {

struct BramoEscapesTest : ScannerFixture {
    BramoEscapesTest() {
        // Attributes listed here appear in a text call as "[id=value]" when set. Without the
        // no-break one, `<\#65>` and `<\!#65>` would both record "text A" and could not be told
        // apart.
        watched = {host::kTextAttrNoBreakBoss, host::kTextAttrPageNumberKindBoss,
                   host::kTextAttrBreakBeforeBoss};
    }

    // The calls between BeginScan and EndScan.
    Calls Inner(const std::u16string& text) {
        Calls calls = Scan(text);
        // Begin and end come even when the tag yields nothing, as for code 0, and `Inner` then
        // returns an empty list.
        EXPECT_GE(calls.size(), 2u);
        return Calls(calls.begin() + 1, calls.end() - 1);
    }
};

TEST_F(BramoEscapesTest, EachEscapeInBothFormsAndBothVersions) {
    struct Case {
        std::u16string escape;
        std::string modern;  // format version 7.0
        std::string legacy;  // format version 2.0
    };
    // Suffix of the "!" forms. It stands in place of the U+200B that some plain forms add: `\p`
    // gives U+2008U+200B, `\!p` gives U+2008 with this suffix.
    const std::string nb = " [6948=1]";
    // The two columns differ just for `e`, `f` and `m`, with or without "!"; for example `\m` is
    // U+2003 in the modern version and U+2014 in the legacy one.
    const Case cases[] = {
        {u"\\$", "text U+2005U+200B", "text U+2005U+200B"},
        {u"\\!$", "text U+2005" + nb, "text U+2005" + nb},
        {u"\\q", "text U+2005U+200B", "text U+2005U+200B"},
        {u"\\-", "text -", "text -"},
        {u"\\!-", "text U+2011", "text U+2011"},
        {u"\\1", "text U+0019", "text U+0019"},
        {u"\\!1", "text U+0019", "text U+0019"},
        {u"\\5", "text U+2004", "text U+2004"},
        {u"\\!5", "text U+2004" + nb, "text U+2004" + nb},
        {u"\\8", "text U+2007", "text U+2007"},
        {u"\\[", "text U+2009", "text U+2009"},
        {u"\\^", "text U+2006", "text U+2006"},
        {u"\\_", "text U+2014", "text U+2014"},
        {u"\\a", "text U+2013", "text U+2013"},
        {u"\\d", "text U+200B", "text U+200B"},
        {u"\\e", "text U+2002U+200B", "text U+0003"},
        {u"\\!e", "text U+2002" + nb, "text U+0003"},
        {u"\\f", "text  ", "text U+2002U+200B"},
        {u"\\!f", "text  " + nb, "text U+2002" + nb},
        {u"\\h", "text U+00AD", "text U+00AD"},
        {u"\\i", "text U+0007", "text U+0007"},
        {u"\\j", "text U+2060", "text U+2060"},
        {u"\\k", "text U+0003", "text U+0003"},
        {u"\\r", "text U+0003", "text U+0003"},
        {u"\\m", "text U+2003", "text U+2014"},
        {u"\\!m", "text U+2003" + nb, "text U+2014" + nb},
        {u"\\n", "text U+000A", "text U+000A"},
        {u"\\p", "text U+2008U+200B", "text U+2008U+200B"},
        {u"\\!p", "text U+2008" + nb, "text U+2008" + nb},
        {u"\\s", "text  ", "text  "},
        {u"\\!s", "text U+00A0", "text U+00A0"},
        {u"\\t", "text U+0008", "text U+0008"},
        {u"\\z", "text U+200B", "text U+200B"},
        {u"\\{", "text U+200A", "text U+200A"},
        {u"\\2", "text U+0018 [6921=1]", "text U+0018 [6921=1]"},
        {u"\\3", "text U+0018 [6921=0]", "text U+0018 [6921=0]"},
        {u"\\4", "text U+0018 [6921=2]", "text U+0018 [6921=2]"},
    };
    for (const Case& c : cases) {
        const std::string name =
            RecordingTagsAgent::Show(c.escape.data(), static_cast<int32>(c.escape.size()));
        // A new scanner forgets the version that `Prime()` set for the previous row. The modern
        // check has to run before `Prime()`, since the same scanner then stays in the legacy
        // version.
        scanner = std::make_unique<BramoScanner>(document.get());
        // The attribute holds for that character alone.
        Calls expected = {c.modern, "text x"};
        EXPECT_EQ(Inner(u"<" + c.escape + u">x"), expected) << name;
        Prime();
        expected[0] = c.legacy;
        EXPECT_EQ(Inner(u"<" + c.escape + u">x"), expected) << name << " legacy";
    }
    // Several characters of one group each reach the agent as they are read.
    EXPECT_EQ(Inner(u"<\\<\\>\\@\\\\>"), (Calls{"text <", "text >", "text @", "text \\"}));
}

TEST_F(BramoEscapesTest, BreaksAndUnknownEscapes) {
    struct Case {
        std::u16string text;
        Calls expected;
    };
    // A break escape gives U+000D with its own attribute value and then a paragraph call; "text b"
    // after `\c` shows no value, so it ends with the break. An unknown escape reports status 2
    // with its character, skipping any "!", and reading goes on. A backslash right before the line
    // end reports status 13, and the return still ends the paragraph, leaving "b" as plain text.
    const Case cases[] = {
        {u"a<\\c>b", {"text a", "text U+000D [7018=1]", "paragraph", "text b"}},
        {u"<\\0\\b>", {"text U+000D [7018=2]", "paragraph", "text U+000D [7018=3]", "paragraph"}},
        {u"<\\!7\\6>", {"text U+000D [7018=4]", "paragraph", "text U+000D [7018=5]", "paragraph"}},
        {u"<\\g\\!Q\\\x7F>", {"status 2 g 0", "status 2 Q 0", "status 2 U+007F 0"}},
        {u"<\\\rb", {"status 13 \\ 0", "text U+000D", "paragraph", "text b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Inner(c.text), c.expected)
            << RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
}

TEST_F(BramoEscapesTest, NumericCharacterCodes) {
    struct Case {
        std::u16string code;
        Calls expected;
    };
    // Decimal codes stop after three digits: "8194" reads 819, which gives "?", and the left-over
    // 4 is then reported as unknown. Codes can act like escapes: 11 matches `\c`, 12 matches `\b`
    // and 16 matches `\$`. A lone surrogate or a value above U+10FFFF becomes "?".
    const Case cases[] = {
        {u"65", {"text A"}},
        {u"065x", {"text A"}},                  // "x" is skipped in a group
        {u"6500", {"text ?", "status 2 0 0"}},  // three digits at most
        {u"U+1F600", {"text U+D83DU+DE00"}},
        {u"U1f600", {"text U+D83DU+DE00"}},
        {u"U+D800", {"text ?"}},
        {u"U+110000", {"text ?"}},
        {u"300", {"text ?"}},
        {u"", {}},  // no digit: code 0, dropped
        {u"2", {}},
        {u"11", {"text U+000D [7018=1]", "paragraph"}},
        {u"12", {"text U+000D [7018=3]", "paragraph"}},
        {u"13", {"text U+000D", "paragraph"}},
        {u"16", {"text U+2005U+200B"}},
        {u"8194", {"text ?", "status 2 4 0"}},
        {u"U+2002", {"text U+2002U+200B"}},
        {u"200", {"text U+00BB"}},  // Mac Roman without an encoding header
    };
    for (const Case& c : cases) {
        const std::string name = RecordingTagsAgent::Show(c.code.data(), static_cast<int32>(c.code.size()));
        EXPECT_EQ(Inner(u"<\\#" + c.code + u">"), c.expected) << name;
    }
    // The "!" form gives the character the no-break attribute and no zero-width space.
    EXPECT_EQ(Inner(u"<\\!#16>"), (Calls{"text U+2005 [6948=1]"}));
    EXPECT_EQ(Inner(u"<\\!#65>"), (Calls{"text A [6948=1]"}));
    // Codes from 128 follow the encoding header: Windows-1252 with e1.
    Prime(u"<e1>\r");
    // Windows-1252 maps 128 to U+20AC but assigns nothing to 129, which passes through as U+0081.
    EXPECT_EQ(Inner(u"<\\#128\\#129>"), (Calls{"text U+20AC", "text U+0081"}));
}

TEST_F(BramoEscapesTest, NoBreakDoesNotDisturbAnExplicitSetting) {
    // A character attribute set for the text stays after the no-break character.
    scanner->GetAttributes().Character().SetBoolAttribute(host::kTextAttrNoBreakBoss, false);
    // The explicit 0 also holds on the escaped character itself, which shows 0 and not 1, while
    // the zero-width space is still left out.
    EXPECT_EQ(Inner(u"<\\!e>x"), (Calls{"text U+2002 [6948=0]", "text x [6948=0]"}));
}

}  // namespace
