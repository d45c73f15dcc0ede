#pragma once
// One run of the prototype language: the parse of a prototype and, for an import, its run over
// the records. A LanguageRun holds all of the state the language keeps between calls (the
// lexer's, the parse arena's, the interpreter's, the run's and the executor's) and is the
// current run from its making to its end, when it releases whatever the run still holds. The
// parse*, lex*, mem* and exec* functions work on the current run, so one must exist around
// them. An import is not re-entrant: the import makes one run and keeps it to its end; a run
// made while another is current puts that one back when it ends.

#include <memory>

struct InterpreterState;
struct LanguageRunState;
struct RunState;

class LanguageRun {
public:
    LanguageRun();
    ~LanguageRun();
    LanguageRun(const LanguageRun&) = delete;
    LanguageRun& operator=(const LanguageRun&) = delete;

    // The interpreter's state and the run's set-up, as the functions read them.
    InterpreterState& GetInterpreter();
    RunState& GetRunState();

private:
    std::unique_ptr<LanguageRunState> fState;
    LanguageRunState* fOuter;
};
