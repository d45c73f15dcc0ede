// Prototypes run over delimited records into a story, the way the import runs them.

#include <gtest/gtest.h>

#include <algorithm>

#include "evaluation_fixture.h"
#include "language/interpreter.h"
#include "language/parse_context.h"
#include "run_driver.h"

namespace {

using RunTest = RunDriver;

// Prototype text: the code in guillemets, literal text as it stands.
std::u16string P(std::u16string_view code) { return Code(code); }

TEST_F(RunTest, RunsEachRecordIntoTheStory) {
    // The literal dash and the closing return belong to the prototype, so they go out once per
    // record: x,1 becomes x-1 and a return.
    EXPECT_EQ(Import(P(u"put a") + u"-" + P(u"put b") + u"\r", "x,1\ry,2\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"x-1\ry-2\r");
    EXPECT_EQ(agent.records, (std::vector<int32>{1, 2}));
    // Two calls deliver the records and the third finds the input at its end.
    EXPECT_EQ(recordCalls, 3);
    EXPECT_FALSE(placedMarks);
}

TEST_F(RunTest, RecordRangeHidesTheRecordsAroundIt) {
    // Seven records go in and 3 to 5 are in range. A neighbour outside the range reads as empty
    // although the input holds it: record 3 gives /3/4 without the 2 before it, and record 5 gives
    // 4/5/ without the 6 after it.
    options.firstRecord = 3;
    options.lastRecord = 5;
    EXPECT_EQ(Import(P(u"put previous a & \"/\" & a & \"/\" & next a & \"|\""), "1\r2\r3\r4\r5\r6\r7\r"), 0)
        << Warnings();
    EXPECT_EQ(Output(), u"/3/4|3/4/5|4/5/|");
    // Records before the range are read and reported; the call after the last stops unread.
    EXPECT_EQ(agent.records, (std::vector<int32>{1, 2, 3, 4, 5}));
    EXPECT_EQ(recordCalls, 6);
}

TEST_F(RunTest, OneRecordHasNeitherNeighbour) {
    EXPECT_EQ(Import(P(u"put \"<\" & previous a & a & next a & \">\""), "only\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"<only>");
    // One call takes the record and the second meets the end of the input. Both previous a and
    // next a then join in as empty text and raise no error.
    EXPECT_EQ(recordCalls, 2);
    // After the end of the input the position the agent is given may be -1.
    ASSERT_EQ(agent.positions.size(), 1u);
}

TEST_F(RunTest, HeaderRecordIsSkipped) {
    // With the merge file type the first record supplies no output. The columns still answer to a
    // and b by place, even though the header calls them name and city.
    EXPECT_EQ(Import(P(u"set filetype to merge") + P(u"put a & b"), "name,city\rAnn,Oslo\r"), 0)
        << Warnings();
    EXPECT_EQ(Output(), u"AnnOslo");
}

TEST_F(RunTest, AgentCancelStopsBeforeTheRecordRuns) {
    // The agent cancels at the third record, which therefore puts nothing; the text of the first
    // two stays in the story. A cancel is no failure, so the import still returns 0.
    agent.cancelAt = 3;
    EXPECT_EQ(Import(P(u"put a"), "1\r2\r3\r4\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"12");
}

TEST_F(RunTest, RunsWithoutAgent) {
    withAgent = false;
    // With nobody to answer, ask takes the text after with as its answer and leaves it in it.
    EXPECT_EQ(Import(P(u"ask \"q\" with \"d\"") + P(u"put it"), "1\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"d");
}

TEST_F(RunTest, ExitAndNextEndTheRecordOrTheRun) {
    // In record 2, exit ends the whole run before the full stop is put, so record 3 never runs: 1.
    // from the first record, then 2.
    EXPECT_EQ(
        Import(P(u"put a") + P(u"if a = 2 then") + P(u"exit") + P(u"end if") + P(u"put \".\""), "1\r2\r3\r"),
        0)
        << Warnings();
    EXPECT_EQ(Output(), u"1.2");
    // next ends just the current record. Record 2 loses its full stop, but record 3 runs in full,
    // which gives 1. then 2 then 3.
    EXPECT_EQ(
        Import(P(u"put a") + P(u"if a = 2 then") + P(u"next") + P(u"end if") + P(u"put \".\""), "1\r2\r3\r"),
        0)
        << Warnings();
    EXPECT_EQ(Output(), u"1.23.");
    // next repeat and exit repeat outside any repeat: next record and exit.
    EXPECT_EQ(Import(P(u"put a") + P(u"next repeat") + P(u"put \".\""), "1\r2\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"12");
    // Here exit repeat acts as exit, so the run stops after the 1 of the first record and 2 is not
    // put.
    EXPECT_EQ(Import(P(u"put a") + P(u"exit repeat"), "1\r2\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"1");
}

TEST_F(RunTest, FailingStatementFailsTheImport) {
    // The division fails while the record runs, not while the prototype is parsed. The import
    // reports kImportFailed and the story stays empty.
    EXPECT_EQ(Import(P(u"put a / 0"), "1\r2\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E41 #1!");
    EXPECT_EQ(Output(), u"");
}

TEST_F(RunTest, RepeatForms) {
    // P adds the outermost guillemets, so each string starts and ends inside code and closes and
    // reopens it between statements. Edge cases: a count from 3 to 1 makes no pass yet leaves cnt
    // at 3, an empty nn counts as 0 in nn + 1, and a plain next inside a repeat ends the record,
    // so the exclamation mark after the loop is not put.
    struct Case {
        std::u16string code;
        std::u16string output;
    } cases[] = {
        {u"repeat with cnt = 1 to 3\u00BB\u00AB put cnt\u00BB\u00AB end repeat", u"123"},
        {u"repeat with cnt = 3 to 1\u00BB\u00AB put cnt\u00BB\u00AB end repeat\u00BB\u00AB put \"[\" & cnt & "
         u"\"]\"",
         u"[3]"},
        {u"repeat with cnt = 3 down to 1\u00BB\u00AB put cnt\u00BB\u00AB end repeat", u"321"},
        {u"repeat for 0 times\u00BB\u00AB put \"x\"\u00BB\u00AB end repeat", u""},
        {u"repeat 2 times\u00BB\u00AB put \"x\"\u00BB\u00AB end repeat", u"xx"},
        {u"put \"\" into nn\u00BB\u00AB repeat until nn = \"xxx\"\u00BB\u00AB put nn & \"x\" into "
         u"nn\u00BB\u00AB end "
         u"repeat\u00BB\u00AB put nn",
         u"xxx"},
        {u"put \"\" into nn\u00BB\u00AB repeat while nn < 2\u00BB\u00AB put nn + 1 into nn\u00BB\u00AB put "
         u"nn\u00BB\u00AB end "
         u"repeat",
         u"12"},
        {u"repeat with cnt = 1 to 4\u00BB\u00AB if cnt = 2 then\u00BB\u00AB next repeat\u00BB\u00AB end "
         u"if\u00BB\u00AB put "
         u"cnt\u00BB\u00AB if cnt = 3 then\u00BB\u00AB exit repeat\u00BB\u00AB end if\u00BB\u00AB end "
         u"repeat\u00BB\u00AB put "
         u"\"!\"",
         u"13!"},
        {u"repeat with cnt = 1 to 3\u00BB\u00AB put cnt\u00BB\u00AB next\u00BB\u00AB end repeat\u00BB\u00AB "
         u"put \"!\"",
         u"1"},
        // The pass with the limit is the last, also at the edge of the 64-bit range.
        {u"repeat with cnt = 9223372036854775806 to 9223372036854775807\u00BB\u00AB put cnt & "
         u"\",\"\u00BB\u00AB end repeat",
         u"9223372036854775806,9223372036854775807,"},
        {u"repeat with cnt = -9223372036854775807 down to ((0 - 9223372036854775807) - 1)\u00BB\u00AB put "
         u"cnt & \",\"\u00BB\u00AB end "
         u"repeat",
         u"-9223372036854775807,-9223372036854775808,"},
        {u"repeat forever\u00BB\u00AB put \"f\"\u00BB\u00AB exit repeat\u00BB\u00AB end repeat", u"f"},
    };
    for (const Case& c : cases) {
        // The single record makes the prototype run once, so repeated output can come only from
        // the loop under test. Output holds the text of the latest import alone.
        EXPECT_EQ(Import(P(c.code), "1\r"), 0) << Utf8Of(c.code) << Warnings();
        EXPECT_EQ(Output(), c.output) << Utf8Of(c.code);
    }
}

TEST_F(RunTest, RepeatCounterIntoADataFieldFails) {
    // a names a column of the record, and a counter has to be a variable that the loop can write
    // to.
    EXPECT_EQ(Import(P(u"repeat with a = 1 to 2") + P(u"end repeat"), "1\r"), kImportFailed);
}

TEST_F(RunTest, IfOnABareFieldTestsEmptiness) {
    // The records hold 0, nothing and z. A bare field is judged by whether it has text, so 0
    // counts as true and just the empty record takes the else branch.
    EXPECT_EQ(
        Import(P(u"if a then") + P(u"put \"y\"") + P(u"else") + P(u"put \"n\"") + P(u"end if"), "0\r\rz\r"),
        0)
        << Warnings();
    EXPECT_EQ(Output(), u"yny");
    // Joining an empty string makes the condition an expression instead of a bare field. Its text
    // yes is then not accepted as a truth value, and the warning quotes it.
    EXPECT_EQ(Import(P(u"if a & \"\" then") + P(u"end if"), "yes\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E13(yes) #1!");
}

TEST_F(RunTest, PutInto) {
    // Characters count from 1 and both ends belong to the range, so 2 to 4 of abcdef is bcd. The
    // source is vv itself, so its old text must be read before the new value replaces it.
    EXPECT_EQ(
        Import(P(u"put \"abcdef\" into vv") + P(u"put char 2 to 4 of vv into vv") + P(u"put vv"), "1\r"), 0)
        << Warnings();
    EXPECT_EQ(Output(), u"bcd");
    // Data fields are read-only to put into; the warning names the field.
    EXPECT_EQ(Import(P(u"put \"x\" into a"), "1\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E46(a) #1!");
}

TEST_F(RunTest, EmptyPutOutputsNothingEvenMarked) {
    // The input is one record whose only field is empty. A marked put without text must leave no
    // mark behind, since there is nothing for it to cover.
    EXPECT_EQ(Import(P(u"put a marked \"H\"") + P(u"put \"\""), "\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"");
    EXPECT_FALSE(placedMarks);
}

TEST_F(RunTest, MarkedPutPlacesMarks) {
    EXPECT_EQ(Import(P(u"put a marked \"H\""), "head\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"head");
    EXPECT_TRUE(placedMarks);
}

TEST_F(RunTest, AskOnceKeepsTheAnswer) {
    // The agent would answer on each record, but once lets it be asked a single time. The answer
    // yes wins over the default no and is still in it for records 2 and 3.
    agent.answers = true;
    agent.answer = u"yes";
    EXPECT_EQ(Import(P(u"ask \"Go?\" once with \"no\"") + P(u"put it & a"), "1\r2\r3\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"yes1yes2yes3");
    EXPECT_EQ(agent.prompts, (std::vector<std::u16string>{u"Go?"}));
}

TEST_F(RunTest, DeclinedAskEndsTheRunQuietly) {
    agent.declineAsk = true;
    // The first record puts 1 before the question. Declining stops the run there, so neither the
    // exclamation mark nor record 2 follows, and the status is still 0.
    EXPECT_EQ(Import(P(u"put a") + P(u"ask \"Go?\"") + P(u"put \"!\""), "1\r2\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"1");
}

TEST_F(RunTest, ReadTakesTheNextRecord) {
    // read replaces the current record in the middle of a pass. Pass one puts 1, reads on and puts
    // 2; pass two starts at 3 and reads 4. Four records thus need two passes.
    EXPECT_EQ(Import(P(u"put a") + P(u"read") + P(u"put a & \"|\""), "1\r2\r3\r4\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"12|34|");
}

TEST_F(RunTest, StatementsOnlyForTheDeclarations) {
    // The field holds 1, so the branch would be taken; a fields statement nested in an if fails
    // the import all the same.
    EXPECT_EQ(Import(P(u"if a then") + P(u"fields x") + P(u"end if"), "1\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E5() #1!");
}

}  // namespace

namespace {

TEST_F(RunTest, PutModes) {
    // The field carries a bold tag around x. A bare put and unstyled copy the tags as literal
    // text, while the other three modes take them as formatting and leave only x.
    struct Case {
        const char16_t* code;
        std::u16string output;
    } cases[] = {
        {u"put a", u"<ct:Bold>x<ct:>"},          {u"put styled a", u"x"},
        {u"put unstyled a", u"<ct:Bold>x<ct:>"}, {u"put nonstyled a", u"x"},
        {u"put indesigntagged a", u"x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Import(Code(c.code), "<ct:Bold>x<ct:>\r"), 0) << Utf8Of(c.code) << Warnings();
        EXPECT_EQ(Output(), c.output) << Utf8Of(c.code);
    }
    // With styled output the default, a bare put reads the tags.
    options.defaultIsStyled = 1;
    EXPECT_EQ(Import(Code(u"put a"), "<ct:Bold>x<ct:>\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"x");
}

TEST_F(RunTest, TableRowsAreFilledForEachRecord) {
    // The prototype is a table, which plain text cannot express, so it is built by this hook
    // before parsing. Only the upper of the two rows has code. The hook stays set for the second
    // import below.
    beforeParse = [this] {
        builder.AddTextFrame(storyUID, {0, 0, 300, 300});
        const UID table = builder.AddTable(storyUID, 0, 2, 2);
        builder.SetCellText(table, 0, 0, Code(u"put a"));
        builder.SetCellText(table, 0, 1, Code(u"put b"));
    };
    EXPECT_EQ(Import(u"", "1,2\r3,4\r"), 0) << Warnings();
    // One table holds the rows of both records; text after a table starts a new one.
    std::u16string text = Output();
    EXPECT_EQ(std::count(text.begin(), text.end(), kTextChar_Table), 1) << Utf8Of(text);
    // The dash now follows the table in each record's output, so the rows of record 2 cannot join
    // the table of record 1, and two table characters are counted.
    EXPECT_EQ(Import(u"-", "1,2\r3,4\r"), 0) << Warnings();
    text = Output();
    EXPECT_EQ(std::count(text.begin(), text.end(), kTextChar_Table), 2) << Utf8Of(text);
}

}  // namespace
