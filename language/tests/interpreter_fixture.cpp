/*
 * Builds the interpreter's state for a test and takes it down again. The arena comes first, then
 * the name table, then the scope, whose execinit works over both; the destructor undoes them in
 * reverse. The messages are installed and the alert counts cleared before execinit.
 */
#include "interpreter_fixture.h"

#include <vector>

#include "foundation/alert_handler.h"
#include "host/testing/resources.h"
#include "language/language_run.h"
#include "language/name_table.h"
#include "language/parse_arena.h"

void InstallRunMessages() {
    std::vector<std::string> texts;
    for (int32 entry = 1; entry <= 69; ++entry)
        texts.push_back("E" + std::to_string(entry) + "(%)");
    // Entry n sits at index n - 1, so index 40 is entry 41.
    texts[40] = "E41";
    texts[46] = "E47(%).";
    texts[47] = "E48(%).";
    texts[21] = " #";
    texts[22] = "!";
    texts[28] = "one skipped";
    texts[29] = "% skipped";
    host::testing::InstallStringList(21008, texts);
}

InterpreterScope::InterpreterScope(LanguageRun& run) : fInterpreter(run.GetInterpreter()) {
    InstallRunMessages();
    ResetAlertCounts();
    EXPECT_EQ(execinit(), 0);
}

InterpreterScope::~InterpreterScope() { execfree(); }

void InterpreterScope::SetRecord(RecordSlot slot, std::initializer_list<std::u16string_view> fields) {
    ZqDelimitedRecord* record = fInterpreter.records[slot];
    ASSERT_NE(record, nullptr);
    ASSERT_GE(record->GetFieldCount(), fields.size());
    // Clearing first leaves the fields beyond the given ones empty.
    record->ClearFields();
    uint32 index = 0;
    for (const std::u16string_view field : fields)
        const_cast<U16String&>(record->GetField(index++)).assign(field.data(), field.size());
}

InterpreterTest::InterpreterTest() {
    EXPECT_EQ(meminit(), 0);
    nameinit();
    scope = std::make_unique<InterpreterScope>(run);
}

InterpreterTest::~InterpreterTest() {
    // Reset by hand, because members are destroyed after this body, when the names and the arena
    // would be gone.
    scope.reset();
    namefree();
    memfreeall();
}

Symbol* InterpreterTest::Lookup(std::u16string_view name) {
    return namelookup(name.data(), static_cast<int64>(name.size()));
}

std::u16string InterpreterTest::Warning() const {
    return alerts.warnings.size() == 1 ? alerts.warnings.front() : std::u16string();
}
