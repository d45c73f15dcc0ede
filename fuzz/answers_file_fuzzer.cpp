// corvel-host's answers file comes from users: any bytes must read into rules or answer one line
// naming the line, never crash or hang, and what is read must hold together.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host_program/answers_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host_program::AnswerRules answers;
    std::string error;
    if (!host_program::ReadAnswersFile(text, &answers, &error)) {
        if (!error.starts_with("line ") || error.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    if (answers.rules.size() != answers.lines.size())
        std::abort();
    for (const host::UserRule& rule : answers.rules) {
        if (rule.kind == host::UserRule::kDialog && rule.steps.empty())
            std::abort();
        if (rule.kind == host::UserRule::kAlert && (rule.alert.button < 1 || rule.alert.button > 3))
            std::abort();
        // A save-file rule names a file of one line and a type, or cancels with neither.
        if (rule.kind == host::UserRule::kSaveFile &&
            (rule.typeIndex < 0 || (rule.file.empty() && rule.typeIndex != 0) ||
             rule.file.find_first_of("\n\r") != std::string::npos))
            std::abort();
        // Every step reads back as it would be written.
        for (const host::DialogStep& step : rule.steps)
            if (host::DescribeStep(step).empty())
                std::abort();
    }
    return 0;
}
