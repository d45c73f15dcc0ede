#pragma once
// The run's own state beside the interpreter's and the run state that the functions read.

#include <memory>

#include "foundation/resolved_folders.h"
#include "foundation/zq_file.h"
#include "host/attributes.h"
#include "host/ids.h"
#include "language/exec.h"
#include "language/name_table.h"
#include "language/output_context.h"
#include "language/parse_context.h"

class OutputContext;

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

extern ExecRun gExec;

// Makes a node the place a run-time error names for as long as it lives, the outer place again
// after it. A node without a place in the prototype's text leaves the outer one.
class ExecPlace {
public:
    explicit ExecPlace(const ParseNode* node) : fOuter(gExec.place) {
        if (node && node->length > 0)
            gExec.place = node;
    }
    ExecPlace(const ExecPlace&) = delete;
    ExecPlace& operator=(const ExecPlace&) = delete;
    ~ExecPlace() { gExec.place = fOuter; }

private:
    const ParseNode* fOuter;
};

// Converts a value to a logical or an integer, posting the problem: false when it is none.
bool execlogicalvalue(std::u16string_view value, bool* result);
bool execintegervalue(std::u16string_view value, int64* result);

// The label record's text made the value (at most 255 units): false, with error 50 posted, for
// a longer value.
bool execlabeltext(LabelRecord* record, std::u16string_view value);

// The value of a symbol as the statements read it: a data field's field of the current record,
// a variable's or built-in's value, else its name.
std::u16string_view execsymbolvalue(const Symbol* symbol);

// Lets go of what a run left behind (its output when execfinish did not run); execfree calls it.
void execfreerun();
