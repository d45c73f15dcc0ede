/*
 * Shows how far a long run has come: as one line redrawn in place on a terminal, elsewhere as
 * plain lines, one for a new phase and, while importing, one when a new tenth is reached. SetPhase
 * restarts the clock and the counts; SetRange gives the bounds that SetCurrent's position is
 * measured against. The range also decides the unit, because a first value above 0 means records
 * and 0 means bytes, except in the header update. After Finish, phases and positions are ignored.
 */
#include "host_program/progress_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host_program {
namespace {

// A bar is redrawn at most this often, however fast records come.
constexpr double kDrawInterval = 0.1;
constexpr int kBarWidth = 24;

std::string Duration(double seconds) {
    // Rounds up, so 0.2 seconds left reads 0:01 and 59.2 reads 1:00; a negative time reads 0:00.
    const auto whole = static_cast<long long>(std::ceil(std::max(0.0, seconds)));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace

ProgressDisplay::ProgressDisplay(bool terminal, std::function<void(std::string_view)> write,
                                 std::function<double()> now)
    : fTerminal(terminal), fWrite(std::move(write)), fNow(std::move(now)) {}

std::string_view ProgressDisplay::PhaseWords(int32_t phase) {
    switch (phase) {
    case kStarting:
        return "starting";
    case kReadingPrototype:
        return "reading the prototype";
    case kDumpingParseTree:
        return "writing the parse tree";
    case kChoosingData:
        return "choosing the data file";
    case kOpeningData:
        return "opening the data file";
    case kPreparing:
        return "preparing the records";
    case kSkippingRecords:
        return "skipping records";
    case kImportingRecords:
        return "importing records";
    case kFinishing:
        return "composing the story";
    case kUpdatingHeaders:
        return "updating headers";
    default:
        return "working";
    }
}

void ProgressDisplay::SetPhase(int32_t phase) {
    if (fFinished || phase == fPhase)
        return;
    fPhase = phase;
    fPhaseStart = fNow();
    fRecordsAtStart = 0;
    fTenthsPrinted = 0;
    if (!fTerminal) {
        fWrite("corvel-host: " + std::string(PhaseWords(phase)) + "\n");
        return;
    }
    Draw();
}

void ProgressDisplay::SetRange(int32_t first, int32_t last) {
    fFirst = first;
    fLast = last;
}

void ProgressDisplay::SetCurrent(int32_t record, int32_t position) {
    if (fFinished)
        return;
    // The first record seen in a phase is the base that Done counts from when the range is in
    // bytes; 0 stands for none seen yet.
    if (fRecordsAtStart == 0)
        fRecordsAtStart = record;
    fRecord = record;
    fPosition = position;
    if (fTerminal)
        Draw();
    else if (fPhase == kImportingRecords)
        PrintLineOnTenths();
}

void ProgressDisplay::Finish() {
    if (fFinished)
        return;
    fFinished = true;
    // The bar ends without a newline, so it is erased to let later output start on an empty line.
    if (fTerminal && fDrawn)
        fWrite("\r\x1b[K");
}

double ProgressDisplay::Fraction() const {
    if (fPhase != kImportingRecords && fPhase != kSkippingRecords && fPhase != kUpdatingHeaders)
        return -1;
    // A byte range with equal ends would divide by zero below; a record range of 1 to 1 is valid
    // and holds one record.
    if (fLast < fFirst || (!CountsRecords() && fLast == fFirst))
        return -1;
    // Records count from the first; bytes are how many were read.
    const int32_t counted = CountsRecords() ? 1 : 0;
    // Records 1 to 500 at position 120 give 120 / 500 = 0.24; bytes 0 to 1000 at 250 give 0.25.
    // Positions outside the range are held to 0 or 1.
    return std::clamp(double(fPosition - fFirst + counted) / (fLast - fFirst + counted), 0.0, 1.0);
}

// The header update counts spreads from 0; an import counts records from 1, or bytes from 0.
bool ProgressDisplay::CountsRecords() const {
    return fLast >= fFirst && (fFirst > 0 || fPhase == kUpdatingHeaders);
}

int32_t ProgressDisplay::Done() const {
    if (CountsRecords())
        return std::max(0, fRecord - fFirst + 1);
    // A byte range says nothing of record numbers, so this counts from the phase's first record: 7
    // at the start and 10 now make 4.
    return fRecordsAtStart == 0 ? 0 : fRecord - fRecordsAtStart + 1;
}

// "120 of 500 records" when the range counts them, else "120 records"; spreads for the header
// update.
std::string ProgressDisplay::Counts() const {
    const std::string items = fPhase == kUpdatingHeaders ? " spreads" : " records";
    if (CountsRecords())
        return std::to_string(Done()) + " of " + std::to_string(fLast - fFirst + 1) + items;
    return std::to_string(Done()) + (Done() == 1 ? items.substr(0, items.size() - 1) : items);
}

void ProgressDisplay::Draw() {
    const double now = fNow();
    if (fLastDrawn >= 0 && now - fLastDrawn < kDrawInterval)
        return;
    fLastDrawn = now;
    DrawBar();
}

void ProgressDisplay::DrawBar() {
    std::string line = "\r" + std::string(PhaseWords(fPhase));
    const double fraction = Fraction();
    if (fPhase == kImportingRecords || fPhase == kSkippingRecords || fPhase == kUpdatingHeaders) {
        if (fraction >= 0) {
            const int filled = static_cast<int>(fraction * kBarWidth);
            line += " [" + std::string(static_cast<std::size_t>(filled), '#') +
                    std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " +
                    std::to_string(static_cast<int>(fraction * 100)) + "%";
        }
        line += "  " + Counts();
        const double elapsed = fNow() - fPhaseStart;
        const int32_t done = Done();
        if (elapsed > 0 && done > 0) {
            char rate[32];
            std::snprintf(rate, sizeof rate, "  %.0f/s", done / elapsed);
            line += rate;
            // Takes the rest to go at the pace so far: 30 seconds at a fraction of 0.25 leave 30 *
            // 0.75 / 0.25 = 90, shown as 1:30. A fraction of 0 would divide by zero.
            if (fraction > 0)
                line += "  " + Duration(elapsed * (1 - fraction) / fraction) + " left";
        }
    }
    // The escape clears what a longer earlier line left to the right.
    fWrite(line + "\x1b[K");
    fDrawn = true;
}

void ProgressDisplay::PrintLineOnTenths() {
    const double fraction = Fraction();
    if (fraction < 0)
        return;
    // The small addend keeps a fraction that rounding left just below a tenth from missing it. A
    // jump from 0.18 to 0.42 prints one line, for 40%.
    const auto tenths = static_cast<int32_t>(fraction * 10 + 1e-9);
    if (tenths <= fTenthsPrinted)
        return;
    fTenthsPrinted = tenths;
    fWrite("corvel-host: " + std::string(PhaseWords(fPhase)) + ": " + Counts() + " (" +
           std::to_string(tenths * 10) + "%)\n");
}

}  // namespace host_program
