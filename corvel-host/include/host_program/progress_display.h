#pragma once
// The progress of an import as a person reads it on standard error. On a terminal: one bar
// redrawn in place (the phase in words, records done and of how many where known, the rate and
// the time left), at most ten times a second, and cleared at the end. Elsewhere (a log, a pipe):
// a line per phase and one every tenth of the records.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace host_program {

class ProgressDisplay {
public:
    // The import's phases by their numbers, and the header update that may follow.
    enum Phase : int32_t {
        kStarting = 0,
        kReadingPrototype = 1,
        kDumpingParseTree = 2,
        kChoosingData = 3,
        kOpeningData = 4,
        kPreparing = 5,
        kSkippingRecords = 6,
        kImportingRecords = 7,
        kFinishing = 8,
        kUpdatingHeaders = 100,
    };

    // `write` receives the text to put on standard error; `now` answers a monotonic time in
    // seconds.
    ProgressDisplay(bool terminal, std::function<void(std::string_view)> write, std::function<double()> now);

    void SetPhase(int32_t phase);
    // The units of SetCurrent: record numbers, or, from 0, bytes of the data.
    void SetRange(int32_t first, int32_t last);
    // The record being read and where it is in the range's units.
    void SetCurrent(int32_t record, int32_t position);
    // Clears the bar; nothing more is drawn.
    void Finish();

    static std::string_view PhaseWords(int32_t phase);

private:
    void Draw();
    void DrawBar();
    void PrintLineOnTenths();
    // How far the phase has come, from 0 to 1; negative when it cannot tell.
    double Fraction() const;
    // Whether the range counts records (else bytes), and the records done in this phase.
    bool CountsRecords() const;
    int32_t Done() const;
    std::string Counts() const;

    bool fTerminal;
    std::function<void(std::string_view)> fWrite;
    std::function<double()> fNow;
    int32_t fPhase = -1;
    int32_t fFirst = 0;
    int32_t fLast = 0;
    int32_t fRecord = 0;
    int32_t fPosition = 0;
    int32_t fRecordsAtStart = 0;
    double fPhaseStart = 0;
    double fLastDrawn = -1;
    int32_t fTenthsPrinted = 0;
    bool fDrawn = false;
    bool fFinished = false;
};

}  // namespace host_program
