// The conversions the import dialogs and preference panels share: format presets, the
// replacement and character-set pop-ups, and record ranges with their end words.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/testing/translations.h"
#include "ui/preference_conversions.h"

namespace {

PMString Text(const char* utf8) {
    PMString text(utf8);
    text.SetTranslatable(kFalse);
    return text;
}

ZqDelimitedTextOptions Options(int32 field, int32 record, int32 quote, int32 flags) {
    ZqDelimitedTextOptions options;
    options.fieldSeparator = field;
    options.recordSeparator = record;
    options.quote = quote;
    options.flags = flags;
    return options;
}

class RangeTexts : public ::testing::Test {
protected:
    void SetUp() override {
        host::testing::InstallTranslation(u"1579kEnd", u"end");
        host::testing::InstallTranslation(u"1579kEndList", u"end;last;");
    }
};

// The header flag is the low half of the flags word; the doubled-quote byte above it does not
// count, and a block that differs in its record separator or quote is "other".
TEST(DetectPreset, MatchesTheFourFormatsAndCallsTheRestOther) {
    struct Case {
        ZqDelimitedTextOptions options;
        FormatPreset preset;
    };
    const std::vector<Case> cases = {
        {Options('\t', 13, '"', 0), kTabPreset},        {Options(',', 13, '"', 0), kCommaPreset},
        {Options(',', 13, '"', 1), kCommaHeaderPreset}, {Options('\t', 13, '"', 1), kTabHeaderPreset},
        {Options(',', 13, '"', 0x10000), kCommaPreset}, {Options(',', 10, '"', 0), kOtherPreset},
        {Options('\t', 10, '"', 1), kOtherPreset},      {Options(',', 13, '\'', 0), kOtherPreset},
        {Options(';', 13, '"', 0), kOtherPreset},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectPreset(c.options), c.preset) << c.options.fieldSeparator << " " << c.options.flags;
}

// A preset sets the separators, quote and header flag it stands for, and nothing else: the
// replacements, the character set and the high half of the flags survive.
TEST(ApplyPreset, SetsTheFormatAndKeepsTheRest) {
    ZqDelimitedTextOptions options = Options(';', 10, '\'', 0x10000);
    options.subfieldSeparator = 30;
    options.crReplacement = 32;
    options.characterSet = kZqCharacterSetUTF8;
    ApplyPreset(&options, kCommaHeaderPreset);
    EXPECT_EQ(options.fieldSeparator, ',');
    EXPECT_EQ(options.subfieldSeparator, 29);
    EXPECT_EQ(options.recordSeparator, 13);
    EXPECT_EQ(options.quote, '"');
    EXPECT_EQ(options.flags, 0x10001);
    EXPECT_EQ(options.crReplacement, 32);
    EXPECT_EQ(options.characterSet, kZqCharacterSetUTF8);
    EXPECT_EQ(DetectPreset(options), kCommaHeaderPreset);

    ApplyPreset(&options, kTabPreset);
    EXPECT_EQ(options.fieldSeparator, '\t');
    EXPECT_EQ(options.flags, 0x10000);

    const ZqDelimitedTextOptions before = options;
    for (const int32 index : {4, 5, -1}) {
        ApplyPreset(&options, index);
        EXPECT_EQ(std::memcmp(&options, &before, sizeof options), 0) << index;
    }
}

TEST(PopUpIndexes, ReplacementsAndCharacterSets) {
    const int32 characters[] = {13, 10, 32};
    for (int32 index = 0; index < 3; ++index) {
        EXPECT_EQ(IndexToChar(index), characters[index]);
        EXPECT_EQ(CharToIndex(characters[index]), index);
    }
    EXPECT_EQ(CharToIndex(-1), 3);
    EXPECT_EQ(CharToIndex('\t'), 3);
    EXPECT_EQ(IndexToChar(3), -1);
    EXPECT_EQ(IndexToChar(-1), -1);
    const std::vector<std::pair<int32, int32>> charsets = {{0, 0}, {1, 1},  {2, 2},
                                                           {3, 2}, {-1, 2}, {0x10001, 2}};
    for (const auto& [index, clamped] : charsets)
        EXPECT_EQ(ClampCharset(index), clamped) << index;
}

TEST_F(RangeTexts, FormatShowsTheEndWordForZero) {
    PMString first;
    PMString last;
    FormatRange(3, 0, &first, &last);
    EXPECT_EQ(first.GetUTF8String(), "3");
    EXPECT_EQ(last.GetUTF8String(), "end");
    FormatRange(1, 250, &first, &last);
    EXPECT_EQ(last.GetUTF8String(), "250");
    EXPECT_FALSE(last.GetTranslatable());
}

// Only a whole entry of the list is an end word: parts of one ("d", "st", "en") are not, and
// neither is the list's separator or a text running over two entries.
TEST_F(RangeTexts, EndWordsAreWholeEntries) {
    for (const char* word : {"end", "last"})
        EXPECT_TRUE(IsEndWord(Text(word))) << word;
    for (const char* word : {"d", "t", "st", "en", "nd", "end;", ";", "end;last", "", "End", "ends"})
        EXPECT_FALSE(IsEndWord(Text(word))) << word;
    // A list whose last entry lacks its ';' does not count that entry.
    host::testing::InstallTranslation(u"1579kEndList", u"end;last");
    EXPECT_TRUE(IsEndWord(Text("end")));
    EXPECT_FALSE(IsEndWord(Text("last")));
}

TEST_F(RangeTexts, ValidateAndParseTogether) {
    struct Case {
        const char* first;
        const char* last;
        RangeProblem problem;
        int32 parsedFirst;
        int32 parsedLast;
    };
    const std::vector<Case> cases = {
        {"1", "end", kRangeValid, 1, 0},
        {"2", "last", kRangeValid, 2, 0},
        {"3", "7", kRangeValid, 3, 7},
        {"4", "4", kRangeValid, 4, 4},
        {"+5", "9", kRangeValid, 5, 9},
        {"0", "end", kFirstRecordInvalid, 1, 0},
        {"-3", "5", kFirstRecordInvalid, 1, 5},
        {"x", "5", kFirstRecordInvalid, 1, 5},
        {"", "5", kFirstRecordInvalid, 1, 5},
        {"1", "abc", kLastRecordInvalid, 1, 0},
        {"1", "0", kLastRecordInvalid, 1, 0},
        {"1", "", kLastRecordInvalid, 1, 0},
        {"1", "d", kLastRecordInvalid, 1, 0},
        {"1", " 5", kLastRecordInvalid, 1, 0},
        {"5", "3", kLastBeforeFirst, 5, 0},
        {"10", "5", kLastBeforeFirst, 10, 0},
        {"1", "99999999999", kLastRecordInvalid, 1, 0},
        {"2147483647", "end", kRangeValid, 2147483647, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidateRange(Text(c.first), Text(c.last)), c.problem) << c.first << " " << c.last;
        int32 first = -9;
        int32 last = -9;
        ParseRange(Text(c.first), Text(c.last), &first, &last);
        EXPECT_EQ(first, c.parsedFirst) << c.first << " " << c.last;
        EXPECT_EQ(last, c.parsedLast) << c.first << " " << c.last;
    }
}

}  // namespace
