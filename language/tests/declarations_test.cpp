// The declarations and the set statement: options written into the import's working copy,
// run-time settings, and the properties of pictures, text frames, tables, pages and spreads.

#include <gtest/gtest.h>

#include "evaluation_fixture.h"
#include "language/interpreter.h"
#include "language/parse_context.h"
#include "run_driver.h"

namespace {

using DeclarationsTest = RunDriver;

std::u16string P(std::u16string_view code) { return Code(code); }

// The data is empty, so the declarations must take effect without any record being read.
TEST_F(DeclarationsTest, OptionsGoIntoTheWorkingCopy) {
    EXPECT_EQ(Import(P(u"set viewfrequency to 25") + P(u"set autostart to true") +
                         P(u"set filequoting to false") + P(u"set picpos to 65539") +
                         P(u"set ignoremissingpictures to true") + P(u"set defaultisstyled to true") +
                         P(u"set defaultisxpresstagged to true") + P(u"set debugtree to true") +
                         P(u"set debugterse to false") + P(u"open \"data.txt\"") + P(u"set startrecord to 7"),
                     ""),
              0)
        << Warnings();
    const ImportOptions& o = runOptions.options;
    // Nothing sets the view mode directly: it follows from the view frequency of 25.
    EXPECT_EQ(o.viewMode, 2);
    EXPECT_EQ(o.viewFrequency, 25);
    EXPECT_EQ(o.autoStart, 1);
    // Turning quoting off is stored as a quote character of -1, where the default is 34.
    EXPECT_EQ(o.delimited.quote, -1);
    // 65539 is 65536 + 3, and the expected position is the 3 left in the low 16 bits.
    EXPECT_EQ(o.picturePosition, 3);
    EXPECT_EQ(o.ignoreMissingPictures, 1);
    EXPECT_EQ(o.defaultIsStyled, 1);
    EXPECT_EQ(o.defaultIsXPressTagged, 1);
    EXPECT_TRUE(runOptions.dumpParseTree);
    // The flag is the inverse of the setting: debugterse false asks for the full dump.
    EXPECT_TRUE(runOptions.dumpFull);
    EXPECT_EQ(runOptions.openFile, U16String(u"data.txt"));
    // The caller's options are left alone.
    EXPECT_EQ(options.viewMode, 1);
}

// One setting drives two options. -1 and 0 select modes 0 and 1 and leave the frequency at 10,
// while 25 selects mode 2 and becomes the frequency itself.
TEST_F(DeclarationsTest, ViewFrequencyChoosesTheMode) {
    struct Case {
        const char16_t* value;
        int16 mode;
        int32 frequency;
    } cases[] = {{u"-1", 0, 10}, {u"0", 1, 10}, {u"25", 2, 25}};
    for (const Case& c : cases) {
        EXPECT_EQ(Import(P(u"set viewfrequency to " + std::u16string(c.value)), ""), 0) << Warnings();
        EXPECT_EQ(runOptions.options.viewMode, c.mode) << Utf8Of(c.value);
        EXPECT_EQ(runOptions.options.viewFrequency, c.frequency) << Utf8Of(c.value);
    }
}

// Type names match whatever their case and may carry more text, as "TSV", "csv file" and
// "Tab-delimited" show. Works and merge differ from tab and comma in the header value alone.
TEST_F(DeclarationsTest, FileTypes) {
    struct Case {
        const char16_t* value;
        int32 header;
        int32 separator;
    } cases[] = {{u"tab", 0, 9},       {u"TSV", 0, 9},    {u"works", 1, 9},        {u"Comma", 0, 44},
                 {u"csv file", 0, 44}, {u"merge", 1, 44}, {u"Tab-delimited", 0, 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(Import(P(u"set filetype to \"" + std::u16string(c.value) + u"\""), ""), 0) << Warnings();
        const ZqDelimitedTextOptions& d = runOptions.options.delimited;
        // The header setting sits in the low 16 bits of flags, so the mask keeps higher bits out
        // of the comparison.
        EXPECT_EQ(d.flags & 0xFFFF, c.header) << Utf8Of(c.value);
        EXPECT_EQ(d.fieldSeparator, c.separator) << Utf8Of(c.value);
        // The type chooses the header and the field separator; the subfield separator, record
        // separator and quote stay the same for all the types listed.
        EXPECT_EQ(d.subfieldSeparator, 29);
        EXPECT_EQ(d.recordSeparator, 13);
        EXPECT_EQ(d.quote, 34);
    }
    // An unknown type says so, and the import ends before any record.
    EXPECT_EQ(Import(P(u"set filetype to \"dbase\"") + P(u"put a"), "1\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E67(dbase)");
    EXPECT_EQ(Output(), u"");
}

// Separators are given as decimal character codes in strings: 59 is a semicolon, 10 a line feed
// and 39 an apostrophe. The data is split by them into two records, whose second fields 2 and 4
// make up the output 24.
TEST_F(DeclarationsTest, Separators) {
    EXPECT_EQ(Import(P(u"set fldsep to \"59\"") + P(u"set subfldsep to \"\"") + P(u"set recsep to \"10\"") +
                         P(u"set fieldquote to \"39\"") + P(u"put b"),
                     "1;2\n3;4\n"),
              0)
        << Warnings();
    EXPECT_EQ(runOptions.options.delimited.fieldSeparator, 59);
    EXPECT_EQ(runOptions.options.delimited.subfieldSeparator, -1);
    EXPECT_EQ(runOptions.options.delimited.recordSeparator, 10);
    EXPECT_EQ(runOptions.options.delimited.quote, 39);
    EXPECT_EQ(Output(), u"24");
    // A code of 300 is refused with an error alert instead of a warning, and no record is
    // processed.
    EXPECT_EQ(Import(P(u"set fieldseparator to \"300\"") + P(u"put a"), "1\r"), kImportFailed);
    EXPECT_EQ(alerts.errors, (std::vector<std::u16string>{u"S21"}));
    EXPECT_EQ(recordCalls, 0);
}

// At the top level a declaration runs before there is a record, so naming the column a is an error
// in itself, whatever the data holds.
TEST_F(DeclarationsTest, DeclarationsCannotReadData) {
    EXPECT_EQ(Import(P(u"set debugtree to a"), "true\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E12(a)");
    // Inside a block it runs with the records, converted and without effect.
    EXPECT_EQ(Import(P(u"if true then") + P(u"set debugtree to a") + P(u"end if") + P(u"put a"), "true\r"), 0)
        << Warnings();
    EXPECT_FALSE(runOptions.dumpParseTree);
    EXPECT_EQ(Output(), u"true");
    // Within the block the value is still converted even though it has no effect, so text that is
    // neither true nor false stops the import.
    EXPECT_EQ(Import(P(u"if true then") + P(u"set debugtree to a") + P(u"end if"), "maybe\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E13(maybe) #1!");
}

// An empty place in the list skips its column: in "Ann,x,Oslo" name takes the first field, x stays
// unnamed and city takes the third.
TEST_F(DeclarationsTest, FieldsNameColumns) {
    EXPECT_EQ(Import(P(u"fields name, , city") + P(u"put name & \"/\" & city"), "Ann,x,Oslo\r"), 0)
        << Warnings();
    EXPECT_EQ(Output(), u"Ann/Oslo");
    // A single letter already refers to a column, as "put b" does, so it cannot be given as a
    // field name.
    EXPECT_EQ(Import(P(u"fields b"), ""), kImportFailed);
    EXPECT_EQ(Warnings(), "E6(b)");
    // A name that is already in use as a variable is refused too, with a code of its own.
    EXPECT_EQ(Import(P(u"put 1 into vv") + P(u"fields vv"), ""), kImportFailed);
    EXPECT_EQ(Warnings(), "E7(vv)");
}

TEST_F(DeclarationsTest, FieldsWidenTheRecords) {
    // Builds the statement "fields f1, f2, ..., f30", which names more columns than the 26 a
    // record has in the second import below.
    std::u16string names = u"fields f1";
    for (int n = 2; n <= 30; ++n)
        for (const char c : ", f" + std::to_string(n))
            names += static_cast<char16_t>(c);
    afterRun = [this] { EXPECT_EQ(run.GetInterpreter().records[kCurrentRecord]->GetFieldCount(), 30u); };
    EXPECT_EQ(Import(P(names) + P(u"put f30"),
                     "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,"
                     "28,29,thirty\r"),
              0)
        << Warnings();
    EXPECT_EQ(Output(), u"thirty");
    // The check must be replaced before the next import, or the old one would still expect 30
    // fields. Two names do not shrink the record below 26.
    afterRun = [this] { EXPECT_EQ(run.GetInterpreter().records[kCurrentRecord]->GetFieldCount(), 26u); };
    EXPECT_EQ(Import(P(u"fields f1, f2") + P(u"put f2"), "1,2\r"), 0) << Warnings();
}

// These settings live in the interpreter, so they are checked through what later statements put
// out or through afterRun, not through the import options.
TEST_F(DeclarationsTest, RunTimeSettings) {
    EXPECT_EQ(Import(P(u"set itemdelimiter to \";\"") + P(u"put item 2 of a"), "x;y;z\r"), 0) << Warnings();
    EXPECT_EQ(Output(), u"y");
    EXPECT_EQ(Import(P(u"set itemdelimiter to \"\"") + P(u"put item 2 of \"x;y,z\""), "x\r"), 0)
        << Warnings();
    EXPECT_EQ(Output(), u"z");
    // With a, b and c as the word characters, the x in "abxcb" separates two words, ab and cb.
    EXPECT_EQ(Import(P(u"set wordcharacters to \"[a-c]\"") + P(u"put word 2 of a"), "abxcb\r"), 0)
        << Warnings();
    EXPECT_EQ(Output(), u"cb");
    // A set left unclosed is accepted, while the reversed range z-a in the next import fails.
    EXPECT_EQ(Import(P(u"set worddelimiters to \"[a-\"") + P(u"put a"), "x\r"), 0) << Warnings();
    EXPECT_EQ(Import(P(u"set worddelimiters to \"[z-a]\"") + P(u"put a"), "x\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E68([z-a]) #1!");
    afterRun = [this] { EXPECT_EQ(run.GetInterpreter().pictureImportCrop, 3); };
    EXPECT_EQ(Import(P(u"set pictureimportcrop to 3"), "x\r"), 0) << Warnings();
    afterRun = [this] { EXPECT_EQ(run.GetInterpreter().pictureImportCrop, -1); };
    // A value that is not accepted gives -1 and raises no error, so the import still returns 0.
    EXPECT_EQ(Import(P(u"set pictureimportcrop to 9"), "x\r"), 0) << Warnings();
    // The stored list gains a leading comma, which puts an empty entry ahead of the folders given.
    afterRun = [this] { EXPECT_EQ(run.GetInterpreter().pictureFolders, U16String(u",/pics,/more")); };
    EXPECT_EQ(Import(P(u"set picturefolders to \"/pics,/more\""), "x\r"), 0) << Warnings();
}

// Each kind of mistake has its own code: E27 for an unknown property, E28 for an unknown kind of
// object, E25 for an object number that is not there, and E52 for a property that does not suit
// the object.
TEST_F(DeclarationsTest, UnknownNamesAndObjects) {
    EXPECT_EQ(Import(P(u"set colour to 1"), "x\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E27(colour) #1!");
    EXPECT_EQ(Import(P(u"set randomfonts to 1"), "x\r"), kImportFailed);
    // Unlike colour above, randomfonts is reported without the #1! suffix.
    EXPECT_EQ(Warnings(), "E27(randomfonts)");
    EXPECT_EQ(Import(P(u"set width of oval 1 to 3"), "x\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E28(oval) #1!");
    EXPECT_EQ(Import(P(u"set width of picture 2 to 3"), "x\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E25(2) #1!");
    EXPECT_EQ(Import(P(u"set fit of textframe 1 to 3"), "x\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E52(1) #1!");
    EXPECT_EQ(Import(P(u"set width of table 1 to 3"), "x\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E25(1) #1!");
}

// A master spread is added first, so the lookups fail because neither "Nothing" nor 5 matches it,
// not because the document has no masters.
TEST_F(DeclarationsTest, MasterOfThePage) {
    builder.AddMasterSpread(u"A", u"Master");
    EXPECT_EQ(Import(P(u"set master of page 1 to \"Nothing\""), "x\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E35(Nothing) #1!");
    EXPECT_EQ(Import(P(u"set master of page 1 to 5"), "x\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E35(5) #1!");
    EXPECT_EQ(Import(P(u"set colour of spread 1 to 1"), "x\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E27(colour) #1!");
}

}  // namespace
