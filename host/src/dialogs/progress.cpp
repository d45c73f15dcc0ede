/*
 * Records what progress bars are told instead of drawing them: a new bar appends a record to one
 * shared state, and its later calls read or change that record. A bar keeps the record's index,
 * not its address, because the vector moves its records as it grows. The functions in
 * host::testing read the records back, decide whether new bars report a window and choose when a
 * cancel happens, by position or by number of queries.
 */
#include "host/progress.h"

#include <vector>

#include "host/testing/progress.h"
#include "host/testing/recorders.h"

namespace {

struct ProgressState {
    std::vector<host::testing::ProgressBarRecord> bars;
    bool withoutWindow = false;
    int32 cancelPosition = -1;
    int32 cancelQuery = -1;
    int32 queries = 0;
};

ProgressState& State() {
    static ProgressState state;
    return state;
}

// The record of a bar; null when a reset between tests dropped it while the bar still lives.
host::testing::ProgressBarRecord* FindRecord(int32 index) {
    return static_cast<std::size_t>(index) < State().bars.size()
               ? &State().bars[static_cast<std::size_t>(index)]
               : nullptr;
}

}  // namespace

BaseProgressBar::BaseProgressBar(const PMString& title, int32 minimum, int32 maximum)
    : fRecord(static_cast<int32>(State().bars.size())) {
    host::testing::ProgressBarRecord record;
    record.title = title.GetUTF8String();
    record.minimum = minimum;
    record.maximum = maximum;
    record.hasWindow = !State().withoutWindow;
    State().bars.push_back(std::move(record));
}

BaseProgressBar::~BaseProgressBar() {
    if (host::testing::ProgressBarRecord* record = FindRecord(fRecord))
        record->closed = true;
}

void BaseProgressBar::SetTaskText(const PMString& text) {
    host::testing::ProgressBarRecord* record = FindRecord(fRecord);
    if (record && host::testing::IsRecording())
        record->taskTexts.push_back(text.GetUTF8String());
}

void BaseProgressBar::SetPosition(int32 position) {
    host::testing::ProgressBarRecord* record = FindRecord(fRecord);
    if (!record)
        return;
    if (host::testing::IsRecording())
        record->positions.push_back(position);
    // A jump past the chosen position cancels as well: with 50 set, going from 40 to 60 does. The
    // default of -1 turns this off.
    if (State().cancelPosition >= 0 && position >= State().cancelPosition)
        record->cancelled = true;
}

bool16 BaseProgressBar::WasCancelled() {
    host::testing::ProgressBarRecord* record = FindRecord(fRecord);
    if (!record)
        return kFalse;
    // One count runs over the queries of all bars, so with 3 set the third query cancels whichever
    // bar makes it.
    if (++State().queries == State().cancelQuery)
        record->cancelled = true;
    return record->cancelled ? kTrue : kFalse;
}

bool16 BaseProgressBar::HasWindow() const {
    const host::testing::ProgressBarRecord* record = FindRecord(fRecord);
    return record && record->hasWindow ? kTrue : kFalse;
}

RangeProgressBar::RangeProgressBar(const PMString& title, int32 minimum, int32 maximum)
    : BaseProgressBar(title, minimum, maximum) {}

namespace host::testing {

const std::vector<ProgressBarRecord>& ProgressBars() { return State().bars; }

void OpenProgressBarsWithoutWindow(bool withoutWindow) { State().withoutWindow = withoutWindow; }

void CancelProgressAtPosition(int32 position) { State().cancelPosition = position; }

void CancelProgressAtQuery(int32 query) {
    State().cancelQuery = query;
    State().queries = 0;
}

// Puts the window and cancel settings back to their defaults as well as dropping the records.
void ResetProgressBars() { State() = ProgressState{}; }

}  // namespace host::testing
