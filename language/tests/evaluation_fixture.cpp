/*
 * Parses a piece of code, opens an interpreter scope on it and evaluates the expression of its
 * first put statement against three prepared records. Outcomes come back as text, so a test can
 * compare a value, a warning or an internal error in the same way. Prepare must succeed before the
 * records are filled, since they belong to the interpreter.
 */
#include "evaluation_fixture.h"

#include "foundation/u16_string.h"
#include "language/evaluation.h"
#include "language/parse_context.h"

namespace {

// Clearing first keeps a shorter list from leaving old fields behind. Fields beyond the record's
// width are dropped.
void Fill(InterpreterState& interpreter, RecordSlot slot, const std::vector<std::u16string>& fields) {
    ZqDelimitedRecord* record = interpreter.records[slot];
    record->ClearFields();
    for (uint32 index = 0; index < fields.size() && index < record->GetFieldCount(); ++index)
        const_cast<U16String&>(record->GetField(index)).assign(fields[index].data(), fields[index].size());
}

}  // namespace

std::string Utf8Of(std::u16string_view text) {
    U16String units(text.data(), text.size());
    std::string bytes;
    for (std::size_t n = 0; n < units.size(); ++n) {
        const char16_t unit = units[n];
        if (unit < 0x80)
            bytes += static_cast<char>(unit);
        else
            bytes += "\\u" + std::to_string(unit);
    }
    return bytes;
}

// Ends the scope before any member is destroyed, since it was built on run.
EvaluationTest::~EvaluationTest() { scope.reset(); }

int32 EvaluationTest::Prepare(std::u16string_view code) {
    // The old scope must end before the parse replaces the code it was opened on.
    scope.reset();
    if (Parse(Code(code)) != 0)
        return -1;
    scope = std::make_unique<InterpreterScope>(run);
    alerts.warnings.clear();
    alerts.internalErrors.clear();
    return 0;
}

// Searches the top-level statements alone and gives null when none of them is a put.
ParseNode* EvaluationTest::Expression() const {
    ParseNode* statement = context.root ? context.root->a : nullptr;
    while (statement && statement->kind != kNodePutExprChars)
        statement = statement->next;
    return statement ? statement->a : nullptr;
}

std::u16string EvaluationTest::Eval(std::u16string_view code, bool declarations) {
    if (Prepare(code) != 0)
        return u"parse error " + Warning();
    Fill(run.GetInterpreter(), kPreviousRecord, previous);
    Fill(run.GetInterpreter(), kCurrentRecord, current);
    Fill(run.GetInterpreter(), kNextRecord, next);
    alerts.warnings.clear();
    ExecValue value;
    if (execexprnode(Expression(), value, declarations) != 0) {
        if (!alerts.internalErrors.empty())
            return u"internal " + alerts.internalErrors.back();
        return u"error " + Warning();
    }
    // A value counts only if nothing was posted along with it, so a stray warning fails the
    // comparison.
    if (!alerts.warnings.empty() || !alerts.internalErrors.empty())
        return u"posted on success";
    return std::u16string(value.View());
}

std::string EvaluationTest::Eval8(std::u16string_view code, bool declarations) {
    return Utf8Of(Eval(code, declarations));
}
