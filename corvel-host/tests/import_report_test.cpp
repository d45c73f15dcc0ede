/*
 * Checks the wording of import messages by calling the functions of host_program directly, without
 * running the program. Tables or single calls feed them counts, record numbers, character set
 * codes or offsets, and the text that comes back is compared. The codes are 0 for mac-roman, 1 for
 * windows-1252 and 2 for utf-8, with -1 for none, so a result of FittingCharacterSet has the form
 * DecodingLine takes as its last argument.
 */
#include "host_program/import_report.h"

#include <gtest/gtest.h>

namespace host_program {
namespace {

// A count of zero leaves its part out, and three zeros give no line at all. The characters get a
// line of their own; frames and cells share one, so 5, 3 and 1 make two lines, not three.
TEST(ImportReport, SaysWhatDoesNotFitInWords) {
    struct Case {
        int32_t characters, frames, cells;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0, 0, 0, {}},
        {1, 0, 0, {"story \"Target\" is overset: 1 character does not fit"}},
        {1234, 0, 0, {"story \"Target\" is overset: 1234 characters do not fit"}},
        {0, 1, 0, {"1 frame is overset"}},
        {0, 0, 2, {"2 table cells are overset"}},
        {5,
         3,
         1,
         {"story \"Target\" is overset: 5 characters do not fit", "3 frames and 1 table cell are overset"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OversetLines("Target", c.characters, c.frames, c.cells), c.lines)
            << c.characters << " " << c.frames << " " << c.cells;
}

// A single character is "in record 7", several are "the first in record 2", and record 0 drops the
// clause. With -1 as the fitting set, the line offers the two sets other than the one in use.
TEST(ImportReport, NamesTheFirstRecordAndTheSetThatFits) {
    struct Case {
        int32_t count, firstRecord, characterSet, fitting;
        std::string line;
    };
    const Case cases[] = {
        {3, 2, 2, 1,
         "3 characters of the data could not be decoded as utf-8 and were replaced, the first in record 2; "
         "the "
         "data reads without a fault as charset=windows-1252"},
        {1, 7, 1, 2,
         "1 character of the data could not be decoded as windows-1252 and was replaced, in record 7; the "
         "data "
         "reads without a fault as charset=utf-8"},
        // No set known to fit, no record known: the other sets are named.
        {3, 0, 2, -1,
         "3 characters of the data could not be decoded as utf-8 and were replaced; try charset=windows-1252 "
         "or "
         "charset=mac-roman"},
        {1, 0, 0, 0,
         "1 character of the data could not be decoded as mac-roman and was replaced; try charset=utf-8 or "
         "charset=windows-1252"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodingLine(c.count, c.firstRecord, c.characterSet, c.fitting), c.line) << c.line;
}

// Data a byte-order mark or a guess made UTF-16 or UTF-32 names that encoding, no charset= to
// try, and the guess.
TEST(ImportReport, NamesTheWideEncodingReadAndAGuess) {
    // The flag in reading is true where the encoding was guessed, which adds the clause on zero
    // bytes; false leaves it out.
    struct Case {
        int32_t count, firstRecord;
        WideReading reading;
        std::string line;
    };
    const Case cases[] = {
        {1,
         2,
         {"utf-16le", true},
         "1 character of the data could not be decoded as utf-16le and was replaced, in record 2; the data "
         "has no byte-order mark and was read as utf-16le for its zero bytes"},
        {2,
         0,
         {"utf-32be", false},
         "2 characters of the data could not be decoded as utf-32be and were replaced"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideDecodingLine(c.count, c.firstRecord, c.reading), c.line) << c.line;
}

// The second argument is the set already in use, which is not offered again. Mac-roman can decode
// 0xE9 too, so the first result also fixes that windows-1252 is preferred to it.
TEST(ImportReport, FindsTheCharacterSetThatReadsTheData) {
    // "café" in Windows-1252; in UTF-8; with 0x81, which Windows-1252 leaves undefined.
    EXPECT_EQ(FittingCharacterSet("caf\xE9\n", 2), 1);
    EXPECT_EQ(FittingCharacterSet("caf\xC3\xA9\n", 1), 2);
    EXPECT_EQ(FittingCharacterSet("caf\xE9\x81\n", 2), 0);
    // The same bytes as above, but now mac-roman is the set in use and no other set reads them.
    EXPECT_EQ(FittingCharacterSet("caf\xE9\x81\n", 0), -1);
}

TEST(ImportReport, CountsRecordsInWords) {
    EXPECT_EQ(RecordCount(0), "0 records");
    EXPECT_EQ(RecordCount(1), "1 record");
    EXPECT_EQ(RecordCount(50), "50 records");
}

TEST(ImportReport, PutsTheCodeAfterTheText) {
    EXPECT_EQ(MessageLine("The field \"x\" is unknown.", 0xA6700), "The field \"x\" is unknown. [0xA6700]");
}

// Offsets count UTF-16 units while the caret line counts characters: the emoji takes units 0 and 1
// but one column, so start 3 lands after two spaces. A tab is kept so that the caret lines up, and
// an empty or out-of-range selection still gets one caret, at the line's end.
TEST(ImportReport, PutsACaretUnderTheSelectedCharacters) {
    struct Case {
        std::u16string line;
        int32_t start, end;
        std::string under;
    };
    // What stands under the line after the margin of "  prototype line 3: ".
    const Case cases[] = {
        {u"\u00ABput (a\u00BB", 4, 7, "    ^^^"}, {u"\tx = y", 1, 2, "\t^"}, {u"end", 3, 3, "   ^"},
        {u"\U0001F600 oops", 3, 7, "  ^^^^"},     {u"far", 10, 20, "   ^"},
    };
    for (const Case& c : cases) {
        const auto lines = CaretLines(c.line, 3, c.start, c.end);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].substr(0, 19), "  prototype line 3:");
        EXPECT_EQ(lines[1], std::string(20, ' ') + c.under) << lines[0];
    }
}

}  // namespace
}  // namespace host_program
