// Expressions: right grouping without precedence, the word forms rewritten onto operator and
// call nodes, temporaries, nesting bounds and the errors at their elements.

#include <string>

#include "foundation/u16_string.h"
#include "language/name_table.h"
#include "language/parse_context.h"
#include "parse_fixture.h"

namespace {

struct ExpressionTest : ParseFixture {
    // The expression of the code block «code» as the tree prints it; the warning when it fails.
    std::string Expression(const std::u16string& code) {
        if (Parse(Code(code)) != 0)
            return "error " + Printable(Warning());
        // The statements hang from the root as a list linked by next; those in front of the first
        // expression output are skipped.
        const ParseNode* statement = context.root->a;
        while (statement && statement->kind != kNodePutExprChars)
            statement = statement->next;
        return statement ? PrintNode(statement->a) : "no expression";
    }
};

// The tree is written with the operator first and its operands after it, so the brackets show the
// grouping: "(- 10 (- 4 3))" is 10 - (4 - 3).
struct TreeCase {
    std::u16string code;
    std::string tree;
};

// Arithmetic and concatenation form one level in which each operator takes in what is to its
// right, a leading minus included: -2 + 3 is -(2 + 3). Comparisons bind more loosely than that
// level, and "and" and "or" more loosely still, which is why "not a and b" negates a alone.
TEST_F(ExpressionTest, OperatorsGroupToTheRightWithoutPrecedence) {
    const TreeCase cases[] = {
        {u"10 - 4 - 3", "(- 10 (- 4 3))"},
        {u"2 * 3 + 4", "(* 2 (+ 3 4))"},
        {u"a mod b / c", "(mod a (/ b c))"},
        {u"(2 * 3) + 4", "(+ (* 2 3) 4)"},
        {u"-2 + 3", "(neg (+ 2 3))"},
        {u"not a + b", "(not (+ a b))"},
        {u"a & b && c", "(& a (&& b c))"},
        {u"a and b or c", "(and a (or b c))"},
        {u"not a and b", "(and (not a) b)"},
        {u"a + 1 < b", "(< (+ a 1) b)"},
        {u"a contains \"x\"", "(contains a \"x\")"},
        {u"a \u2264 b", "(<= a b)"},
        {u"a <> b", "(!= a b)"},
    };
    for (const TreeCase& c : cases)
        EXPECT_EQ(Expression(c.code), c.tree) << Printable(c.code);
}

TEST_F(ExpressionTest, WordFormsBecomeOperatorsAndCalls) {
    const TreeCase cases[] = {
        {u"a is b", "(= a b)"},
        {u"a is not b", "(!= a b)"},
        {u"a is in b", "(is in a b)"},
        {u"a is not in b", "(is not in a b)"},
        {u"x is a number", "(is a x 1)"},
        {u"x is an integer", "(is a x 0)"},
        {u"x is a logical", "(is a x 2)"},
        {u"the number of words in line 2 of a", "(funcall number 1 (line 2 2 a))"},
        {u"the number of chars in a", "(funcall number 0 a)"},
        {u"the number of lines in a", "(funcall number 3 a)"},
        {u"the number of items in a", "(funcall number 2 a)"},
        {u"character 2 to 4 of previous a", "(char 2 4 prev:a)"},
        {u"word 1 of next b", "(word 1 1 next:b)"},
        {u"sfld 2 of a", "(subfield 2 2 a)"},
        {u"item 1 to 2 of item 3 of a", "(item 1 2 (item 3 3 a))"},
        {u"upcase(a)", "(funcall upcase a)"},
        {u"f()", "(funcall f)"},
        {u"f(1, a & b, 3, 4)", "(funcall f 1 (& a b) 3 4)"},
        {u"the recordnumber", "(funcall recordnumber)"},
        {u"the length of a", "(funcall length a)"},
        {u"next a", "next:a"},
        {u"\"text\"", "\"text\""},
    };
    for (const TreeCase& c : cases)
        EXPECT_EQ(Expression(c.code), c.tree) << Printable(c.code);
}

TEST_F(ExpressionTest, ErrorsAreReportedAtTheirElement) {
    struct Case {
        std::u16string code;  // in a block that starts at position 1
        std::u16string message;
        SelectedRange selected;
    };
    // Position 0 is the mark that opens the block, and the end of a range is not included: in "a
    // div b" the word div is 3 to 6. When the code stops too soon the closing mark is selected, as
    // in "the" with 4 to 5. Comparisons do not chain, so the second one in "a < b = c" is the
    // error.
    const Case cases[] = {
        {u"f(1,2,3,4,5)", u"25", {11, 11}},
        {u"a div b", u"<5>", {3, 6}},
        {u"f(1 2)", u"<26>", {5, 6}},
        {u"(1 + 2", u"<23>", {7, 8}},
        {u"character 1 a", u"<13>", {13, 14}},
        {u"the number words", u"<13>", {12, 17}},
        {u"the number of bytes in a", u"<27>", {15, 20}},
        {u"the number of words a", u"<28>", {21, 22}},
        {u"the number of", u"<9>", {14, 15}},
        {u"the", u"<9>", {4, 5}},
        {u"x is a string", u"<29>", {8, 14}},
        {u"x is a", u"<9>", {7, 8}},
        {u"previous \"x\"", u"<15>", {10, 13}},
        {u"previous (", u"<14>", {10, 11}},
        {u"a + )", u"<14>", {5, 6}},
        {u"a < b = c", u"<5>", {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.code));
        // Messages and the tree of the case before are cleared, so that the checks below see
        // exactly one warning and a root that belongs to this parse.
        alerts.warnings.clear();
        parseFree(&context);
        EXPECT_EQ(Parse(Code(c.code)), -1);
        EXPECT_EQ(alerts.warnings, std::vector<std::u16string>{c.message});
        EXPECT_EQ(Selection(), c.selected);
        EXPECT_EQ(context.root, nullptr);
    }
}

TEST_F(ExpressionTest, TemporariesAreNumberedAgainInEveryStatement) {
    ASSERT_EQ(Parse(u"\u00ABput a & b & upcase(c)\u00BB\u00ABput a && b\u00BB"), 0);
    std::vector<std::u16string> names;
    for (const ParseNode* statement = context.root->a; statement; statement = statement->next) {
        if (statement->kind != kNodePut)
            continue;
        // Follows the right operands down from the outermost expression and stops at the first
        // node that is a plain operand, so the names come out from the outside in.
        for (const ParseNode* node = statement->a; node && node->kind == kNodeExpression; node = node->c) {
            names.emplace_back(
                reinterpret_cast<const char16_t*>(node->symbol->Name()),
                reinterpret_cast<const char16_t*>(node->symbol->Name()) + node->symbol->nameLength);
            // A temporary owns its buffer, which has room for at least 32 from the start, so
            // results can be written into it.
            EXPECT_TRUE(node->symbol->flags & kSymbolOwnsValue);
            EXPECT_GE(node->symbol->valueCapacity, 32);
        }
    }
    // The call takes temp 0 and the inner concatenation temp 1 before the outer one; the second
    // statement starts again at temp 0.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"temp 2", u"temp 1", u"temp 0", u"temp 0"}));
}

// Brackets, leading operators, calls and chunks each nest, and so does a plain chain such as 1 + 1
// + 1, because it groups to the right. 998 levels are accepted and 1000 are not; the far larger
// counts would use up the stack if the parser followed them down.
TEST_F(ExpressionTest, NestingDeeperThanTheBoundIsAnErrorNotACrash) {
    struct Case {
        std::u16string code;
        bool accepted;
    };
    const auto repeat = [](std::u16string_view piece, int count) {
        std::u16string text;
        for (int i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    // Several cases also lack their closing brackets, but the depth error must come first, so <34>
    // is expected and not the message for a missing bracket.
    const Case cases[] = {
        {repeat(u"(", 998) + u"1" + repeat(u")", 998), true},
        {repeat(u"(", 1000) + u"1" + repeat(u")", 1000), false},
        {repeat(u"(", 50000) + u"1", false},
        {repeat(u"- ", 998) + u"1", true},
        {repeat(u"not ", 20000) + u"1", false},
        {repeat(u"1 + ", 998) + u"1", true},
        {repeat(u"1 & ", 20000) + u"1", false},
        {repeat(u"a and ", 20000) + u"1", false},
        {repeat(u"f(", 5000) + u"1", false},
        {repeat(u"char 1 of ", 5000) + u"a", false},
    };
    for (const Case& c : cases) {
        // The trace gives the length, as the code itself runs to tens of thousands of characters.
        SCOPED_TRACE(c.code.size());
        alerts.warnings.clear();
        parseFree(&context);
        EXPECT_EQ(Parse(Code(c.code)), c.accepted ? 0 : -1);
        EXPECT_EQ(Warning(), c.accepted ? u"" : u"<34>");
    }
}

}  // namespace
