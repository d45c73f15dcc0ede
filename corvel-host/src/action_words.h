#pragma once
// What the readers of actions' words share (command_line.cpp): numbers, flags and separators of
// options, words quoted and suggested in messages, and an action's NAME=VALUE options.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host_program/command_line.h"

namespace host_program {

// A decimal number of at most nine digits.
bool ReadNumber(const std::string& value, int32_t& number);

// "0" or "1".
bool ReadFlag(const std::string& value, std::optional<bool>& flag);

// A separator: one character, the decimal code of one below 256 written with two or more
// digits, or its name. A single digit is refused: "9" is far more often meant as the code of a
// tab than as the digit.
bool ReadSeparator(const std::string& value, std::optional<int32_t>& code);

// What a separator option allows; a single digit given to one is answered with a hint.
inline constexpr std::string_view kSeparatorAllowed =
    "one character, a decimal code of two or more digits below 256, or tab, comma, semicolon, pipe, "
    "space";

// A word of the command line in quotes, its control characters written as codes so that the
// message stays one line.
std::string Quoted(std::string_view text);

// "a, b or c".
std::string JoinedNames(const std::vector<std::string_view>& names);

// " (did you mean "WORD"?)" for the known word nearest to `word`, else nothing.
std::string Suggestion(std::string_view word, const std::vector<std::string_view>& known);

// A word that is an option of the program rather than of an action.
bool IsProgramOption(const std::string& word);

// The NAME=VALUE words after the action's operands: each an option of its row. False with the
// message.
bool ReadActionOptions(ActionWords& words, Action& action, std::string* error);

}  // namespace host_program
