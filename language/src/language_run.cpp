#include "language/language_run.h"

#include "language/interpreter.h"
#include "language/parse_arena.h"
#include "language_run_state.h"

LanguageRunState* gCurrentRun = nullptr;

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
