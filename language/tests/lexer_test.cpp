// The lexer, driven as the story reader drives it: code between guillemets, each unit with its
// story position.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/faults.h"
#include "host/testing/resources.h"
#include "language/parse_arena.h"
#include "language/token_code.h"
#include "lex_driver.h"

namespace {

// Expected element without text. Code 0 is the end-of-block token, which the driver adds with
// length 1 at the closing delimiter or return.
LexedElement Token(int32 code, int32 position, int32 length) { return {code, position, length, {}, false}; }
// The length counts story units, not those of the name: "ab" with an ignored character after each
// letter is two units of text with length 4.
LexedElement Name(std::u16string name, int32 position, int32 length) {
    return {kTokenIdentifier, position, length, std::move(name), false};
}
// The length includes both quotes, so an empty text has length 2.
LexedElement Text(std::u16string text, int32 position, int32 length) {
    return {kTokenLiteral, position, length, std::move(text), false};
}
// Numbers share the literal's code; the flag alone tells 12 from "12".
LexedElement Number(std::u16string text, int32 position, int32 length) {
    return {kTokenLiteral, position, length, std::move(text), true};
}

std::vector<int32> Codes(const std::u16string& story) {
    std::vector<int32> codes;
    for (const LexedElement& element : Lex(story))
        codes.push_back(element.code);
    return codes;
}

std::string Show(const std::u16string& text) {
    std::string shown;
    for (const char16_t unit : text)
        shown += unit < 0x80 ? std::string(1, static_cast<char>(unit)) : "\\u" + std::to_string(unit);
    return shown;
}

}  // namespace

// The lexer can settle "<", ">", "&" or "-" only at the following unit: "<=" is one token 62, but
// "< =" is 60 and 67. The single characters U+2260, U+2264 and U+2265 give the codes of "<>", "<="
// and ">=".
TEST(Lexer, OperatorsAndTheirReportedLengths) {
    // A pair is reported where it began, with the length up to its second character: 1.
    struct Case {
        std::u16string code;
        std::vector<LexedElement> elements;
    };
    const Case cases[] = {
        {u"«( ) * + , / = [ ] ^ |»",
         {Token(47, 1, 1), Token(48, 3, 1), Token(51, 5, 1), Token(55, 7, 1), Token(35, 9, 1),
          Token(52, 11, 1), Token(67, 13, 1), Token(6, 15, 1), Token(9, 17, 1), Token(50, 19, 1),
          Token(8, 21, 1), Token(0, 22, 1)}},
        {u"«&&»", {Token(59, 1, 1), Token(0, 3, 1)}},
        {u"«& &»", {Token(58, 1, 1), Token(58, 3, 1), Token(0, 4, 1)}},
        {u"«<=>=<>»", {Token(62, 1, 1), Token(63, 3, 1), Token(68, 5, 1), Token(0, 7, 1)}},
        {u"«< =»", {Token(60, 1, 1), Token(67, 3, 1), Token(0, 4, 1)}},
        {u"«a<=b»", {Name(u"a", 1, 1), Token(62, 2, 1), Name(u"b", 4, 1), Token(0, 5, 1)}},
        {u"«a< =b»", {Name(u"a", 1, 1), Token(60, 2, 1), Token(67, 4, 1), Name(u"b", 5, 1), Token(0, 6, 1)}},
        {u"«a>b-c&d»",
         {Name(u"a", 1, 1), Token(61, 2, 1), Name(u"b", 3, 1), Token(56, 4, 1), Name(u"c", 5, 1),
          Token(58, 6, 1), Name(u"d", 7, 1), Token(0, 8, 1)}},
        {u"«\u2260\u2264\u2265»", {Token(68, 1, 1), Token(62, 2, 1), Token(63, 3, 1), Token(0, 4, 1)}},
        // An operator still pending at the end of the block is emitted there.
        {u"«a&»", {Name(u"a", 1, 1), Token(58, 2, 1), Token(0, 3, 1)}},
        {u"«<»", {Token(60, 1, 1), Token(0, 2, 1)}},
        {u"«>\r", {Token(61, 1, 1), Token(0, 2, 1)}},
        {u"«-»", {Token(56, 1, 1), Token(0, 2, 1)}},
        // U+0007 separates statements inside a block.
        {u"«a\u0007b»", {Name(u"a", 1, 1), Token(0, 2, 1), Name(u"b", 3, 1), Token(0, 4, 1)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lex(c.code), c.elements) << Show(c.code);
}

// Both "--" and U+2014 start a comment, which ends a name before it and leaves no element itself.
// A quote inside opens no string, so the block still closes normally. In the last case the return
// at 8 lies in content and adds no end token.
TEST(Lexer, CommentsRunToTheEndOfTheBlockOrTheNextSeparator) {
    EXPECT_EQ(Lex(u"«x--y»"), (std::vector{Name(u"x", 1, 1), Token(0, 5, 1)}));
    EXPECT_EQ(Lex(u"«x\u2014y \"open»"), (std::vector{Name(u"x", 1, 1), Token(0, 10, 1)}));
    EXPECT_EQ(Lex(u"«-- a\u0007b»"), (std::vector{Token(0, 5, 1), Name(u"b", 6, 1), Token(0, 7, 1)}));
    EXPECT_EQ(Lex(u"«\u2014 a»put\r«b»"), (std::vector{Token(0, 4, 1), Name(u"b", 10, 1), Token(0, 11, 1)}));
}

TEST(Lexer, QuotedTextsAndNumbers) {
    struct Case {
        std::u16string code;
        LexedElement literal;
    };
    const Case cases[] = {
        {u"«\"ab\"»", Text(u"ab", 1, 4)},
        {u"«\"\"»", Text(u"", 1, 2)},
        {u"«\u201Cab\u201D»", Text(u"ab", 1, 4)},
        // The other kind of quote is an ordinary character.
        {u"«\"a\u201Cb\u201Dc\"»", Text(u"a\u201Cb\u201Dc", 1, 7)},
        {u"«\u201Ca\"b\u201D»", Text(u"a\"b", 1, 5)},
        {u"«\u201Ca\u201Cb\u201D»", Text(u"a\u201Cb", 1, 5)},
        // Characters that are invalid in code are text inside quotes; ignored ones are dropped.
        {u"«\"#@\u00AB \u001D!\"»", Text(u"#@\u00AB !", 1, 8)},
        {u"«12»", Number(u"12", 1, 2)},
        {u"«3.5»", Number(u"3.5", 1, 3)},
        {u"«1.»", Number(u"1.", 1, 2)},
        {u"«.5»", Number(u".5", 1, 2)},
        // The first character is not counted, so a leading point allows a second one.
        {u"«.5.1»", Number(u".5.1", 1, 4)},
        {u"«..»", Number(u"..", 1, 2)},
    };
    // The closing delimiter is the last unit of each case, so the end token stands at size - 1: 3
    // for the four units of «12».
    for (const Case& c : cases)
        EXPECT_EQ(Lex(c.code), (std::vector{c.literal, Token(0, static_cast<int32>(c.code.size()) - 1, 1)}))
            << Show(c.code);
    EXPECT_EQ(Lex(u"«7+x»"),
              (std::vector{Number(u"7", 1, 1), Token(55, 2, 1), Name(u"x", 3, 1), Token(0, 4, 1)}));
}

// Several spellings may share a code, as "fi" and "EndIf" do with 9. A keyword must match the
// whole name: "ask1" and "numbers" are identifiers, code 40.
TEST(Lexer, KeywordsIgnoreCaseAndNamesKeepTheirSymbol) {
    struct Case {
        std::u16string code;
        int32 tokenCode;
    };
    const Case cases[] = {
        {u"ask", 3},
        {u"Ask", 3},
        {u"ASK", 3},
        {u"fi", 9},
        {u"EndIf", 9},
        {u"columns", 34},
        {u"sfld", 44},
        {u"prev", 75},
        {u"recordfields", 34},
        {u"xpressTagged", 26},
        {u"ask1", 40},
        {u"_x", 40},
        {u"\u00E9t\u00E9", 40},
        {u"numbers", 40},
        {u"a2b", 40},
    };
    for (const Case& c : cases) {
        const auto elements = Lex(u"«" + c.code + u"»");
        ASSERT_EQ(elements.size(), 2u) << Show(c.code);
        EXPECT_EQ(elements[0].code, c.tokenCode) << Show(c.code);
        EXPECT_EQ(elements[0].length, static_cast<int32>(c.code.size())) << Show(c.code);
    }

    // Uses a driver directly because the symbols are compared by address, which Lex does not
    // return, and the nodes must still be alive for that.
    LexDriver driver;
    ASSERT_EQ(driver.Feed(u"«Total total TOTAL»"), 0);
    const auto elements = driver.Elements();
    ASSERT_EQ(elements.size(), 4u);
    const ParseNode* first = driver.context.cursor;
    EXPECT_EQ(first->symbol, first->nextElement->symbol);
    EXPECT_EQ(first->symbol, first->nextElement->nextElement->symbol);
    EXPECT_EQ(elements[0].text, u"Total");  // the first spelling names the symbol
}

TEST(Lexer, IgnoredAndWhiteSpaceCharacters) {
    // 0x1D and 0x1F vanish, also inside a name; tab, 0x0F, 0x10 and other spaces separate.
    EXPECT_EQ(Lex(u"«a\u001Db\u001F»"), (std::vector{Name(u"ab", 1, 4), Token(0, 5, 1)}));
    EXPECT_EQ(Codes(u"«a\tb\u000Fc\u0010d\u00A0e\u2003f»"), (std::vector<int32>{40, 40, 40, 40, 40, 40, 0}));
}

// The second block starts the lexer afresh but extends the same list. The content "and" takes
// positions 16 to 18, which puts "y" at 20.
TEST(Lexer, ABlockMayArriveInPieces) {
    LexDriver driver;
    ASSERT_EQ(driver.Feed(u"«put \"a b\" & x1»and«y»"), 0);
    EXPECT_EQ(driver.Elements(),
              (std::vector{Token(20, 1, 3), Text(u"a b", 5, 5), Token(58, 11, 1), Name(u"x1", 13, 2),
                           Token(0, 15, 1), Name(u"y", 20, 1), Token(0, 21, 1)}));
}

// The messages are numbered by the installed list. The suffix follows the range: " (10)" for a
// single unit, " (9)" for more. An unclosed string is reported from its opening quote up to the
// unit before the delimiter: 5 to 8, length 4, for the text "abc".
TEST(Lexer, ReportsEachErrorWithItsRangeAndMessage) {
    struct Case {
        std::u16string code;
        ErrorRange range;
        std::u16string message;
        // A token still being gathered at the error is not emitted: "a.b" leaves 0 elements, while
        // in "a #" the space has already finished the name, which leaves 1.
        size_t elementsBefore;
    };
    const Case cases[] = {
        {u"«3.5.1»", {4, 1}, u"1 (10)", 0},             // second point
        {u"«12ab»", {3, 1}, u"2 (10)", 0},              // letter after a number
        {u"«x 1_»", {4, 1}, u"2 (10)", 1},              // underscore after a number
        {u"«a.b»", {2, 1}, u"3 (10)", 0},               // point in a name
        {u"«put \"ab\u0007c\"»", {5, 3}, u"4 (9)", 1},  // separator in a string
        {u"«put \"»", {5, 1}, u"5 (10)", 1},            // string open at the delimiter
        {u"«put \"abc»", {5, 4}, u"5 (9)", 1},          //
        {u"«\u201Cabc\"\r", {1, 5}, u"5 (9)", 0},       // the straight quote does not close it
        {u"«a #»", {3, 1}, u"7 (10)", 1},               // number sign
        {u"«a \u00AB»", {3, 1}, u"7 (10)", 1},          // opening delimiter inside code
        {u"«\u201D»", {1, 1}, u"7 (10)", 0},            // closing curly quote outside a string
        {u"«a\nb»", {2, 1}, u"7 (10)", 1},              // forced line break
        {u"«\U0001F600»", {1, 1}, u"7 (10)", 0},        // each surrogate is invalid
    };
    for (const Case& c : cases) {
        LexDriver driver;
        EXPECT_EQ(driver.Feed(c.code), -1) << Show(c.code);
        EXPECT_EQ(driver.errors, std::vector{c.range}) << Show(c.code);
        EXPECT_EQ(driver.alerts.warnings, std::vector{c.message}) << Show(c.code);
        EXPECT_EQ(driver.Elements().size(), c.elementsBefore) << Show(c.code);
    }
}

TEST(Lexer, TheSuffixIsCutToTheMessageBuffer) {
    LexDriver driver;
    // Must come after the driver is made, since its constructor installs the usual list under the
    // same number.
    host::testing::InstallStringList(
        21012, {std::string(250, 'm'), "", "", "", "", "", "", "", " (several)", " (one)"});
    EXPECT_EQ(driver.Feed(u"«1.2.3»"), -1);
    // 250 units of message and the 6 of " (one)" make 256; the result keeps 255, so the closing
    // parenthesis is lost.
    EXPECT_EQ(driver.alerts.warnings, std::vector{std::u16string(250, u'm') + u" (one"});
}

// The range is empty and the message has no suffix. Its position is that of the unit being handled
// when memory ran out, not the token's start: for "abc" at 1 to 3 it is the space at 4.
TEST(Lexer, NoMemoryForATokenIsReportedAtTheCharacter) {
    struct Case {
        std::u16string code;
        ErrorRange range;
    };
    const Case cases[] = {
        {u"«  (»", {3, 0}},     // the token element
        {u"«abc »", {4, 0}},    // the name's symbol
        {u"«\"ab\"»", {4, 0}},  // the literal element
    };
    for (const Case& c : cases) {
        LexDriver driver;
        // Taking a whole block first makes the next token need fresh memory. Otherwise it could
        // fit into what is left of the block and the fault would not be met. The fault is set
        // afterwards so that it cannot hit this request.
        ASSERT_NE(memalloc(kArenaBlockSize), nullptr);  // the current block is full
        host::testing::FailAllocation(0);
        EXPECT_EQ(driver.Feed(c.code), -1) << Show(c.code);
        EXPECT_EQ(driver.errors, std::vector{c.range}) << Show(c.code);
        EXPECT_EQ(driver.alerts.warnings, std::vector<std::u16string>{u"6"}) << Show(c.code);
        EXPECT_TRUE(driver.Elements().empty()) << Show(c.code);
    }
}

// The limit lies between the two lengths: a name of 32766 units is accepted, one of 32767 is
// refused.
TEST(Lexer, ARefusedNameIsAnErrorAndEmitsNothing) {
    LexDriver driver;
    const std::u16string longest(32766, u'n');
    ASSERT_EQ(driver.Feed(u"«" + longest + u"»"), 0);
    EXPECT_EQ(driver.Elements().front().length, 32766);

    const std::u16string tooLong(32767, u'n');
    // Positions start again at 0 with this feed, so the long name begins at 3, after the
    // delimiter, "x" and the space.
    EXPECT_EQ(driver.Feed(u"«x " + tooLong + u"»"), -1);
    EXPECT_EQ(driver.errors, (std::vector<ErrorRange>{{3, 32767}}));
    EXPECT_EQ(driver.alerts.warnings, std::vector<std::u16string>{u"8 (9)"});
    // The list must end with "x": neither the refused name nor an end-of-block token follows it.
    EXPECT_EQ(driver.Elements().back().code, kTokenIdentifier);
    EXPECT_EQ(driver.Elements().back().text, u"x");
}
