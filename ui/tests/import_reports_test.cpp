// What a menu import tells its user at the end, in the plug-in's own texts: overset frames and
// cells, undecodable data and the rate of the timing line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loaded_plug_ins.h"
#include "menu_imports/import_reports.h"

namespace {

class ImportReports : public ::testing::Test {
protected:
    LoadedPlugIns plugIns;
};

TEST_F(ImportReports, CountTextsPickOneOrMany) {
    EXPECT_TRUE(FormatCountText(0, "1579M25F1", "1579M25Fn").IsEmpty());
    EXPECT_EQ(FormatCountText(1, "1579M25F1", "1579M25Fn").GetUTF8String(), "one frame");
    EXPECT_EQ(FormatCountText(3, "1579M25F1", "1579M25Fn").GetUTF8String(), "3 frames");
    EXPECT_FALSE(FormatCountText(3, "1579M25F1", "1579M25Fn").GetTranslatable());
}

// The story's line leads when the story is overset; the frames' list comes first, the cells'
// second, and cells alone take the first place.
TEST_F(ImportReports, OversetMessageNamesWhatDoesNotFit) {
    struct Case {
        bool story;
        int32 frames;
        int32 cells;
        const char* message;
    };
    const std::vector<Case> cases = {
        {true, 3, 0,
         "The text of the target story does not fit its frames. Besides, the text of 3 frames does not fit."},
        {true, 1, 2,
         "The text of the target story does not fit its frames. Besides, the text of one frame and 2 table "
         "cells "
         "does not fit."},
        {false, 0, 1, "The text of one table cell does not fit."},
        {false, 2, 5, "The text of 2 frames and 5 table cells does not fit."},
        {true, 0, 0, "The text of the target story does not fit its frames."},
        {false, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OversetMessage(c.story, c.frames, c.cells).GetUTF8String(), c.message)
            << c.story << " " << c.frames << " " << c.cells;
}

TEST_F(ImportReports, DecodingErrorsOneOrMany) {
    EXPECT_TRUE(DecodingErrorMessage(0).IsEmpty());
    EXPECT_EQ(DecodingErrorMessage(1).GetKey(), "1579OUE");
    EXPECT_EQ(DecodingErrorMessage(7).GetKey(), "1579MUE");
    EXPECT_NE(DecodingErrorMessage(7).GetUTF8String().find("7 byte sequences"), std::string::npos);
}

// Records per minute from the elapsed time; rows for a workbook; "less than 1" below one; the
// execs only when asked for; an elapsed time of 0 counts as 1 ns, and the whole part of a rate
// past 2^64 is still written whole.
TEST_F(ImportReports, TimingLineGivesTheRatePerMinute) {
    constexpr int64 kSecond = 1'000'000'000;
    struct Case {
        int32 records;
        int64 elapsed;
        int32 execs;
        bool workbook;
        const char* line;
    };
    const std::vector<Case> cases = {
        {2, 2 * kSecond, 0, false, " Rate: 60 records per minute."},
        {2, 2 * kSecond, 0, true, " Rate: 60 rows per minute."},
        {1000, 600 * kSecond, 0, false, " Rate: 100 records per minute."},
        {2, 180 * kSecond, 0, false, " Rate: less than 1 record per minute."},
        {2, 180 * kSecond, 0, true, " Rate: less than 1 row per minute."},
        {1, 60 * kSecond, 0, false, " Rate: 1 record per minute."},
        {3, 2 * kSecond, 7, false, " Rate: 90 records per minute. (7 execs)"},
        {2, 0, 0, false, " Rate: 120000000000 records per minute."},
        {2147483647, 0, 0, false, " Rate: 128849018820000006144 records per minute."},
    };
    for (const Case& c : cases) {
        PMString text;
        AppendImportTiming(&text, c.records, c.elapsed, c.execs, c.workbook);
        EXPECT_EQ(text.GetUTF8String(), c.line) << c.records << " " << c.elapsed;
    }
}

}  // namespace
