// Statements: each keyword's grammar and its errors at the right range, one statement per code
// block, and the style fix-up around nested lists.

#include <string>

#include "docmodel/strand_agent.h"
#include "host/attributes.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/text_model.h"
#include "language/name_table.h"
#include "parse_fixture.h"

namespace {

using StatementTest = ParseFixture;

TEST_F(StatementTest, EachStatementHasItsShape) {
    // A story is parsed and its tree printed as text. The number after a colon is the node's
    // flags, and the cases show how they add up: marked gives 32 and hidden marked 96, so hidden
    // adds 64.
    struct Case {
        std::u16string story;
        std::string tree;
    };
    const Case cases[] = {
        {Code(u"ask \"Name?\" once with \"x\""), "[P C (ask \"Name?\" \"x\" #4)]"},
        {Code(u"ask a"), "[P C (ask a)]"},
        {Code(u"if a") + u"yes" + Code(u"else if b") + u"maybe" + Code(u"else") + u"no" + Code(u"endif"),
         "[P C (if a ['yes'] [(if b ['maybe'] ['no'])])]"},
        {Code(u"[a") + u"yes" + Code(u"|") + u"no" + Code(u"]"), "[P C (if a ['yes'] ['no'])]"},
        {Code(u"if a then") + u"x" + Code(u"end if"), "[P C (if a ['x'])]"},
        {Code(u"if a") + Code(u"fi"), "[P C (if a [])]"},
        {Code(u"repeat 3 times") + u"x" + Code(u"end repeat"), "[P C (repeat:32768 3 ['x'])]"},
        {Code(u"repeat 3") + u"x" + Code(u"end repeat"), "[P C (repeat:32768 3 ['x'])]"},
        {Code(u"repeat for 3 times") + Code(u"end repeat"), "[P C (repeat:32768 3 [])]"},
        {Code(u"repeat with i = 10 down to 1") + u"x" + Code(u"end repeat"),
         "[P C (repeat:786432 i 10 1 ['x'])]"},
        {Code(u"repeat with i = 1 to 3") + Code(u"end repeat"), "[P C (repeat:262144 i 1 3 [])]"},
        {Code(u"repeat") + u"x" + Code(u"end repeat"), "[P C (repeat:16384 ['x'])]"},
        {Code(u"repeat forever") + Code(u"exit repeat") + Code(u"end repeat"),
         "[P C (repeat:16384 [(exit:8192)])]"},
        {Code(u"repeat until a") + Code(u"next") + Code(u"end repeat"), "[P C (repeat:65536 a [(next)])]"},
        {Code(u"repeat while a > 1") + Code(u"next repeat") + Code(u"end repeat"),
         "[P C (repeat:131072 (> a 1) [(next:8192)])]"},
        {Code(u"put a"), "[P C (put a)]"},
        {Code(u"put styled a"), "[P C (put:1040 a)]"},
        {Code(u"put unstyled quoted a"), "[P C (put:1296 a)]"},
        {Code(u"put styled unquoted a"), "[P C (put:16 a)]"},
        {Code(u"put nonstyled a"), "[P C (put:528 a)]"},
        {Code(u"put xpresstagged a"), "[P C (put:3088 a)]"},
        {Code(u"put indesigntagged a"), "[P C (put:5136 a)]"},
        {Code(u"put styled xpresstagged a"), "[P C (put:3088 a)]"},
        {Code(u"put a hidden marked 2"), "[P C (put:96 a 2)]"},
        {Code(u"put hidden a marked 2"), "[P C (put:96 a 2)]"},
        {Code(u"put a marked \"k\" & b"), "[P C (put:32 a (& \"k\" b))]"},
        {Code(u"put a into b"), "[P C (put:128 a b)]"},
        {Code(u"set x to 1"), "[P C (set (property x) 1)]"},
        {Code(u"set the width of picture 2 to 5"), "[P C (set (property width picture 2) 5)]"},
        {Code(u"set width of this textframe to 5"), "[P C (set (property width textframe 1) 5)]"},
        {Code(u"fields a, , c"), "[P C fields [a <> c]]"},
        {Code(u"fields a,"), "[P C fields [a <>]]"},
        {Code(u"fields"), "[P C fields []]"},
        {Code(u"read"), "[P C (read)]"},
        {Code(u"open \"f.txt\""), "[P C (open \"f.txt\")]"},
        {Code(u"a & b"), "[P C (putexpr (& a b))]"},
        {Code(u"next a"), "[P C (putexpr next:a)]"},
        {Code(u"put a\u0007put b"), "[P C (put a) (put b)]"},
        {Code(u"-- only a comment"), "[P C]"},
    };
    // Counting down shows in the flags too: 786432 is the 262144 of a counted repeat plus 524288.
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.story));
        ASSERT_EQ(Parse(c.story), 0) << Printable(Warning());
        EXPECT_EQ(Tree(), c.tree);
        // A construct that parses must do so silently; a status of 0 along with a warning would be
        // wrong.
        EXPECT_TRUE(alerts.warnings.empty());
    }
}

TEST_F(StatementTest, VariablesOfIntoAndRepeatWithGrow) {
    // Two kinds of statement create variables here: the target of into and the counter of repeat
    // with.
    ASSERT_EQ(Parse(Code(u"put a into b") + Code(u"repeat with i = 1 to 2") + Code(u"end repeat")), 0);
    for (const char16_t* name : {u"b", u"i"}) {
        const Symbol* symbol = namelookup(reinterpret_cast<const UTF16TextChar*>(name), 1);
        ASSERT_NE(symbol, nullptr);
        // The text of a variable changes while records run, so its symbol must own a value buffer,
        // with room from the start, instead of pointing at text held elsewhere.
        EXPECT_TRUE(symbol->flags & kSymbolOwnsValue);
        EXPECT_GE(symbol->valueCapacity, 32);
    }
}

TEST_F(StatementTest, ErrorsSelectWhereTheStatementWentWrong) {
    // Positions count characters of the story with the opening guillemet at 0, and the end is
    // exclusive. In «put styled a marked 3» the word marked takes 14 to 19, which gives {14, 20}.
    struct Case {
        std::u16string story;
        std::u16string message;
        SelectedRange selected;
    };
    // The selection falls on the word or sign that could not be accepted. Where an operand is
    // missing, that is the closing guillemet: in «put a into» it stands at 11, hence {11, 12}.
    // When an if is closed by end repeat, the word end is selected, not the if.
    const Case cases[] = {
        {Code(u"put styled a marked 3"), u"21", {14, 20}},
        {Code(u"put styled a into b"), u"21", {14, 18}},
        {Code(u"put xpresstagged indesigntagged a"), u"21", {18, 32}},
        {Code(u"put a marked 3 into b"), u"<5>", {16, 20}},
        {Code(u"put hidden a"), u"<20>", {5, 11}},
        {Code(u"put a hidden"), u"<20>", {7, 13}},
        {Code(u"put a put b"), u"<5>", {7, 10}},
        {Code(u"put a into"), u"<9>", {11, 12}},
        {Code(u"set x 1"), u"<10>", {7, 8}},
        {Code(u"set of"), u"<9>", {5, 7}},
        {Code(u"set x of 3 to 1"), u"<9>", {10, 11}},
        {Code(u"fields a, 3"), u"<11>", {11, 12}},
        {Code(u"fields a b"), u"<5>", {10, 11}},
        {Code(u"if a b"), u"<6>", {6, 7}},
        // A block left open to the end shows the word that opened it.
        {Code(u"if a") + u"x", u"<7>", {1, 3}},
        {Code(u"if a") + Code(u"else") + u"x" + Code(u"end repeat"), u"<7>", {14, 17}},
        {Code(u"repeat with 3"), u"<9>", {13, 14}},
        {Code(u"repeat with i 1"), u"<32>", {15, 16}},
        {Code(u"repeat with i = 1 3"), u"<33>", {19, 20}},
        {Code(u"repeat ,"), u"<31>", {8, 9}},
        {Code(u"repeat 3 x"), u"<5>", {10, 11}},
        {Code(u"repeat 3") + u"x", u"<30>", {1, 7}},
        {Code(u"repeat 3") + Code(u"end"), u"<30>", {11, 14}},
        {Code(u"end if"), u"<4>", {1, 4}},
        {Code(u"then"), u"<4>", {1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.story));
        // Warnings pile up across parses, and the comparison below is with a list of exactly one
        // message.
        alerts.warnings.clear();
        EXPECT_EQ(Parse(c.story), -1);
        // Comparing the whole list also proves that one mistake gives one warning, with no further
        // ones from code after it.
        EXPECT_EQ(alerts.warnings, std::vector<std::u16string>{c.message});
        EXPECT_EQ(Selection(), c.selected);
    }
}

struct StyleFixTest : ParseFixture {
    // Gives start..start+count a point size.
    void Size(int32 start, int32 count, double size) {
        // The size is set through the real-number interface of a new attribute object, which then
        // goes into a list through its identity interface and is laid over the range as a
        // character override.
        InterfacePtr<ITextAttrRealNumber> attribute(static_cast<ITextAttrRealNumber*>(
            CreateObject(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
        attribute->Set(size);
        AttributeBossList list;
        list.ApplyAttribute(
            InterfacePtr<IPMUnknown>(attribute.get(), PMIID{IAttributeIdentity::kDefaultIID}).get());
        InterfacePtr<ITextModel> model(db, storyUID, UseDefaultIID());
        // A failing ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(ApplyTextOverrides(start, count, &list, model.get(), host::kCharAttrStrandBoss));
    }
};

TEST_F(StyleFixTest, TheElseListStartsWithTheFormattingThatEndsTheThenList) {
    // «if a»B«else»I«endif»x with B at 20 points, «else»I at 30 and the rest plain: the setchar of
    // «else» ends the then-list, so the else-list starts with its clone, and the text after the
    // construct gets the formatting that follows it.
    MakeStory(Code(u"if a") + u"B" + Code(u"else") + u"I" + Code(u"endif") + u"x");
    Size(6, 1, 20);
    Size(7, 7, 30);
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    // C30 stands twice: once as the change that ends the then-list and once as the clone that
    // opens the else-list. The else branch may run without the then branch, so it cannot rely on a
    // change made there.
    EXPECT_EQ(Tree(), "[P C (if a [C20 'B' C30] [C30 'I' C]) C 'x']");
}

TEST_F(StyleFixTest, TheLastChangesOfANestedListPassUpAndFollowTheStatement) {
    // «if a»«repeat 2»B«end repeat»«endif»x with B through «endif» at 20 points: the repeat ends
    // the then-list, so its last change passes up to the if and is cloned after it.
    MakeStory(Code(u"if a") + Code(u"repeat 2") + u"B" + Code(u"end repeat") + Code(u"endif") + u"x");
    // B stands at 16, after the six characters of «if a» and the ten of «repeat 2». Twenty
    // characters from there reach the end of «endif» at 35, so x at 36 is the first plain one.
    Size(16, 20, 20);
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    // Outside the if, C20 is the clone passed up through both levels, and the C after it is the
    // change that x itself brings.
    EXPECT_EQ(Tree(), "[P C (if a [(repeat:32768 2 [C20 'B'])]) C20 C 'x']");
}

TEST_F(StyleFixTest, ClonesOfTheLastChangesFollowARepeatInItsList) {
    MakeStory(Code(u"repeat 2") + u"B" + Code(u"end repeat") + u"x");
    // The range starts at B and covers the twelve characters 10 to 21, which ends just before the
    // guillemet that closes «end repeat».
    Size(10, 12, 20);
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    // A repeat may make no pass at all, so the formatting reached inside it is set again after it,
    // before the plain formatting of x.
    EXPECT_EQ(Tree(), "[P C (repeat:32768 2 [C20 'B']) C20 C 'x']");
}

TEST_F(StyleFixTest, NestedIfsDeeperThanTheBoundAreAnError) {
    // A depth of 100 must parse and 1001 must fail with a message instead of nesting further. The
    // bound tested is more than 1000 levels.
    for (const int32 depth : {100, 1001}) {
        // The text opens depth ifs in a row and then closes them, so each lies in the then-list of
        // the one before.
        std::u16string text;
        for (int32 i = 0; i < depth; ++i)
            text += Code(u"if a");
        for (int32 i = 0; i < depth; ++i)
            text += Code(u"endif");
        alerts.warnings.clear();
        EXPECT_EQ(Parse(text), depth > 1000 ? -1 : 0) << depth;
        EXPECT_EQ(Warning(), depth > 1000 ? u"<34>" : u"") << depth;
    }
}

}  // namespace
