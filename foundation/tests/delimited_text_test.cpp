/*
 * Reads delimited text from byte strings through the chain agent, text stream, delimited stream
 * and record, and compares fields, status and position after each read. DelimitedInput owns that
 * chain for one input; a ZqDelimitedRecord is filled again by successive reads and is either
 * growable or fixed in its field count. Small tables cover separator specifications, quoting and
 * replacements, while other tests cover headers, failed allocations and bad streams. The last test
 * runs the same inputs through the block path and the character path and requires equal results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chunked_agent.h"
#include "foundation/delimited_record.h"
#include "host/testing/faults.h"
#include "host/testing/utf8.h"

namespace {

using Fields = std::vector<std::u16string>;

using host::testing::PrintUTF8;

// Delimited text over the bytes, read through a text stream of the given encoding.
class DelimitedInput {
public:
    explicit DelimitedInput(const std::string& bytes, ZqDelimitedTextOptions options = {}, int64 chunk = 512,
                            ZqTextEncoding encoding = kZqEncodingUTF8, int32 lineEndMode = 1)
        : fAgent(bytes, chunk, encoding),
          fStream(std::make_unique<ZqTextStream>(&fAgent, encoding, lineEndMode), options) {}

    ZqDelimitedTextStream& Stream() { return fStream; }

    // Every record up to the end of input.
    std::vector<Fields> ReadAll() {
        std::vector<Fields> records;
        ZqDelimitedRecord record;
        // The loop ends on the first status other than a read record, so a failure or surplus
        // fields would also end it; the check below tells those from a true end of input.
        while (record.Read(fStream).GetStatus() == kDelimitedRecordRead)
            records.push_back(FieldsOf(record));
        EXPECT_EQ(record.GetStatus(), kDelimitedEndOfInput);
        return records;
    }

    // Copies the units out, so the result stays valid when the record is read into again.
    static Fields FieldsOf(const ZqDelimitedRecord& record) {
        Fields fields;
        for (uint32 i = 0; i < record.GetFieldCount(); ++i)
            fields.emplace_back(record.GetField(i).begin(), record.GetField(i).end());
        return fields;
    }

private:
    // Has to stay declared before fStream: the text stream is given this member's address, so the
    // agent must be built first and destroyed last.
    ChunkedAgent fAgent;
    ZqDelimitedTextStream fStream;
};

ZqDelimitedTextOptions WithFlags(int32 flags) {
    ZqDelimitedTextOptions options;
    options.flags = flags;
    return options;
}

}  // namespace

TEST(ParseSeparatorSpec, ReadsCharactersAndCodes) {
    struct Case {
        std::u16string text;
        int32 expected;
    };
    // The text counts up to its first space. One character stands for itself, even a digit, so "9"
    // gives 57 but "09" gives 9. Two or more digits are a code up to 255, above which the result
    // is -3, also for numbers too long for an int32. Other longer words give -2, and nothing
    // before the space gives -1. A surrogate pair counts as one character, and a lone surrogate
    // gives 0.
    const Case cases[] = {
        {u"9", '9'},
        {u"09", 9},
        {u"9 and more", '9'},
        {u"300", -3},
        {u"tab", -2},
        {u" 9", -1},
        {u"", -1},
        {u";", ';'},
        {u"255", 255},
        {u"256", -3},
        {u"99999999999", -3},
        {u"1x", -2},
        {u"\U0001F600", 0x1F600},
        {std::u16string(1, u'\xD800'), 0},
        {u"\u00A7", 0xA7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSeparatorSpec(c.text.data(), static_cast<int32>(c.text.size())), c.expected)
            << PrintUTF8(c.text);
    // A null text is treated as empty whatever length comes with it.
    EXPECT_EQ(ParseSeparatorSpec(nullptr, 3), -1);
}

TEST(ZqDelimitedTextOptions, DefaultsAreTheCommaSeparatedOnes) {
    ZqDelimitedTextOptions options;
    // Changed first, so that the check proves SetDefaults restores a field and doesn't merely find
    // the constructor's values.
    options.fieldSeparator = '\t';
    options.SetDefaults();
    // 29 is 0x1D, the byte that separates sub-fields in the cases below.
    const int32 expected[] = {0, ',', 29, '\r', '"', '\r', -1, '\n', 0};
    const int32 actual[] = {options.flags,           options.fieldSeparator, options.subfieldSeparator,
                            options.recordSeparator, options.quote,          options.crReplacement,
                            options.lfReplacement,   options.vtReplacement,  options.characterSet};
    EXPECT_EQ(std::vector<int32>(std::begin(actual), std::end(actual)),
              std::vector<int32>(std::begin(expected), std::end(expected)));
    // Nine values of four bytes each make 36, which leaves no room for padding or a further field.
    EXPECT_EQ(sizeof(ZqDelimitedTextOptions), 36u);
}

TEST(DelimitedText, QuotingAndSubfieldRules) {
    struct Case {
        const char* name;
        std::string line;
        int32 flags;
        Fields expected;
    };
    // A quote opens quoting only as the first character of a field or sub-field, and closes it
    // only before a separator or the end. In "ab"c,d" the middle quote is followed by c, so it
    // stays as text and the comma after it doesn't split. Flag 0x10000 keeps both quotes of a
    // pair: in "a""b"",c" the second pair is content, so the comma behind it is too. A sub-field
    // separator doesn't start a new field but becomes U+200B. Of the control characters tried, BEL
    // and tab survive, while 0x01, 0x1F and 0x7F are dropped, as are the noncharacters U+FDD0,
    // U+FFFE and U+1FFFF.
    const Case cases[] = {
        {"quoted field", "a,\"bc\",d", 0, {u"a", u"bc", u"d"}},
        {"separator inside quotes", "a,\"b,c\",d", 0, {u"a", u"b,c", u"d"}},
        {"doubled quotes", "\"say \"\"hi\"\"\"", 0, {u"say \"hi\""}},
        {"doubled quotes kept", "\"say \"\"hi\"\"\"", 0x10000, {u"say \"\"hi\"\""}},
        {"doubled quotes kept to the record end", "\"a\"\"b\"\",c\"\rz", 0x10000, {u"a\"\"b\"\",c"}},
        {"sub-fields", "x\x1Dy", 0, {u"x\u200By"}},
        {"quoted sub-fields", "\"a\"\x1D\"b\"", 0, {u"a\u200Bb"}},
        {"trailing sub-field separator", "x\x1D,y", 0, {u"x\u200B", u"y"}},
        {"lone quote inside quotes", "\"ab\"c,d\",e", 0, {u"ab\"c,d", u"e"}},
        {"quote after the first character", "a\"b,c", 0, {u"a\"b", u"c"}},
        {"CR inside quotes", "\"a\rb\"", 0, {u"a\rb"}},
        {"LF inside quotes arrives as CR", "\"a\nb\"", 0, {u"a\rb"}},
        {"VT becomes LF",
         "a\x0B"
         "b,\"c\x0B\"",
         0,
         {u"a\nb", u"c\n"}},
        {"controls", "a\x07\x09\x01\x7F\x1F b", 0, {u"a\a\t b"}},
        {"controls inside quotes", "\"a\x07\x01\x09\"", 0, {u"a\a\t"}},
        {"noncharacters", "a\xEF\xB7\x90\xEF\xBF\xBE\xF0\x9F\xBF\xBF\xF0\x9F\x98\x80", 0, {u"a\U0001F600"}},
        {"empty fields", ",,", 0, {u"", u"", u""}},
        {"quote then end of input", "\"abc\"", 0, {u"abc"}},
        {"unterminated quote", "\"abc", 0, {u"abc"}},
        {"quote ends the record", "\"a\"\rb", 0, {u"a"}},
    };
    for (const auto& c : cases) {
        // With chunks of one byte the decision about a quote, which depends on the character after
        // it, has to work across refills.
        for (int64 chunk : {1, 512}) {
            DelimitedInput input(c.line, WithFlags(c.flags), chunk);
            ZqDelimitedRecord record;
            record.Read(input.Stream());
            EXPECT_EQ(record.GetStatus(), kDelimitedRecordRead) << c.name;
            EXPECT_EQ(DelimitedInput::FieldsOf(record), c.expected) << c.name << ", chunk " << chunk;
        }
    }
}

TEST(DelimitedText, SeparatorAndReplacementOptions) {
    ZqDelimitedTextOptions options;
    options.fieldSeparator = '\t';
    options.recordSeparator = ';';
    // Both 0 and -1 make the character vanish: the CR and the VT below leave no trace, and c, d
    // and e join into one field.
    options.crReplacement = 0;
    options.vtReplacement = -1;
    EXPECT_EQ(DelimitedInput("a\tb;c\rd\x0B"
                             "e;",
                             options)
                  .ReadAll(),
              (std::vector<Fields>{{u"a", u"b"}, {u"cde"}}));

    // With LF as the record separator and line ends kept, a CR also ends the record, and an LF
    // inside quotes takes its replacement.
    options.SetDefaults();
    options.recordSeparator = '\n';
    options.lfReplacement = '|';
    EXPECT_EQ(DelimitedInput("a\rb\n\"c\nd\"", options, 512, kZqEncodingUTF8, 0).ReadAll(),
              (std::vector<Fields>{{u"a"}, {u"b"}, {u"c|d"}}));

    // The default CR separator with folded line ends reads every line-end style.
    EXPECT_EQ(DelimitedInput("a\r\nb\nc\rd").ReadAll(),
              (std::vector<Fields>{{u"a"}, {u"b"}, {u"c"}, {u"d"}}));
}

TEST(DelimitedText, RecordsUpToTheEndOfInput) {
    DelimitedInput input("a,b\r\rc");
    ZqDelimitedRecord record;
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedRecordRead);
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u"a", u"b"}));
    // "a,b" and its CR take bytes 0 to 3, so the next record begins at byte 4.
    EXPECT_EQ(record.GetPosition(), 4);
    // An empty line is one empty field.
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedRecordRead);
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u""}));
    EXPECT_EQ(record.GetPosition(), 5);
    // The last record needs no separator; the position after it is -1.
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedRecordRead);
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u"c"}));
    EXPECT_EQ(record.GetPosition(), -1);
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedEndOfInput);
    EXPECT_EQ(record.GetFieldCount(), 0u);
    // Reading on at the end is allowed and gives the same answer again.
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedEndOfInput);

    // A trailing record separator leaves nothing more.
    EXPECT_EQ(DelimitedInput("x\r").ReadAll(), (std::vector<Fields>{{u"x"}}));
    // Empty input holds no record at all, unlike an empty line, which holds one empty field.
    EXPECT_EQ(DelimitedInput("").ReadAll(), (std::vector<Fields>{}));
}

TEST(DelimitedText, FixedRecordsKeepTheirFieldCount) {
    DelimitedInput input("1,2,3,4,5\ra,b\rx,y,z");
    // A count given here fixes the record at three fields. The surplus 4 and 5 are read past, so
    // the next read starts at "a". The short record gets an empty third field instead of the "3"
    // left from before, and at the end of input the three fields remain but are emptied.
    ZqDelimitedRecord record(3);
    EXPECT_FALSE(record.IsGrowable());
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedTooManyFields);
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u"1", u"2", u"3"}));
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedRecordRead);
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u"a", u"b", u""}));
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedRecordRead);
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u"x", u"y", u"z"}));
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedEndOfInput);
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u"", u"", u""}));
}

TEST(DelimitedText, FieldCountAndClearing) {
    ZqDelimitedRecord record;
    EXPECT_TRUE(record.IsGrowable());
    // Setting a count turns a growable record into a fixed one. The fill value goes only to fields
    // that are added.
    ASSERT_TRUE(record.SetFieldCount(2, U16String(u"-")));
    EXPECT_FALSE(record.IsGrowable());
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u"-", u"-"}));
    ASSERT_TRUE(record.SetFieldCount(40, U16String(u"+")));
    EXPECT_EQ(record.GetField(39), U16String(u"+"));
    // Shrinking keeps the first field, which still holds the "-" of the first call; the "+" went
    // to fields 2 to 40.
    ASSERT_TRUE(record.SetFieldCount(1, U16String()));
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u"-"}));
    record.ClearFields();
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u""}));
    // Makes the next allocation fail. 100 is more than the 40 fields reached so far, so growing
    // needs memory, and a failed growth must leave the count at 1.
    host::testing::FailAllocation(0);
    EXPECT_FALSE(record.SetFieldCount(100, U16String()));
    EXPECT_EQ(record.GetFieldCount(), 1u);

    ZqDelimitedRecord growable;
    DelimitedInput input("a,b");
    growable.Read(input.Stream());
    // Clearing a growable record removes its fields, whereas the fixed one above kept its single
    // field and emptied it.
    growable.ClearFields();
    EXPECT_EQ(growable.GetFieldCount(), 0u);
}

TEST(DelimitedText, HeaderIsSkippedOnce) {
    DelimitedInput input("name,age\rAnn,3\rBob,4", WithFlags(1));
    EXPECT_EQ(input.ReadAll(), (std::vector<Fields>{{u"Ann", u"3"}, {u"Bob", u"4"}}));
    // Skipping the header clears the flag in the stream's own options, and that is why it happens
    // once per stream and not once per read.
    EXPECT_FALSE(input.Stream().GetOptions().SkipsHeader());

    ZqDelimitedRecord record;
    // 0x10001 joins the header flag 1 with 0x10000 for kept doubled quotes; only the 1 may be gone
    // afterwards. A header with nothing behind it is skipped straight into the end of input.
    DelimitedInput onlyHeader("name,age", WithFlags(0x10001));
    EXPECT_EQ(record.Read(onlyHeader.Stream()).GetStatus(), kDelimitedEndOfInput);
    EXPECT_EQ(onlyHeader.Stream().GetOptions().flags, 0x10000);
}

TEST(DelimitedText, GrownRecordReadsWithoutAllocating) {
    // The first record is the largest, three fields of eight characters. The later ones have no
    // more fields and none longer, so the storage it left must be enough for them.
    DelimitedInput input("aaaaaaaa,bbbbbbbb,cccccccc\rdddd,eeeeeeee,ff\rg");
    ZqDelimitedRecord record;
    record.Read(input.Stream());
    host::testing::FailAllocation(0);
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedRecordRead);
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u"dddd", u"eeeeeeee", u"ff"}));
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedRecordRead);
    // If the reads passed, nothing used up the armed failure, so it is withdrawn here before it
    // can hit a later allocation.
    host::testing::ClearAllocationFailure();
}

TEST(DelimitedText, OutOfMemoryWhileGrowing) {
    DelimitedInput input("a,b\rc");
    ZqDelimitedRecord record;
    // The failure strikes when the empty record first needs room for a field.
    host::testing::FailAllocation(0);
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedOutOfMemory);
    EXPECT_EQ(record.GetFieldCount(), 0u);
    // The record's fields were read and dropped: the next read starts at the next record.
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedRecordRead);
    EXPECT_EQ(DelimitedInput::FieldsOf(record), (Fields{u"c"}));
}

TEST(DelimitedText, BadAndFailedStreams) {
    ZqDelimitedRecord record;
    // A missing text stream and a text stream without an agent are both reported as bad before
    // anything is read, and the position is then -1.
    ZqDelimitedTextStream missingText(nullptr, ZqDelimitedTextOptions{});
    EXPECT_EQ(record.Read(missingText).GetStatus(), kDelimitedStreamBad);
    ZqDelimitedTextStream noAgent(std::make_unique<ZqTextStream>(nullptr, 1), ZqDelimitedTextOptions{});
    EXPECT_EQ(record.Read(noAgent).GetStatus(), kDelimitedStreamBad);
    EXPECT_EQ(record.GetPosition(), -1);

    DelimitedInput input("a,b");
    // Here the agent exists and only an operation on it failed, which is reported as failed and
    // not as bad.
    input.Stream().GetTextStream()->Seek(-5, ZqStreamAgent::kFromStart);  // fails: state 2 only
    EXPECT_EQ(record.Read(input.Stream()).GetStatus(), kDelimitedStreamFailed);
}

namespace {

// Everything a read of every record shows: each record's status, fields and position, and the
// replacements counted at the end.
struct Reading {
    // The three vectors grow together: index i in each belongs to read i, and the last entries
    // belong to the read that ended the loop.
    std::vector<DelimitedReadStatus> statuses;
    std::vector<Fields> records;
    std::vector<int64> positions;
    int32 replacements = 0;

    // Being defaulted, the comparison takes in a member added later without further change.
    bool operator==(const Reading&) const = default;
};

Reading ReadEveryRecord(const std::string& bytes, const ZqDelimitedTextOptions& options, int64 chunk,
                        ZqTextEncoding encoding, int32 lineEndMode, bool blocks, uint32 fixedCount = 0) {
    DelimitedInput input(bytes, options, chunk, encoding, lineEndMode);
    // Set before the first read, so the whole input goes through one path.
    input.Stream().SetReadsInBlocks(blocks);
    Reading reading;
    // A count of 0 makes the record growable.
    ZqDelimitedRecord record(fixedCount);
    for (;;) {
        const DelimitedReadStatus status = record.Read(input.Stream()).GetStatus();
        // Recorded before the test for the end, so the final status, its fields and its position
        // are compared as well.
        reading.statuses.push_back(status);
        reading.records.push_back(DelimitedInput::FieldsOf(record));
        reading.positions.push_back(record.GetPosition());
        // Surplus fields don't end the input, since the next read starts at the next record; only
        // other statuses stop the loop.
        if (status != kDelimitedRecordRead && status != kDelimitedTooManyFields)
            break;
    }
    reading.replacements = input.Stream().GetTextStream()->GetReplacementCount();
    return reading;
}

// Option sets that move the stops around: the defaults, tabs and LF records with kept line
// ends, a printable record separator and sub-field separator with kept doubled quotes, a quote
// that is also the field separator, no quote at all, and separators outside ASCII.
std::vector<ZqDelimitedTextOptions> OptionSets() {
    // The first set is left at the defaults.
    std::vector<ZqDelimitedTextOptions> sets(6);
    sets[1].fieldSeparator = '\t';
    sets[1].recordSeparator = '\n';
    sets[1].lfReplacement = '|';
    sets[2].recordSeparator = ';';
    sets[2].subfieldSeparator = '/';
    sets[2].quote = '\'';
    sets[2].flags = 0x10000;
    sets[3].quote = ',';
    sets[4].quote = kZqNoQuote;
    sets[4].crReplacement = 0;
    // In Windows-1252 these two characters are single bytes, as in the last input of the test
    // below; in UTF-8 each takes two bytes.
    sets[5].fieldSeparator = 0xE9;
    sets[5].quote = 0xAB;
    return sets;
}

}  // namespace

// Taking fields from blocks of buffered bytes reads exactly what reading a character at a time
// does: fields that cross a block or the buffer's end, quotes and CR LF cut by the buffer's end,
// empty fields, a last line without an end, in every chunk size and option set, into growable
// records and fixed ones.
TEST(DelimitedText, BlocksReadWhatCharactersRead) {
    // 70 characters are more than the 64 bytes of a block, so such a field can't end in the block
    // it starts in.
    const std::string longField(70, 'x');
    const std::vector<std::string> inputs = {
        "a,b,c\r\nd,e,f",
        longField + "," + longField + "\r\n\"" + longField + "\",\"q" + longField + "\"\"\"\r\n",
        std::string(63, 'a') + "\",b\r\n" + std::string(62, 'c') + ",\"d\"\"\r\ne\"",
        ",,\r\n,\r\n\r\n\"\",\"\"\"\",\"a\"b,c\"\r\n\"end",
        "caf\xC3\xA9,\"na\xC3\xAFve\",\xE2\x82\xAC\r\n\xC3,\"\x80\"\t\x07\x01\x7F\x0B,\"\x0B\r\"\r",
        "a\x1D"
        "b\x1D\"c\"\x1D,d\";e/f;'g''h';'i'j';\r\n\"\r\n\"\n\r\r\n",
        "\xEF\xBB\xBF"
        "a,b\r\n\xAB\xE9x\xAB\xAB\xE9y\xE9\r",
    };
    // A fixed seed gives the same text in every run, so a mismatch can be reproduced.
    uint32 state = 99;
    std::string random;
    for (int32 i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        static const char kAlphabet[] = "abcdefgh ,;\"'/\t\r\n\x1D\x0B\x07\xC3\xA9\xE2\x82\xAC\xAB\xE9";
        // The upper bits are used because the low bits of such a generator repeat after a few
        // steps. One is taken off the size to leave out the terminating NUL.
        random += kAlphabet[(state >> 16) % (sizeof(kAlphabet) - 1)];
    }
    // Plain fields of every length to past a block, so that a stop falls on every place of a
    // block and of the buffer, ending at field and record separators in turn.
    std::string everyLength;
    // Every third field ends its record: lengths 0, 1 and 2 form the first record, 3, 4 and 5 the
    // second.
    for (int32 n = 0; n < 70; ++n)
        everyLength += std::string(static_cast<std::size_t>(n), static_cast<char>('a' + n % 26)) +
                       (n % 3 == 2 ? "\r\n" : ",");
    std::vector<std::string> all = inputs;
    all.push_back(random);
    all.push_back(everyLength);
    for (const ZqDelimitedTextOptions& options : OptionSets()) {
        for (const std::string& input : all) {
            for (const ZqTextEncoding encoding : {kZqEncodingUTF8, kZqEncodingWindows1252}) {
                for (const int32 lineEndMode : {1, 0}) {
                    // 63, 64 and 65 lie just around a block; 1, 2 and 7 cut quote pairs, CR LF and
                    // UTF-8 sequences at many places.
                    for (const int64 chunk : {1, 2, 7, 63, 64, 65, 512}) {
                        EXPECT_TRUE(ReadEveryRecord(input, options, chunk, encoding, lineEndMode, true) ==
                                    ReadEveryRecord(input, options, chunk, encoding, lineEndMode, false))
                            << "input " << (&input - all.data()) << ", separator " << options.fieldSeparator
                            << ", encoding " << encoding << ", line ends " << lineEndMode << ", chunk "
                            << chunk;
                    }
                    // Fixed records with fewer and more fields than the data's records hold.
                    for (const uint32 fixedCount : {2u, 5u}) {
                        // The block path must also agree when it drops surplus fields or fills up
                        // missing ones.
                        EXPECT_TRUE(
                            ReadEveryRecord(input, options, 512, encoding, lineEndMode, true, fixedCount) ==
                            ReadEveryRecord(input, options, 512, encoding, lineEndMode, false, fixedCount))
                            << "input " << (&input - all.data()) << ", separator " << options.fieldSeparator
                            << ", encoding " << encoding << ", line ends " << lineEndMode << ", fields "
                            << fixedCount;
                    }
                }
            }
        }
    }
}
