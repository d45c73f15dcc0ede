#pragma once
// The interpreter's state for a test, and its run-time messages installed as short texts:
// entry n is "E<n>(%)" (41 has no '%'; 47 and 48 end in a period), and the record number is
// appended as " #<number>!".

#include <gtest/gtest.h>

#include <string>

#include "language/interpreter.h"
#include "language/language_run.h"
#include "recording_alert_handler.h"

void InstallRunMessages();

// Makes the interpreter's state of the run over its existing name table and frees it again.
class InterpreterScope {
public:
    explicit InterpreterScope(LanguageRun& run);
    ~InterpreterScope();
    InterpreterScope(const InterpreterScope&) = delete;
    InterpreterScope& operator=(const InterpreterScope&) = delete;

    // Fills a record buffer's fields in order.
    void SetRecord(RecordSlot slot, std::initializer_list<std::u16string_view> fields);

private:
    InterpreterState& fInterpreter;
};

// A run of its own with a name table (arena and names) and the interpreter's state over it.
struct InterpreterTest : ::testing::Test {
    InterpreterTest();
    ~InterpreterTest() override;

    static Symbol* Lookup(std::u16string_view name);
    // The one warning posted, or "" when none or several were.
    std::u16string Warning() const;

    RecordingAlertHandler alerts;
    LanguageRun run;
    std::unique_ptr<InterpreterScope> scope;
};
