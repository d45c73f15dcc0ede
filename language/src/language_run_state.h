#pragma once
// Everything one run of the prototype language keeps between calls, in one record: the lexer's
// token in progress, the parse arena and its name table, the interpreter's state, the run's
// set-up, the executor's own state and the survey of the data. A LanguageRun owns it and makes
// it the current run for its life (language/language_run.h); the language's functions reach it
// through CurrentRun().

#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/resolved_folders.h"
#include "foundation/u16_string.h"
#include "foundation/zq_file.h"
#include "host/ids.h"
#include "language/exec.h"
#include "language/interpreter.h"
#include "language/output_context.h"
#include "language/run_survey.h"

struct ParseContext;
struct ParseNode;
struct Symbol;

// The classes the lexer sorts characters into.
enum CharClass : uint8 {
    kClassInvalid = 0,
    kClassIgnored = 1,
    kClassWhiteSpace = 2,
    kClassOperator = 3,
    kClassDigitOrPoint = 4,
    kClassLetter = 5,
    kClassStraightQuote = 6,
    kClassOpeningCurlyQuote = 7,
    kClassClosingCurlyQuote = 8,
    kClassCommentStart = 9,
    kClassSeparator = 10,
    kClassEndOfBlock = 11,
};

enum LexState : int32 {
    kStateStart = 0,
    kStateAfterAmpersand = 1,
    kStateAfterLess = 2,
    kStateAfterGreater = 3,
    kStateAfterMinus = 4,
    kStateNumber = 5,
    kStateName = 6,
    kStateString = 7,
    kStateComment = 8,
};

// The token in progress, kept between calls so that a code block may arrive in pieces.
struct LexerState {
    LexState state = kStateStart;
    int32 start = 0;  // story position of the token in progress
    U16String text;
    int32 pointCount = 0;
    CharClass openingQuote = kClassStraightQuote;
};

struct ArenaEntry {
    uint8* base;       // null: the entry is free
    uint8* next;       // the next free byte
    uint32 remaining;  // bytes left after next; 0 for a block of its own
};

// The parse arena's block table (parse_arena.cpp) and the newest symbol of the name table that
// lives in it (name_table.cpp).
struct ParseArena {
    ArenaEntry* entries = nullptr;
    std::size_t entryCount = 0;
    std::size_t current = 0;  // small requests are served from here on; it only moves forward
    Symbol* newestSymbol = nullptr;
};

// The executor's own state beside the interpreter's and the run state that the functions read.
struct ExecRun {
    ParseContext* context = nullptr;     // the current parse context; a box run puts in its own
    ParseContext* topContext = nullptr;  // the prototype's own context, whose declarations run
    // The statement or expression that runs, whose text a run-time error names (ExecPlace), and
    // the place in the prototype of the first error posted: -1 while there is none.
    const ParseNode* place = nullptr;
    int32 errorPosition = -1;
    int32 errorLength = 0;
    IExecAgent* agent = nullptr;
    int32 lastRecord = 0;  // 0: through the end
    int32 defaultPicturePosition = 0;
    bool ignoreMissingPictures = false;
    PutMode defaultPutMode = kPutPlain;
    PutMode styleWordMode = kPutHostTagged;  // the tagged mode a style word of put means
    int32 skippedMissing = 0;
    bool refusedValueReported = false;  // a tagged-text value refused in this run was posted
    int32 level = 0;
    ZqFile downloadsFolder;
    ZqResolvedFolders folders;              // the folders of the pictures and files this run names
    std::unique_ptr<OutputContext> output;  // the run's own output (box runs keep theirs)
};

// What the run notices of its data (run_survey.cpp).
struct SurveyState {
    RunSurvey survey;
    const ParseContext* top = nullptr;
    std::vector<U16String> fieldNames;
    std::vector<U16String> declaredNames;  // by column; empty for a skipped column
    int32 replacementsSeen = 0;
};

struct LanguageRunState {
    LexerState lexer;
    ParseArena arena;
    InterpreterState interpreter;
    RunState run;
    ExecRun exec;
    SurveyState survey;
};

// The run of the import that is running: one at a time, on the main thread.
extern LanguageRunState* gCurrentRun;

// Stops the process, naming the fault: the language was called with no LanguageRun current.
[[noreturn]] void RefuseNoCurrentRun();

inline LanguageRunState& CurrentRun() {
    if (!gCurrentRun) [[unlikely]]
        RefuseNoCurrentRun();
    return *gCurrentRun;
}
