// Expressions evaluated as a prototype's code gives them: names, literals, every operator,
// comparisons, chunks and the built-in functions that need neither files nor a layout.

#include <string>

#include "evaluation_fixture.h"
#include "foundation/alert_handler.h"
#include "language/evaluation.h"
#include "language/interpreter.h"
#include "language/parse_context.h"
#include "language/token_code.h"

namespace {

struct Case {
    std::u16string code;
    std::string result;
};

// Each case is parsed and evaluated afresh by Eval8, with the records as the test last set them. A
// failing case prints its code and does not stop the others.
void ExpectAll(EvaluationTest& test, std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(test.Eval8(c.code), c.result) << Utf8Of(c.code);
}

// Single letters name the fields in order and in either case: "B" is the second field, and "z",
// beyond the record's end, is empty. A name that means nothing evaluates to its own text, while
// recordnumber, length and it are empty when they stand alone.
TEST_F(EvaluationTest, NamesAndLiterals) {
    current = {u"first", u"second"};
    previous = {u"before"};
    next = {u"after"};
    ExpectAll(*this, {
                         {u"a", "first"},
                         {u"B", "second"},
                         {u"z", ""},
                         {u"previous a", "before"},
                         {u"next a", "after"},
                         {u"\"text\"", "text"},
                         {u"tab", "\t"},
                         {u"quote", "\""},
                         {u"true", "true"},
                         {u"nothingAtAll", "nothingAtAll"},
                         {u"clipboard", "clipboard"},
                         {u"recordnumber", ""},
                         {u"length", ""},
                         {u"it", ""},
                     });
}

// With declarations set, a field or variable is refused by name, even deep inside an expression
// and even when it has no value: b is E12 although the record has one field. Constants such as tab
// stay allowed.
TEST_F(EvaluationTest, DeclarationsCannotReadFieldsOrVariables) {
    current = {u"first"};
    EXPECT_EQ(Eval8(u"a", true), "error E12(a)");
    EXPECT_EQ(Eval8(u"\"x\" & (1 + b)", true), "error E12(b)");
    EXPECT_EQ(Eval8(u"it", true), "error E12(it)");
    EXPECT_EQ(Eval8(u"tab & \"x\"", true), "\tx");
}

// Arithmetic is on 64-bit integers. Division cuts towards zero and mod takes the sign of its left
// operand, so (-7) / 2 is -3 and (-7) mod 2 is -1. The brackets are needed because a minus takes
// in the arithmetic to its right.
TEST_F(EvaluationTest, IntegerArithmeticWrapsAndTruncates) {
    // Results that do not fit wrap around, while a literal that is too large is first held at the
    // maximum: 99999999999999999999 - 1 gives 9223372036854775806. The lowest value divided by -1
    // needs its own handling, because that division overflows and is undefined in C++; here it
    // gives the lowest value again, with remainder 0. An empty text counts as 0.
    ExpectAll(*this, {
                         {u"7 / 2", "3"},
                         {u"(-7) / 2", "-3"},
                         {u"(-7) mod 2", "-1"},
                         {u"7 mod (-2)", "1"},
                         {u"2 * 3 + 4", "14"},  // no precedence: 2 * (3 + 4)
                         {u"10 - 4 - 3", "9"},
                         {u"\"\" + 1", "1"},
                         {u"-5", "-5"},
                         {u"9223372036854775807 + 1", "-9223372036854775808"},
                         {u"9223372036854775807 * 2", "-2"},
                         {u"\"-9223372036854775808\" / (-1)", "-9223372036854775808"},
                         {u"\"-9223372036854775808\" mod (-1)", "0"},
                         {u"- \"-9223372036854775808\"", "-9223372036854775808"},
                         {u"99999999999999999999 - 1", "9223372036854775806"},
                         {u"5 / 0", "error E41"},
                         {u"5 mod 0", "error E41"},
                         {u"3.5 + 1", "error E16(3.5)"},
                         {u"1 + \"x\"", "error E21(x)"},
                     });
}

// When both sides are numbers they are compared as such, so 5 equals 5.0; otherwise as text, where
// a10 comes before a9 and "5x" is not 5. Equality ignores case and accents, but the order does not
// ignore case: "abc" equals "ABC" and yet is less than it. An empty text equals another empty text
// but not a space.
TEST_F(EvaluationTest, ComparisonsAreNumericOrCollated) {
    ExpectAll(*this, {
                         {u"10 < 9", "false"},
                         {u"a10 < a9", "true"},
                         {u"\"ABC\" = \"abc\"", "true"},
                         {u"\"resume\" = \"r\u00E9sum\u00E9\"", "true"},
                         {u"\"abc\" < \"ABC\"", "true"},
                         {u"\"ABC\" <> \"abc\"", "false"},
                         {u"5 = 5.0", "true"},
                         {u"5 = \"5x\"", "false"},
                         {u"\"\" = \"\"", "true"},
                         {u"\"\" = \" \"", "false"},
                         {u"\"\" < \"a\"", "true"},
                         {u"\"a\" > \"\"", "true"},
                         {u"\"\" >= \"\"", "true"},
                         {u"\"-1.5\" <= \"-1.25\"", "true"},
                         {u"\"b\" >= \"a\"", "true"},
                         {u"2 is 2", "true"},
                         {u"2 is not 3", "true"},
                     });
    current = {std::u16string(32768, u'x')};
    EXPECT_EQ(Eval8(u"a = \"x\""), "error E1(" + std::string(127, 'x') + "\\u8230)");
}

// The right side is not looked at when the left one decides: "false and" and "true or" accept an
// "x" that is otherwise error E13. The left side is always checked. Logicals are recognised in
// either case, and an empty text is neither a number nor a logical.
TEST_F(EvaluationTest, LogicalsAndTypes) {
    ExpectAll(*this, {
                         {u"not true", "false"},
                         {u"not \"FALSE\"", "true"},
                         {u"not \"maybe\"", "error E13(maybe)"},
                         {u"true and false", "false"},
                         {u"false and \"x\"", "false"},
                         {u"true and \"x\"", "error E13(x)"},
                         {u"true or \"x\"", "true"},
                         {u"false or \"x\"", "error E13(x)"},
                         {u"\"x\" or true", "error E13(x)"},
                         {u"1.5 is a number", "true"},
                         {u"\"-0.5\" is a number", "true"},
                         {u"\"1.5.2\" is a number", "false"},
                         {u"\"\" is a number", "false"},
                         {u"1.5 is an integer", "false"},
                         {u"\"-12\" is an integer", "true"},
                         {u"\"TRUE\" is a logical", "true"},
                         {u"\"\" is a logical", "false"},
                         {u"\"ELL\" is in \"hello\"", "true"},
                         {u"\"z\" is not in \"hello\"", "true"},
                         {u"\"hello\" contains \"LL\"", "true"},
                     });
}

// Chunks count from 1. One that lies past the end is empty, and a range that runs past it stops
// there, so item 2 to 9 of "a,b,c" is "b,c". Words keep the spaces between and after them, as "two
// three " shows. The && operator puts in its space even when both sides are empty.
TEST_F(EvaluationTest, ConcatenationAndChunks) {
    // The records hold the edge cases: a final CR that does not start a third line, spaces at both
    // ends and in a run, and a zero-width space (U+200B), which separates subfields.
    current = {u"x\ry\r", u"a,b,c", u"  one  two three ", u"p\u200Bq", u"r\u00E9sum\u00E9"};
    ExpectAll(*this, {
                         {u"\"a\" & \"b\"", "ab"},
                         {u"\"a\" && \"\"", "a "},
                         {u"\"\" && \"\"", " "},
                         {u"1 & 2 & 3", "123"},
                         {u"character 2 to 3 of e", "\\u233s"},
                         {u"char 9 of e", ""},
                         {u"character 2 of (10 + 5)", "5"},
                         {u"item 2 of b", "b"},
                         {u"item 2 to 9 of b", "b,c"},
                         {u"item 4 of b", ""},
                         {u"line 2 of a", "y"},
                         {u"line 3 of a", ""},
                         {u"word 2 of c", "two"},
                         {u"word 2 to 9 of c", "two three "},
                         {u"subfield 2 of d", "q"},
                         {u"character \"x\" of e", "error E21(x)"},
                     });
}

// The length function counts UTF-16 units, so an emoji is 2, while "the number of characters"
// counts it as 1. Positions from offset start at 1, and its third argument is where the search
// begins: "lo" in "hello" is found from 4 but not from 5. The search of offset ignores case; that
// of replace does not.
TEST_F(EvaluationTest, TextFunctions) {
    // numtochar gives an empty text for what is no usable character: 55296 is a surrogate, 64976
    // and 65535 are noncharacters and 1114112 is one past the last code point. With two positions,
    // replace takes both ends as included and holds them within the text: 0 to 1 replaces the
    // first character and 5 to 99 the last two of six. A start past the end of the text, or after
    // the second position, changes nothing.
    ExpectAll(*this, {
                         {u"length(\"\U0001F600\")", "2"},
                         {u"the number of characters in \"\U0001F600\"", "1"},
                         {u"the number of items in \"a,b,\"", "3"},
                         {u"the number of words in \"  \"", "0"},
                         {u"the number of words in \"one, two\"", "2"},
                         {u"the number of items in \"\"", "0"},
                         {u"offset(\"lo\", \"hello\")", "4"},
                         {u"offset(\"lo\", \"hello\", 4)", "4"},
                         {u"offset(\"lo\", \"hello\", 5)", "0"},
                         {u"OFFSET(\"L\", \"hello\")", "3"},
                         {u"offset(\"lo\", \"hello\", \"x\")", "error E21(x)"},
                         {u"trim(\"  a  \")", "a"},
                         {u"trim(\"xxayx\", \"xy\")", "a"},
                         {u"trim(\"   \")", ""},
                         {u"numtochar(9)", "\t"},
                         {u"numtochar(1)", ""},
                         {u"numtochar(55296)", ""},
                         {u"numtochar(65535)", ""},
                         {u"numtochar(64976)", ""},
                         {u"numtochar(1114112)", ""},
                         {u"numtochar(-1)", ""},
                         {u"length(numtochar(128512))", "2"},
                         {u"chartonum(\"\")", "0"},
                         {u"chartonum(\"Ab\")", "65"},
                         {u"chartonum(\"\U0001F600\")", "128512"},
                         {u"upcase(\"stra\u00DFe\")", "STRASSE"},
                         {u"downcase(\"\u00C0B\")", "\\u224b"},
                         {u"wordcase(\"hello WORLD\")", "Hello World"},
                         {u"format(1234.5, \"#,##0.00\")", "1,234.50"},
                         {u"fmt(\"-3\", \"0.0\")", "-3.0"},
                         {u"replace(\"aXbXc\", \"X\", \"-\")", "a-bXc"},
                         {u"replaceall(\"aXbXc\", \"X\", \"-\")", "a-b-c"},
                         {u"replace(\"aXbXc\", \"x\", \"-\")", "aXbXc"},
                         {u"replace(\"aXbXc\", \"\", \"-\")", "aXbXc"},
                         {u"replace(\"abcdef\", 2, 3, \"Z\")", "aZdef"},
                         {u"replace(\"abcdef\", 9, 12, \"Z\")", "abcdef"},
                         {u"replace(\"abcdef\", 0, 1, \"Z\")", "Zbcdef"},
                         {u"replace(\"abcdef\", 5, 99, \"\")", "abcd"},
                         {u"replace(\"abcdef\", 3, 2, \"Z\")", "abcdef"},
                     });
}

TEST_F(EvaluationTest, Dec2FracFollowsItsTable) {
    ExpectAll(*this, {
                         {u"dec2frac(\"2.50\")", "2 1/2"},
                         {u"dec2frac(\"3.00\")", "3"},
                         {u"dec2frac(\"0.00\")", "0"},
                         {u"dec2frac(\".75\")", "3/4"},
                         {u"dec2frac(\"-0.25\")", "-1/4"},
                         {u"dec2frac(\"-0.0\")", "-0"},
                         {u"dec2frac(\"1.07\")", "1 07/100"},
                         {u"dec2frac(\"1.333\")", "1 1/3"},
                         {u"dec2frac(\"2.5 in\")", "2 1/2 in"},
                         {u"dec2frac(\"5.x\")", "5x"},
                         {u"dec2frac(\"5.\")", "5"},
                         {u"dec2frac(\"12\")", "12"},
                         {u"dec2frac(\"0.875\")", "7/8"},
                     });
}

// The second argument of fieldvalue picks the record, 1 being the previous one, and 4 gives an
// empty text. The index is held to the 26 letters, so 0 and 27 are empty as well. fieldindex looks
// at the name and not the value: c gives 3 although this record has only two fields.
TEST_F(EvaluationTest, FieldsAndRecordNumbers) {
    current = {u"one", u"two"};
    previous = {u"zero"};
    ExpectAll(*this, {
                         {u"fieldvalue(2)", "two"},
                         {u"fieldvalue(1, 1)", "zero"},
                         {u"fieldvalue(1, 4)", ""},
                         {u"fieldvalue(0)", ""},
                         {u"fieldvalue(27)", ""},
                         {u"fieldindex(c)", "3"},
                         {u"fieldindex(\"B\")", "2"},
                         {u"fieldindex(\"nothing\")", "0"},
                     });
    // Prepared by hand so that one parse can be evaluated twice with different record numbers.
    ASSERT_EQ(Prepare(u"recordnumber(true) & \",\" & recordnumber(false)"), 0);
    run.GetInterpreter().recordNumber = 7;
    // With true the number counts from the first record of the run, 7 - 5 + 1 = 3; with false it
    // is the interpreter's own number, 7.
    run.GetRunState().firstRecord = 5;
    ExecValue value;
    ASSERT_EQ(execexprnode(Expression(), value, false), 0);
    EXPECT_EQ(value.View(), u"3,7");
    run.GetRunState().firstRecord = 0;  // counts from 1
    ASSERT_EQ(execexprnode(Expression(), value, false), 0);
    EXPECT_EQ(value.View(), u"7,7");
    EXPECT_EQ(Eval8(u"recordnumber(\"yes\")"), "error E13(yes)");
}

// E42 is a known function with the wrong number of arguments, and E38 a name that cannot be
// called, whether it is unknown or, like it, means something else. "the recordnumber" is a call
// without arguments and so fails, while the bare name is just empty.
TEST_F(EvaluationTest, CallsOfWhatIsNoFunctionOrWithTheWrongArguments) {
    ExpectAll(*this, {
                         {u"length(\"a\", \"b\")", "error E42(length)"},
                         {u"it(\"x\")", "error E38(it)"},
                         {u"wordcharacters(\"x\")", "error E38(wordcharacters)"},
                         {u"nothing(1)", "error E38(nothing)"},
                         {u"the recordnumber", "error E42(recordnumber)"},
                         {u"replace(\"a\", \"b\")", "error E42(replace)"},
                         {u"trim()", "error E42(trim)"},
                     });
}

// Each ß becomes two letters in upper case, so the result is twice as long as its source and has
// to grow while it is being written.
TEST_F(EvaluationTest, ResultsGrowBeyondTheirFirstSizeUntilTheValueCap) {
    current = {std::u16string(5000, u'\u00DF')};
    EXPECT_EQ(Eval(u"upcase(a)"), std::u16string(10000, u'S'));
    // One more than half the largest value, so doubling it exceeds the cap by one or two
    // characters. Concatenation reports this as E43 with the start of the text, the function as
    // E44 with its own name.
    current = {std::u16string(kLargestValue / 2 + 1, u'x')};
    EXPECT_EQ(Eval8(u"a & a"), "error E43(" + std::string(127, 'x') + "\\u8230)");
    EXPECT_EQ(Eval8(u"replaceall(a, \"x\", \"yy\")"), "error E44(replaceall)");
}

TEST_F(EvaluationTest, DeepExpressionsAndImpossibleNodes) {
    // Operators group to the right, so 900 of them nest 900 deep, which is still within the depth
    // the parser accepts.
    std::u16string sum = u"1";
    for (int32 n = 0; n < 900; ++n)
        sum += u" + 1";
    EXPECT_EQ(Eval8(sum), "901");

    // States that no parse makes: each posts the routine and counts as a warning.
    ASSERT_EQ(Prepare(u"2 * 3"), 0);
    // The tree is changed in place and never restored, so each step builds on the one before. The
    // steps go from the operator's code to the kind of its node, then to an operand and at last to
    // the expression itself; in another order an earlier check would hide a later one.
    ParseNode* expression = Expression();
    ExecValue value;
    expression->a->code = kTokenPower;
    EXPECT_EQ(execexprnode(expression, value, false), -1);
    expression->a->kind = kNodeStmtList;
    EXPECT_EQ(execexprnode(expression, value, false), -1);
    expression->b->code = kTokenComma;
    EXPECT_EQ(execexprnode(expression->b, value, false), -1);
    expression->kind = kNodeIf;
    EXPECT_EQ(execexprnode(expression, value, false), -1);
    EXPECT_EQ(execexprnode(nullptr, value, false), -1);
    // The numbers name the check that failed, in the order of the calls above; a null node ends in
    // the same one as a node of the wrong kind.
    EXPECT_EQ(alerts.internalErrors,
              (std::vector<std::u16string>{u"execexprnode 4", u"execexprnode 2", u"execexprnode 1",
                                           u"execexprnode 5", u"execexprnode 5"}));
    // Internal errors raise the warning count, though none of them is posted as a warning.
    EXPECT_EQ(GetWarningCount(), 5);
    EXPECT_TRUE(alerts.warnings.empty());
}

}  // namespace
