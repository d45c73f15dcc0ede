/*
 * Records the commands and sequences that were run, and holds the faults that tests inject into
 * commands. Counts per class are kept in either mode, full entries just while details are on. The
 * fault lists are shared by the whole process, so a fault stays set until ClearFaults.
 */
#include "host/testing/command_journal.h"

#include <algorithm>

#include "command_faults.h"

namespace host::testing {

int32 Journal::Count(ClassID cls) const {
    auto found = fCounts.find(cls);
    return found == fCounts.end() ? 0 : found->second;
}

int32 Journal::Total() const {
    int32 total = 0;
    for (const auto& [cls, count] : fCounts)
        total += count;
    return total;
}

void Journal::Clear() {
    fEntries.clear();
    fCounts.clear();
    // Has to go together with fCounts, as a pointer kept into the cleared map would dangle.
    fLastCount = nullptr;
}

void Journal::Append(JournalEntry entry) {
    // The count is taken here, so a caller that appends a command entry must not call CountCommand
    // as well.
    if (entry.kind == JournalEntry::kCommand)
        CountCommand(entry.cls);
    if (fDetails)
        fEntries.push_back(std::move(entry));
}

Journal& CommandJournal() {
    static Journal journal;
    return journal;
}

namespace {

struct Fault {
    ClassID cls;
    ErrorCode code;    // processing faults only
    int32 occurrence;  // 0 every time; n the n-th from when it was set
    int32 seen = 0;
};

std::vector<Fault>& CreationFaults() {
    static std::vector<Fault> faults;
    return faults;
}

std::vector<Fault>& ProcessingFaults() {
    static std::vector<Fault> faults;
    return faults;
}

// Counts one more occurrence for `cls` and answers the fault that hits it, if any.
const Fault* Hit(std::vector<Fault>& faults, ClassID cls) {
    for (Fault& fault : faults) {
        if (fault.cls != cls)
            continue;
        // With occurrence 2 the first call makes seen 1 and passes, the second one hits. A hit
        // returns before later faults count the call, so two faults of occurrence 1 for one class
        // fail its first two commands.
        ++fault.seen;
        if (fault.occurrence == 0 || fault.occurrence == fault.seen)
            return &fault;
    }
    return nullptr;
}

}  // namespace

void FailCommandCreation(ClassID cls, int32 occurrence) {
    CreationFaults().push_back({cls, kFailure, occurrence});
}

void FailCommand(ClassID cls, ErrorCode code, int32 occurrence) {
    ProcessingFaults().push_back({cls, code, occurrence});
}

void ClearFaults() {
    CreationFaults().clear();
    ProcessingFaults().clear();
}

}  // namespace host::testing

namespace host {

bool CommandCreationFails(ClassID cls) { return testing::Hit(testing::CreationFaults(), cls) != nullptr; }

ErrorCode InjectedCommandFailure(ClassID cls) {
    const testing::Fault* fault = testing::Hit(testing::ProcessingFaults(), cls);
    return fault ? fault->code : kSuccess;
}

}  // namespace host
