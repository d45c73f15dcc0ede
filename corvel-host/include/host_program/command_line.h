#pragma once
// corvel-host's command line: its options and its actions with their operands and options, read
// whole before anything runs, so that a mistake anywhere stops the run before it starts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host_program/action.h"

namespace host_program {

struct CommandLine {
    std::optional<std::string> plugins;
    std::optional<std::string> open;
    // The user's name, which a lock records.
    std::optional<std::string> user;
    // The clipboard's text (UTF-8): read at the start, written back at the end when it changed.
    std::optional<std::string> clipboard;
    // The answers file: the rules by which dialogs and alerts are answered.
    std::optional<std::string> answers;
    // Unset: progress when standard error is a terminal.
    std::optional<bool> progress;
    // --time: a virtual clock starts at this instant, in the host's 100-ns ticks since
    // 1601-01-01 00:00:00 UTC, and moves only when the program waits.
    std::optional<int64_t> startTime;
    // --idle: seconds of idle tasks after the actions.
    std::optional<int64_t> idleSeconds;
    // --news-url: the news feed's address.
    std::optional<std::string> newsURL;
    bool help = false;
    bool version = false;
    std::vector<Action> actions;
};

// Reads the arguments after the program's name. False with a one-line message naming what is
// wrong and what is allowed: an unknown option or action (with the nearest known word), an
// option without its value, an action short of operands, an unknown option of an action or a
// bad value of one, a second layout.
bool ReadCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error);

// An instant written YYYY-MM-DD[THH:MM[:SS[.fraction]]][Z|+HH:MM|-HH:MM] (UTC without a zone),
// from 1601 to 9999, as the host's 100-ns ticks since 1601-01-01 00:00:00 UTC; unset for any
// other text.
std::optional<int64_t> ReadISO8601Time(std::string_view text);

// Splits a line of an action file into words as a shell does: blanks separate them, '...' keeps
// its characters as they stand, "..." takes \" and \\ as escapes, a backslash outside quotes
// keeps the next character, and a word starting with # begins a comment. False for a quote
// without its end.
bool SplitActionLine(std::string_view line, std::vector<std::string>* words, std::string* error);

// The actions of an action file's text, one a line (blank and comment lines skipped), read as
// the command line reads them. False with "PATH:LINE: message": a mistake on any line, a line
// of more than one action, a program option, or a run in the file.
bool ReadActionFile(std::string_view text, const std::string& path, std::vector<Action>* actions,
                    std::string* error);

// The text with its control characters written as \xHH, so that a message that names a file
// stays one line whatever the name holds.
std::string OneLine(std::string_view text);

// Replaces each run action by the actions of its file, every file read whole before anything
// runs. False with the message: a file that cannot be read, or one ReadActionFile refuses.
bool ExpandActionFiles(CommandLine* line, std::string* error);

// The known word nearest to `word` when it is close enough to be a slip of the keyboard; empty
// otherwise.
std::string NearestWord(std::string_view word, const std::vector<std::string_view>& known);

// The whole usage: every option and action with an example each.
std::string UsageText();

}  // namespace host_program
