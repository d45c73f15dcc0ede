/*
 * Drives a progress display against a fake terminal and a hand-moved clock, so the exact text and
 * the number of writes can be checked without waiting. The display gets its output and its time
 * through two callbacks, both backed by the same fake. Tests set the range before entering the
 * importing phase, then advance the clock and report records. On a terminal one line is redrawn in
 * place; off it, whole lines are appended.
 */
#include "host_program/progress_display.h"

#include <gtest/gtest.h>

#include <vector>

namespace host_program {
namespace {

// A terminal, or a log, that keeps what was written, and a clock the test moves.
struct FakeTerminal {
    std::vector<std::string> writes;
    double now = 0;
    // Both callbacks capture this fake by address, so it must outlive the display and stay where
    // it is.
    ProgressDisplay Display(bool terminal) {
        return ProgressDisplay(
            terminal, [this](std::string_view text) { writes.emplace_back(text); }, [this] { return now; });
    }
};

TEST(ProgressDisplay, DrawsOneBarWithRecordsRateAndTimeLeft) {
    FakeTerminal terminal;
    ProgressDisplay display = terminal.Display(true);
    display.SetPhase(ProgressDisplay::kReadingPrototype);
    EXPECT_EQ(terminal.writes.back(), "\rreading the prototype\x1b[K");
    terminal.now = 1;
    display.SetRange(1, 500);
    display.SetPhase(ProgressDisplay::kImportingRecords);
    // 100 records in 2 s: 50 a second, 400 left take 8 s.
    terminal.now = 3;
    display.SetCurrent(100, 100);
    // The bar has 24 cells and rounds down: 20% would be 4.8 cells, and four are filled.
    EXPECT_EQ(terminal.writes.back(),
              "\rimporting records [####....................] 20%  100 of 500 records  50/s  "
              "0:08 left\x1b[K");
    terminal.now = 4;
    display.Finish();
    EXPECT_EQ(terminal.writes.back(), "\r\x1b[K");
    // Nothing is drawn after the bar is cleared.
    const std::size_t writes = terminal.writes.size();
    display.SetCurrent(101, 101);
    EXPECT_EQ(terminal.writes.size(), writes);
}

TEST(ProgressDisplay, CountsRecordsByTheDataReadWhenTheirNumberIsUnknown) {
    FakeTerminal terminal;
    ProgressDisplay display = terminal.Display(true);
    // The range is the data's bytes: 12 records in 4 s have read a quarter of it.
    display.SetRange(0, 4000);
    display.SetPhase(ProgressDisplay::kImportingRecords);
    display.SetCurrent(1, 100);
    terminal.now = 4;
    // The second argument is the position in the range: 1000 of 4000 gives 25%. That quarter took
    // 4 s, so the other three take 12 s.
    display.SetCurrent(12, 1000);
    EXPECT_EQ(terminal.writes.back(),
              "\rimporting records [######..................] 25%  12 records  3/s  0:12 left\x1b[K");
}

TEST(ProgressDisplay, DrawsAtMostTenTimesASecondUnderFastRecords) {
    FakeTerminal terminal;
    ProgressDisplay display = terminal.Display(true);
    display.SetRange(1, 100000);
    display.SetPhase(ProgressDisplay::kImportingRecords);
    // 100,000 records over 2 s: a record each 20 microseconds.
    for (int32_t record = 1; record <= 100000; ++record) {
        terminal.now = record * 0.00002;
        display.SetCurrent(record, record);
    }
    // Ten draws a second for 2 s make 20, and the phase's own line makes 21. The lower bound
    // catches a display that stops redrawing.
    EXPECT_LE(terminal.writes.size(), 21u);
    EXPECT_GE(terminal.writes.size(), 19u);
}

TEST(ProgressDisplay, OffATerminalPrintsPhasesAndEveryTenthOfTheRecords) {
    FakeTerminal terminal;
    ProgressDisplay display = terminal.Display(false);
    display.SetPhase(ProgressDisplay::kReadingPrototype);
    display.SetRange(1, 20);
    display.SetPhase(ProgressDisplay::kImportingRecords);
    for (int32_t record = 1; record <= 20; ++record)
        display.SetCurrent(record, record);
    display.SetPhase(ProgressDisplay::kFinishing);
    display.Finish();
    // Two phase lines, ten tenths (every second record of 20) and the finishing phase's line;
    // Finish itself adds none.
    ASSERT_EQ(terminal.writes.size(), 13u);
    EXPECT_EQ(terminal.writes[0], "corvel-host: reading the prototype\n");
    EXPECT_EQ(terminal.writes[1], "corvel-host: importing records\n");
    EXPECT_EQ(terminal.writes[2], "corvel-host: importing records: 2 of 20 records (10%)\n");
    EXPECT_EQ(terminal.writes[11], "corvel-host: importing records: 20 of 20 records (100%)\n");
    EXPECT_EQ(terminal.writes[12], "corvel-host: composing the story\n");
    for (const std::string& line : terminal.writes)
        EXPECT_EQ(line.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace host_program
