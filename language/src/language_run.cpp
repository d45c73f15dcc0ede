#include "language/language_run.h"

#include <cstdio>
#include <cstdlib>

#include "language/interpreter.h"
#include "language/parse_arena.h"
#include "language_run_state.h"

LanguageRunState* gCurrentRun = nullptr;

// A caller that forgot to make a run is a fault in the program, not in the input: stop at once
// with a message that says so, rather than read through a null run somewhere further on.
void RefuseNoCurrentRun() {
    std::fprintf(stderr, "language: the prototype language was used with no LanguageRun current\n");
    std::abort();
}

LanguageRun::LanguageRun() : fState(std::make_unique<LanguageRunState>()), fOuter(gCurrentRun) {
    gCurrentRun = fState.get();
}

// What the entry points' own ends (execfree, parseFree) left is released while the run is
// still current, since they work on the current run.
LanguageRun::~LanguageRun() {
    gCurrentRun = fState.get();
    execfree();
    memfreeall();
    gCurrentRun = fOuter;
}

InterpreterState& LanguageRun::GetInterpreter() { return fState->interpreter; }

RunState& LanguageRun::GetRunState() { return fState->run; }
