#pragma once
// Feeds the characters of a story to the lexer as the story reader does, and collects the token
// elements it appends. Code runs from U+00AB to U+00BB or a return; everything else is content.

#include <string>
#include <vector>

#include "language/language_run.h"
#include "language/parse_context.h"
#include "recording_alert_handler.h"

struct LexedElement {
    int32 code;
    int32 position;
    int32 length;
    std::u16string text;  // a literal's text, or an identifier's name
    bool isNumber;

    bool operator==(const LexedElement&) const = default;
};

struct ErrorRange {
    int32 position;
    int32 length;

    bool operator==(const ErrorRange&) const = default;
};

// The lexical messages as the driver installs them: "<n>" for error n, then " (9)" or " (10)".
void InstallLexicalMessages();

class LexDriver final : private IParseErrorSelection {
public:
    LexDriver();
    ~LexDriver();

    // -1 at the first error the lexer reports, else 0.
    int32 Feed(const std::u16string& story);
    std::vector<LexedElement> Elements() const;

    std::vector<ErrorRange> errors;  // every range the lexer asked to select
    RecordingAlertHandler alerts;
    const LanguageRun run;
    ParseContext context{};

private:
    void SelectErrorRange(int32 position, int32 length) override;
};

// The elements of a story, or the elements up to its first error.
std::vector<LexedElement> Lex(const std::u16string& story);
