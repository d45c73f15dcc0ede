/*
 * Reads a text of answers line by line into rules for dialogs, alerts and file choosers, and plays
 * them as the user of a run. The rule and step readers share a cursor `at` into the line: each
 * moves it past what it takes, or returns false with a reason, to which ReadAnswersFile adds the
 * line number. The first fault ends the reading. Rules and their line numbers go into two parallel
 * lists, through which AnswersFileUser turns a rule's index in a problem or an unused rule back
 * into a line of the file.
 */
#include "host_program/answers_file.h"

#include <cstdio>

#include "host/dialog_views.h"

namespace host_program {
namespace {

void SkipBlanks(std::string_view text, std::size_t& at) {
    // A carriage return counts as a blank, so lines that end in CR LF read like lines that end in
    // LF.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r'))
        ++at;
}

// The next word: up to a blank, ';', ':' or '"'.
std::string_view Word(std::string_view text, std::size_t& at) {
    SkipBlanks(text, at);
    const std::size_t start = at;
    // The stop character is left for the next reader: `12:ok` gives 12, Expect takes the colon,
    // then comes ok. '#' is no stop, so a comment after a word needs a blank before it.
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' && text[at] != ';' &&
           text[at] != ':' && text[at] != '"')
        ++at;
    return text.substr(start, at - start);
}

bool Number(std::string_view word, int64_t minimum, int64_t maximum, int64_t& value) {
    int64 read = 0;
    // The host's reader fills an int64, which need not be the same type as int64_t, hence the
    // local. `value` changes only on success.
    if (!host::ReadCodeNumber(word, minimum, maximum, read))
        return false;
    value = read;
    return true;
}

// Takes `c` if it comes next after blanks. The blanks stay skipped when it does not, which costs
// the caller nothing, since the other readers skip them too.
bool Expect(std::string_view text, std::size_t& at, char c) {
    SkipBlanks(text, at);
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// `at` is a copy, so asking does not move the caller's cursor. A '#' where the next word would
// start makes the rest of the line a comment.
bool AtEnd(std::string_view text, std::size_t at) {
    SkipBlanks(text, at);
    return at == text.size() || text[at] == '#';
}

// Seconds as "2" or "0.25" (at most three decimals), from 1 ms to an hour, into milliseconds.
bool Milliseconds(std::string_view word, int32& ms) {
    const std::size_t point = word.find('.');
    int64_t whole = 0;
    if (!Number(word.substr(0, point), 0, 3600, whole))
        return false;
    int64_t fraction = 0;
    if (point != std::string_view::npos) {
        const std::string_view digits = word.substr(point + 1);
        if (digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        // Pads the decimals to three digits: "25" runs 2, 25, 250, so 0.25 seconds become 250 ms.
        for (std::size_t n = 0; n < 3; ++n)
            fraction = fraction * 10 + (n < digits.size() ? digits[n] - '0' : 0);
    }
    // The whole seconds alone may be 0 or 3600, so the limits are tested on the sum: "0.000" gives
    // 0 and "3600.001" gives 3600001, both refused.
    const int64_t total = whole * 1000 + fraction;
    if (total < 1 || total > 3'600'000)
        return false;
    ms = static_cast<int32>(total);
    return true;
}

bool ReadWidget(std::string_view text, std::size_t& at, host::DialogStep& step, std::string* error) {
    const std::string_view word = Word(text, at);
    int64_t id = 0;
    // Read as 64 bits so that the whole unsigned 32-bit range fits before the value is narrowed; 0
    // lies outside the range.
    if (!Number(word, 1, UINT32_MAX, id)) {
        *error = "\"" + std::string(word) + "\" is no widget ID (a number such as 0x1579B6)";
        return false;
    }
    step.widget = WidgetID{static_cast<uint32>(id)};
    return true;
}

// Reads one step with its operands and leaves what follows, such as a ';', to the caller.
// `step.number` means something different for each kind: a check state, an item's index, a panel
// ID or milliseconds. On failure the step may be half filled, so callers add it to the rule only
// after success.
bool ReadStep(std::string_view text, std::size_t& at, host::DialogStep& step, std::string* error) {
    const std::string_view name = Word(text, at);
    if (name == "ok" || name == "cancel" || name == "reset") {
        step.kind = name == "ok"       ? host::DialogStep::kOk
                    : name == "cancel" ? host::DialogStep::kCancel
                                       : host::DialogStep::kReset;
        return true;
    }
    if (name == "click") {
        step.kind = host::DialogStep::kClick;
        return ReadWidget(text, at, step, error);
    }
    if (name == "set") {
        step.kind = host::DialogStep::kSet;
        if (!ReadWidget(text, at, step, error))
            return false;
        SkipBlanks(text, at);
        // An empty result is not refused here, unlike an alert's key or a file's name.
        if (!host::ReadQuotedText(text, at, step.text)) {
            *error = "set takes a widget and a quoted text";
            return false;
        }
        return true;
    }
    if (name == "check") {
        step.kind = host::DialogStep::kCheck;
        if (!ReadWidget(text, at, step, error))
            return false;
        const std::string_view state = Word(text, at);
        // An unknown word gets 0 like off at first; the test below refuses it, so a step that is
        // kept has 0 only for off.
        step.number = state == "on" ? 2 : state == "mixed" ? 1 : 0;
        if (state != "on" && state != "off" && state != "mixed") {
            *error = "check takes a widget and on, off or mixed";
            return false;
        }
        return true;
    }
    if (name == "select") {
        step.kind = host::DialogStep::kSelect;
        if (!ReadWidget(text, at, step, error))
            return false;
        int64_t index = 0;
        if (!Number(Word(text, at), 0, INT32_MAX, index)) {
            *error = "select takes a widget and an item's index, from 0";
            return false;
        }
        step.number = static_cast<int32>(index);
        return true;
    }
    if (name == "print") {
        step.kind = host::DialogStep::kPrint;
        return true;
    }
    if (name == "idle") {
        step.kind = host::DialogStep::kIdle;
        if (!Milliseconds(Word(text, at), step.number)) {
            *error = "idle takes seconds from 0.001 to 3600, with up to three decimals";
            return false;
        }
        return true;
    }
    if (name == "panel") {
        step.kind = host::DialogStep::kPanel;
        int64_t id = 0;
        if (!Number(Word(text, at), 1, INT32_MAX, id)) {
            *error = "panel takes a panel ID";
            return false;
        }
        step.number = static_cast<int32>(id);
        return true;
    }
    *error = "unknown step \"" + std::string(name) +
             "\"; steps are set, check, select, click, ok, cancel, reset, panel, idle and print";
    return false;
}

// Reads the rest of a rule such as `dialog 12 at 500: check 7 on; ok`, where `poll N` or `at MS`
// may stand before the colon but not both. The ID may be negative. The rule's kind is not set
// here, so it rests on the default of host::UserRule.
bool ReadDialogRule(std::string_view text, std::size_t& at, host::UserRule& rule, std::string* error) {
    int64_t id = 0;
    if (!Number(Word(text, at), -32768, 32767, id)) {
        *error = "dialog takes the dialog's ID, then ':' and its steps";
        return false;
    }
    rule.dialogID = static_cast<int32>(id);
    // Looks ahead with a second cursor: `at` moves on only when the word is poll or at. Otherwise
    // it stays behind the ID, and Expect finds the colon or reports its absence.
    std::size_t after = at;
    const std::string_view when = Word(text, after);
    if (when == "poll") {
        at = after;
        int64_t poll = 0;
        if (!Number(Word(text, at), 1, INT32_MAX, poll)) {
            *error = "poll takes the number of the event poll, from 1";
            return false;
        }
        rule.poll = static_cast<int32>(poll);
    } else if (when == "at") {
        at = after;
        int64_t milliseconds = 0;
        if (!Number(Word(text, at), 0, INT32_MAX, milliseconds)) {
            *error = "at takes the milliseconds after the dialog opened, from 0";
            return false;
        }
        rule.afterMilliseconds = static_cast<int32>(milliseconds);
    }
    if (!Expect(text, at, ':')) {
        *error = "dialog takes the dialog's ID, then ':' and its steps";
        return false;
    }
    do {
        // Tested before each step, so that a line ending after the colon or after a ';' gets its
        // own message instead of an unknown step with an empty name. `steps` is still empty only
        // in the first case.
        if (AtEnd(text, at)) {
            *error =
                rule.steps.empty() ? "a dialog rule needs at least one step" : "a ';' with no step after it";
            return false;
        }
        host::DialogStep step;
        if (!ReadStep(text, at, step, error))
            return false;
        rule.steps.push_back(std::move(step));
    } while (Expect(text, at, ';'));
    return true;
}

bool ReadAlertRule(std::string_view text, std::size_t& at, host::UserRule& rule, std::string* error) {
    rule.kind = host::UserRule::kAlert;
    SkipBlanks(text, at);
    // The quoted text is read only when a quote stands here; without one the key stays as the rule
    // was made and the colon comes next.
    if (at < text.size() && text[at] == '"' &&
        (!host::ReadQuotedText(text, at, rule.alertKey) || rule.alertKey.empty())) {
        *error = "an alert's key is a quoted text that is not empty";
        return false;
    }
    int64_t button = 0;
    if (!Expect(text, at, ':') || !Number(Word(text, at), 1, 3, button)) {
        *error = "alert takes perhaps a quoted key, then ':' and a button from 1 to 3";
        return false;
    }
    rule.alert.button = static_cast<int16>(button);
    // Another look ahead: a different word is left unread, and ReadAnswersFile then refuses it as
    // more after the rule.
    std::size_t after = at;
    if (Word(text, after) == "dont-show-again") {
        at = after;
        rule.alert.dontShowAgain = true;
    }
    return true;
}

// After a file rule's name: ':', then its file (a quoted text, or a word that ends at a blank or
// one of `stops`) or the word cancel, which leaves `file` empty. False, with `usage` or
// `emptyFile` as the reason, when neither stands there.
bool ReadFileOperand(std::string_view text, std::size_t& at, std::string_view usage,
                     std::string_view emptyFile, std::string_view stops, std::string& file,
                     std::string* error) {
    if (!Expect(text, at, ':')) {
        *error = usage;
        return false;
    }
    SkipBlanks(text, at);
    if (at < text.size() && text[at] == '"') {
        if (!host::ReadQuotedText(text, at, file) || file.empty()) {
            *error = std::string(emptyFile);
            return false;
        }
        return true;
    }
    // Word is not used here because it ends at a colon, which a path may hold. A ';' ends the file
    // only where `stops` names it: open-file does, as steps may follow, while save-file passes
    // none and keeps the ';' in the name.
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' &&
           stops.find(text[at]) == std::string_view::npos)
        ++at;
    const std::string_view word = text.substr(start, at - start);
    // Only the bare word cancels. A quoted "cancel" has returned above as a file of that name.
    if (word == "cancel") {
        SkipBlanks(text, at);
        return true;
    }
    if (word.empty() || word.front() == '#') {
        *error = usage;
        return false;
    }
    file = std::string(word);
    return true;
}

// `open-file: FILE; STEP; ...` or `open-file: cancel`; FILE is a quoted text or a word, the steps
// act on the dialog's accessory view by tag, and `ok` confirms.
bool ReadOpenFileRule(std::string_view text, std::size_t& at, host::UserRule& rule, std::string* error) {
    rule.kind = host::UserRule::kOpenFile;
    if (!ReadFileOperand(
            text, at,
            "open-file takes ':', then a file and perhaps steps for its options after ';', or cancel",
            "an open-file rule's file is a quoted text that is not empty", ";", rule.file, error))
        return false;
    // An empty file can only mean cancel, since an empty quoted text was refused. Steps written
    // after cancel stay unread, so ReadAnswersFile refuses the line.
    if (rule.file.empty())
        return true;
    // Unlike a dialog rule, a file may stand with no steps at all; only a ';' demands one.
    while (Expect(text, at, ';')) {
        if (AtEnd(text, at)) {
            *error = "a ';' with no step after it";
            return false;
        }
        host::DialogStep step;
        if (!ReadStep(text, at, step, error))
            return false;
        rule.steps.push_back(std::move(step));
    }
    return true;
}

// `save-file: FILE INDEX` or `save-file: cancel`; FILE is a quoted text or a word. The file is
// made under that name and echoed on one line, so a line feed or carriage return in it (written
// as \n or \r in a quoted text) is refused.
bool ReadSaveFileRule(std::string_view text, std::size_t& at, host::UserRule& rule, std::string* error) {
    rule.kind = host::UserRule::kSaveFile;
    const char* usage = "save-file takes ':', then a file and a type's index from 0, or cancel";
    if (!ReadFileOperand(text, at, usage, "a save-file rule's file is a quoted text that is not empty", {},
                         rule.file, error))
        return false;
    if (rule.file.empty())
        return true;
    if (rule.file.find_first_of("\n\r") != std::string::npos) {
        *error = "a save-file rule's file holds a line feed or carriage return";
        return false;
    }
    int64_t index = 0;
    if (!Number(Word(text, at), 0, INT32_MAX, index)) {
        *error = usage;
        return false;
    }
    rule.typeIndex = static_cast<int32>(index);
    return true;
}

}  // namespace

// Clears `answers` first. On failure it still holds the rules of the lines before the bad one, so
// the result must be looked at before the rules are used.
bool ReadAnswersFile(std::string_view text, AnswerRules* answers, std::string* error) {
    *answers = {};
    int32_t lineNumber = 0;
    while (!text.empty()) {
        // Without a line feed, find gives npos and the minimum makes the line the rest of the
        // text. The second minimum keeps the removal within bounds: for a last line "ok", `end` is
        // 2 and 2 characters go, not 3.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank and comment lines are skipped, so that the numbers match the file's
        // own lines.
        ++lineNumber;
        std::size_t at = 0;
        if (AtEnd(line, at))
            continue;
        host::UserRule rule;
        std::string reason;
        const std::string_view kind = Word(line, at);
        bool read = false;
        if (kind == "dialog")
            read = ReadDialogRule(line, at, rule, &reason);
        else if (kind == "alert")
            read = ReadAlertRule(line, at, rule, &reason);
        else if (kind == "open-file")
            read = ReadOpenFileRule(line, at, rule, &reason);
        else if (kind == "save-file")
            read = ReadSaveFileRule(line, at, rule, &reason);
        else
            reason = "unknown rule \"" + std::string(kind) +
                     "\"; rules are dialog, alert, open-file and save-file";
        // The rule readers stop where their grammar ends, so leftover words are caught here, once
        // for every kind.
        if (read && !AtEnd(line, at)) {
            read = false;
            reason = "more after the rule: \"" + std::string(line.substr(at)) + "\"";
        }
        if (!read) {
            *error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        // Both lists must grow together: a rule's index in `rules` is also the index of its line
        // in `lines`.
        answers->rules.push_back(std::move(rule));
        answers->lines.push_back(lineNumber);
    }
    return true;
}

// The base is built first and takes the rules, then fLines takes the line numbers; they are
// separate members, so neither move disturbs the other. The first writer puts its lines on
// standard error after the program's name, the second puts them bare on standard output.
AnswersFileUser::AnswersFileUser(std::string path, AnswerRules answers)
    : RuleUser(
          std::move(answers.rules),
          [](const std::string& line) { std::fprintf(stderr, "corvel-host: %s\n", line.c_str()); },
          [](const std::string& line) { std::printf("%s\n", line.c_str()); }),
      fPath(std::move(path)),
      fLines(std::move(answers.lines)) {}

// Turns the base's first problem into an exit code and a message: 5 (kUnanswered) when an answer
// was lacking, 2 (kUsage) for the other kinds.
std::optional<AnswersFileUser::Stop> AnswersFileUser::Problem() const {
    const auto& problem = FirstProblem();
    if (!problem)
        return std::nullopt;
    // Lines count from 1, so 0 is free to mark a problem whose index belongs to no rule.
    const int32_t line = problem->rule >= 0 && problem->rule < static_cast<int32_t>(fLines.size())
                             ? fLines[static_cast<std::size_t>(problem->rule)]
                             : 0;
    const std::string where = fPath + " line " + std::to_string(line) + ": ";
    if (problem->kind == host::RuleUser::Problem::kNoAnswer) {
        // A dialog a rule's steps left open names that rule.
        if (line > 0)
            return Stop{5, where + problem->message};
        // No rule is to blame here, so the message names the whole file, or the option that gives
        // one when the path is empty.
        return Stop{
            5, problem->message + (fPath.empty() ? " (give answers with --answers FILE)" : " in " + fPath)};
    }
    return Stop{2, where + problem->message};
}

// The person sees the dialogs before acting in them.
void AnswersFileUser::OnPoll() {
    ShowDialogs();
    RuleUser::OnPoll();
}

std::vector<std::string> AnswersFileUser::UnusedRules() const {
    std::vector<std::string> named;
    // The index is used without a range test: it must be one into the rules handed to the base,
    // whose order fLines follows.
    for (const Unused& unused : RuleUser::UnusedRules())
        named.push_back(fPath + " line " + std::to_string(fLines[static_cast<std::size_t>(unused.rule)]) +
                        ": not used" + (unused.why.empty() ? "" : ": " + unused.why));
    return named;
}

}  // namespace host_program
