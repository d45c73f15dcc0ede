#pragma once
// What the executor's files share: the place a run-time error names and the value conversions
// of the statements.

#include "host/attributes.h"
#include "host/ids.h"
#include "language/exec.h"
#include "language/name_table.h"
#include "language/output_context.h"
#include "language/parse_context.h"
#include "language_run_state.h"

// Makes a node the place a run-time error names for as long as it lives, the outer place again
// after it. A node without a place in the prototype's text leaves the outer one.
class ExecPlace {
public:
    explicit ExecPlace(const ParseNode* node) : fExec(CurrentRun().exec), fOuter(fExec.place) {
        if (node && node->length > 0)
            fExec.place = node;
    }
    ExecPlace(const ExecPlace&) = delete;
    ExecPlace& operator=(const ExecPlace&) = delete;
    ~ExecPlace() { fExec.place = fOuter; }

private:
    ExecRun& fExec;
    const ParseNode* fOuter;
};

// Field i of the record in the slot, as execfield answers it; inline for the names that the
// statements evaluate, one or more for every put of a merge.
inline std::u16string_view execrecordfield(RecordSlot slot, int64 index) {
    const ZqDelimitedRecord* record = CurrentRun().interpreter.records[slot];
    if (!record || index < 0 || index >= record->GetFieldCount())
        return {};
    const U16String& field = record->GetField(static_cast<uint32>(index));
    return {field.data(), field.size()};
}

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
