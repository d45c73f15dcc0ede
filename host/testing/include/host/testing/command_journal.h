#pragma once
// What Corvel did through commands: one entry per command, sequence begin and end. Per-class
// counts are kept even while details are switched off.

#include <map>
#include <string>
#include <vector>

#include "host/ids.h"

namespace host::testing {

struct JournalEntry {
    enum Kind { kCommand, kSequenceBegin, kSequenceEnd, kSequenceAbort };
    Kind kind = kCommand;
    ClassID cls{};                       // commands only
    std::string nameKey;                 // the command's or the sequence's name key
    std::vector<UID> items;              // the command's item list after processing
    std::string description;             // the command's Describe()
    std::vector<std::string> sequences;  // enclosing sequence names, outermost first
    int32 depth = 0;                     // number of enclosing sequences
    ErrorCode result = 0;                // command: its answer; sequence end: the error pending at close
    bool refused = false;                // the command did not run: an error code was pending
    bool autoUndo = false;               // sequence: one of CmdUtils::BeginAutoUndoSequence
};

class Journal {
public:
    // One journal for the process: a copy would keep the count at hand in the original's map.
    Journal() = default;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::vector<JournalEntry>& Entries() const { return fEntries; }
    // Commands of `cls` processed (refused ones included).
    int32 Count(ClassID cls) const;
    // Commands of every class processed.
    int32 Total() const;
    void Clear();
    // Details on (the default in tests): entries are kept; off: counts only.
    void SetDetails(bool on) { fDetails = on; }
    bool Details() const { return fDetails; }

    void Append(JournalEntry entry);
    // Counts one command of `cls`, as Append counts a command's entry, without keeping one.
    // The count of the class counted last is kept at hand: a run of commands of one class
    // skips the map (its elements stay where they are until Clear).
    void CountCommand(ClassID cls) {
        if (!fLastCount || fLastClass != cls) {
            fLastCount = &fCounts[cls];
            fLastClass = cls;
        }
        ++*fLastCount;
    }

private:
    std::vector<JournalEntry> fEntries;
    std::map<ClassID, int32> fCounts;
    ClassID fLastClass{};
    int32* fLastCount = nullptr;
    bool fDetails = true;
};

Journal& CommandJournal();

// The creation of commands of `cls` answers null: the occurrence-th one from now (1 = the
// next), or every one with 0.
void FailCommandCreation(ClassID cls, int32 occurrence = 0);
// Processing commands of `cls` sets `code` instead of running them (occurrence as above).
void FailCommand(ClassID cls, ErrorCode code, int32 occurrence = 0);
void ClearFaults();

}  // namespace host::testing
