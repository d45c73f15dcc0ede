#pragma once
// Expressions parsed from a prototype's code and evaluated with the interpreter's state over the
// parse: Eval(u"1 + 2") is "3", and a failure gives "error " and the message as the
// interpreter fixture installs it ("error E41") or "internal " and the routine's name.

#include <memory>
#include <string>
#include <vector>

#include "interpreter_fixture.h"
#include "parse_fixture.h"

struct EvaluationTest : ParseFixture {
    ~EvaluationTest() override;

    // Parses «code» and runs execinit over it, the messages posted so far forgotten: 0, or -1
    // when the parse failed. The run state stays as the test set it.
    int32 Prepare(std::u16string_view code);
    // The expression of the first expression output of the prepared code.
    ParseNode* Expression() const;
    // Prepares «code», fills the records and evaluates the expression.
    std::u16string Eval(std::u16string_view code, bool declarations = false);
    // The same as UTF-8 for messages and comparisons with narrow literals.
    std::string Eval8(std::u16string_view code, bool declarations = false);

    std::vector<std::u16string> previous;
    std::vector<std::u16string> current;
    std::vector<std::u16string> next;
    std::unique_ptr<InterpreterScope> scope;
};

std::string Utf8Of(std::u16string_view text);
