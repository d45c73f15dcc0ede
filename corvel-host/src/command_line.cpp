/*
 * Turns the words of a command line, or the lines of an action file, into a CommandLine holding
 * program options and a list of actions, and builds the usage text. ReadCommandLine walks the
 * words with one index: a word starting with a dash goes to ReadProgramOption, and another has to
 * name a row of the action table, which says how many operands and which NAME=VALUE options
 * follow. ReadActionFile splits text into words and sends every non-empty line through the same
 * ReadCommandLine, so both sources share one grammar. ExpandActionFiles then puts a file's actions
 * in place of the run action that named it. A refusal at these levels returns false with a message
 * in *error, often with a near word from NearestWord.
 */
#include "host_program/command_line.h"

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <numeric>

#include "action_table.h"
#include "action_words.h"
#include "host/error_utils.h"
#include "host/whole_file.h"

namespace host_program {

// A decimal number of at most nine digits.
bool ReadNumber(const std::string& value, int32_t& number) {
    // Nine digits reach at most 999999999, which fits an int32_t, so std::stoi below cannot throw.
    // Checking for digits first also refuses signs and blanks, which stoi would accept.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoi(value);
    return true;
}

// A separator: one character, the decimal code of one below 256 written with two or more
// digits, or its name. A single digit is refused: "9" is far more often meant as the code of a
// tab than as the digit.
bool ReadSeparator(const std::string& value, std::optional<int32_t>& code) {
    static constexpr std::pair<std::string_view, int32_t> kNames[] = {
        {"tab", '\t'}, {"comma", ','}, {"semicolon", ';'}, {"pipe", '|'}, {"space", ' '},
    };
    // Names are tried before anything else; "tab" would otherwise fail as a text of three
    // characters.
    for (const auto& [name, named] : kNames) {
        if (value == name) {
            code = named;
            return true;
        }
    }
    int32_t number = 0;
    // A value made of digits is settled here and does not go on to be read as a character. "44"
    // gives the comma and "09" the tab, while "9" and "300" are refused.
    if (ReadNumber(value, number)) {
        if (value.size() < 2 || number >= 256)
            return false;
        code = number;
        return true;
    }
    // fromUTF8 puts U+FFFD in place of bytes that are not UTF-8, so that character is refused,
    // even when it was typed itself. Counting code points rather than units lets a character
    // outside the BMP, two UTF-16 units long, pass as one.
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(value);
    if (units.length() == 0 || units.countChar32() != 1 || units.char32At(0) == 0xFFFD)
        return false;
    code = units.char32At(0);
    return true;
}

// Accepts exactly "0" and "1"; for other text the flag keeps what it held, so a caller can still
// tell an unset flag from a false one.
bool ReadFlag(const std::string& value, std::optional<bool>& flag) {
    if (value != "0" && value != "1")
        return false;
    flag = value == "1";
    return true;
}

// Writes control characters as \xHH, a tab as \x09 for example. Bytes from 0x80 up pass unchanged,
// so UTF-8 text stays readable.
std::string OneLine(std::string_view text) {
    std::string line;
    for (const char c : text) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there,
        // compare below 0x20 and be written as codes.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            line += "\\x";
            line += kDigits[(c >> 4) & 0xF];
            line += kDigits[c & 0xF];
        } else {
            line += c;
        }
    }
    return line;
}

// A word of the command line in quotes, its control characters written as codes so that the
// message stays one line.
std::string Quoted(std::string_view text) { return "\"" + OneLine(text) + "\""; }

// Joins with commas and puts " or " before the last name: "a", "a or b", "a, b or c". An empty
// list gives an empty string.
std::string JoinedNames(const std::vector<std::string_view>& names) {
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i)
        joined += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return joined;
}

// Returns the hint with its leading space, or nothing when no known word is near, so callers can
// append the result without a test.
std::string Suggestion(std::string_view word, const std::vector<std::string_view>& known) {
    const std::string nearest = NearestWord(word, known);
    return nearest.empty() ? std::string() : " (did you mean " + Quoted(nearest) + "?)";
}

// A lone "-" is not an option and is looked up as an action. Only words in option position are
// tested: ReadCommandLine takes an action's operands by count, so an operand may begin with a
// dash.
bool IsProgramOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

namespace {

// One row drives both parsing and help: ReadProgramOption finds the option by name, and UsageText
// prints the row.
struct ProgramOption {
    std::string_view name;
    // Also decides the parsing: with an empty text the option refuses a value, otherwise it
    // demands one.
    std::string_view value;  // empty for a switch
    std::string_view summary;
    // Shown in the help and in the message for an option whose value is absent.
    std::string_view example;
};

// A row alone is not enough for a new option: ReadProgramOption also needs a branch that stores
// it, because its last branch takes whatever is left as a request for help.
constexpr ProgramOption kProgramOptions[] = {
    {"--plugins", "DIR", "loads the plug-ins of DIR (default: plugins beside the program)",
     "--plugins build/plugins"},
    {"--open", "FILE", "works on the document FILE instead of a new one", "--open catalog.hdoc"},
    {"--user", "NAME", "the user's name, which a lock records as its locker's", "--user \"Ann Lee\""},
    {"--clipboard", "FILE", "the clipboard's text, read at the start and written back when it changed",
     "--clipboard clipboard.txt"},
    {"--answers", "FILE", "answers dialogs and alerts by FILE's rules, one a line, used in order",
     "--answers answers.txt"},
    {"--time", "ISO-8601",
     "starts a virtual clock at that instant (UTC without a zone), so that dates repeat from run to run",
     "--time 2026-12-13T09:30:00Z"},
    {"--idle", "SECONDS",
     "after the actions, runs the plug-ins' idle tasks (the news check) until SECONDS have passed or none "
     "is left",
     "--idle 10"},
    {"--news-url", "URL", "the address of the news feed that the notifier asks (http or https)",
     "--news-url http://127.0.0.1:8765/feed.xml"},
    {"--progress", "", "shows the import's progress on standard error (the default on a terminal)",
     "--progress"},
    {"--no-progress", "", "shows no progress", "--no-progress"},
    {"--help", "", "prints this text (also -h)", "--help"},
    {"--version", "", "prints the program's and the plug-ins' versions", "--version"},
};

// The views point into the table's own names, so they are good only as long as the table's rows
// are.
std::vector<std::string_view> ActionNames() {
    std::vector<std::string_view> names;
    for (const ActionRow& row : ActionTable())
        names.push_back(row.name);
    return names;
}

// Builds the form shown in the help and in the message about too few operands: name, operands, a
// mark for options if the row has some, then the row's extra text.
std::string Synopsis(const ActionRow& row) {
    std::string synopsis(row.name);
    for (std::string_view operand : row.operands)
        synopsis += " " + std::string(operand);
    if (!row.options.empty())
        synopsis += " [OPTION=VALUE ...]";
    if (!row.more.empty())
        synopsis += " " + std::string(row.more);
    return synopsis;
}

// The host names files in Unicode: a name whose bytes are not UTF-8 would reach another file,
// so it is refused before anything runs. The message shows such bytes, and control characters,
// as \xHH.
bool IsUTF8Name(const std::string& name, std::string* error) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    std::string shown;
    bool valid = true;
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT moves i past one character or one ill-formed sequence and makes c negative for
        // the latter. The loop goes on after a bad sequence so that the message shows the whole
        // name.
        U8_NEXT(bytes, i, length, c);
        if (c >= 0) {
            shown += OneLine(std::string_view(name).substr(static_cast<std::size_t>(start),
                                                           static_cast<std::size_t>(i - start)));
            continue;
        }
        valid = false;
        for (int32_t at = start; at < i; ++at) {
            static const char kDigits[] = "0123456789ABCDEF";
            shown += {'\\', 'x', kDigits[bytes[at] >> 4], kDigits[bytes[at] & 0xF]};
        }
    }
    if (!valid)
        *error = "the file name \"" + shown + "\" is not UTF-8; rename the file";
    return valid;
}

// A program option at args[at]; moves `at` past its value. False with the message.
bool ReadProgramOption(const std::vector<std::string>& args, std::size_t& at, CommandLine* line,
                       std::string* error) {
    std::string option = args[at];
    std::optional<std::string> value;
    // Only words with two dashes are split, and at the first "=", so a URL given as a value may
    // contain further ones. "-h=1" stays whole and is reported as unknown.
    if (const std::size_t equals = option.find('=');
        equals != std::string::npos && option.rfind("--", 0) == 0) {
        value = option.substr(equals + 1);
        option.resize(equals);
    }
    // Matching "-h" to the row of --help leaves `option` itself as "-h"; it gets its effect from
    // the last branch at the end of the function.
    const ProgramOption* found = nullptr;
    for (const ProgramOption& known : kProgramOptions)
        if (known.name == option || (option == "-h" && known.name == "--help"))
            found = &known;
    if (!found) {
        std::vector<std::string_view> names;
        for (const ProgramOption& known : kProgramOptions)
            names.push_back(known.name);
        *error = "unknown option " + Quoted(option) + Suggestion(option, names) + "; options are " +
                 JoinedNames(names);
        return false;
    }
    // Tests whether a value was given, not whether it has text, so "--help=" is refused too.
    if (found->value.empty() && value) {
        *error = "option " + Quoted(option) + " takes no value";
        return false;
    }
    if (!found->value.empty() && !value) {
        if (at + 1 >= args.size()) {
            *error = "option " + Quoted(option) + " needs a value: " + std::string(found->example);
            return false;
        }
        // The next word is taken whatever it looks like: "--user --help" makes "--help" the name.
        // The index stays on the value, and ReadCommandLine takes the step past it.
        value = args[++at];
    }
    // These values name files, so they must be UTF-8; IsUTF8Name has already written the message
    // when it refuses.
    if ((option == "--open" || option == "--clipboard" || option == "--answers") &&
        !IsUTF8Name(*value, error))
        return false;
    if (option == "--idle") {
        // Whole seconds, at most a day.
        constexpr int64_t kMaxIdleSeconds = 86'400;
        int64_t seconds = 0;
        const char* end = value->data() + value->size();
        // from_chars reports overflow as a failure and stops at the first character that does not
        // fit, so "10s" and "1.5" are caught by stop != end. It does accept a minus sign, hence
        // the test for negative numbers.
        const auto [stop, failure] = std::from_chars(value->data(), end, seconds);
        if (failure != std::errc() || stop != end || seconds < 0 || seconds > kMaxIdleSeconds) {
            *error = "bad value " + Quoted(*value) + " for \"--idle\": whole seconds from 0 to 86400";
            return false;
        }
        line->idleSeconds = seconds;
        return true;
    }
    if (option == "--news-url") {
        // The comparison is exact, so the scheme has to be in lower case.
        if (!value->starts_with("http://") && !value->starts_with("https://")) {
            *error = "bad value " + Quoted(*value) + " for \"--news-url\": an http:// or https:// address";
            return false;
        }
        line->newsURL = value;
        return true;
    }
    if (option == "--time") {
        line->startTime = ReadISO8601Time(*value);
        if (!line->startTime) {
            *error = "bad value " + Quoted(*value) +
                     " for \"--time\": YYYY-MM-DD[THH:MM[:SS[.fraction]]] from 1601 to 9999, then Z or "
                     "+HH:MM or -HH:MM (UTC without)";
            return false;
        }
        return true;
    }
    // A repeated option overwrites the earlier one: "--progress --no-progress" ends with progress
    // off.
    if (option == "--progress" || option == "--no-progress")
        line->progress = option == "--progress";
    else if (option == "--plugins")
        line->plugins = value;
    else if (option == "--open")
        line->open = value;
    else if (option == "--user")
        line->user = value;
    else if (option == "--clipboard")
        line->clipboard = value;
    else if (option == "--answers")
        line->answers = value;
    else if (option == "--version")
        line->version = true;
    else
        line->help = true;
    return true;
}

// `count` decimal digits at `at` of `text`, moving `at` past them.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t count, int32_t& number) {
    // Needs at <= text.size(), since the unsigned subtraction would wrap otherwise. ReadChar keeps
    // to this by moving only over a character it matched.
    if (text.size() - at < count)
        return false;
    number = 0;
    // A wrong character leaves `at` partway through the number, so a caller has to give up after a
    // failure rather than try another form from there.
    for (std::size_t i = 0; i < count; ++i, ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        number = number * 10 + (text[at] - '0');
    }
    return true;
}

// `c` at `at` of `text`, moving `at` past it.
bool ReadChar(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// One NAME=VALUE option of the action of `spec`; false with the message.
bool ReadActionOption(const ActionRow& spec, const std::string& word, Action& action, std::string* error) {
    // ReadActionOptions passes only words that contain "=", so the position is valid. The first
    // one splits, and the value may hold more.
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    std::vector<std::string_view> names;
    for (const ActionOption& option : spec.options) {
        // Collected while searching; the list is complete exactly when no option matched, which is
        // when the messages below need it.
        names.push_back(option.name);
        if (option.name != name)
            continue;
        if (option.read(value, action))
            return true;
        *error = "bad value " + Quoted(value) + " for " + Quoted(name) + " of " + std::string(spec.name) +
                 ": " + std::string(option.allowed);
        // Explains why ReadSeparator refused a single digit: for "9" it suggests "=09 is a tab",
        // for "5" "=05 is the code 5". The allowed text serves as the mark of a separator option,
        // so an option described by another text gets no hint.
        if (value.size() == 1 && value[0] >= '0' && value[0] <= '9' && option.allowed == kSeparatorAllowed)
            *error +=
                " (" + name + "=0" + value + (value == "9" ? " is a tab)" : " is the code " + value + ")");
        return false;
    }
    if (names.empty()) {
        *error = std::string(spec.name) + " takes no options, but was given " + Quoted(word);
        return false;
    }
    *error = "unknown option " + Quoted(name) + " of " + std::string(spec.name) + Suggestion(name, names) +
             "; " + std::string(spec.name) + " takes " + JoinedNames(names);
    return false;
}

}  // namespace

// Consumes NAME=VALUE words from words.at on and stops at the first word without "=", normally the
// next action. A word such as "--open=a.hdoc" also ends the run, because it belongs to the
// program. Having no options at all is a success.
bool ReadActionOptions(ActionWords& words, Action& action, std::string* error) {
    for (; words.at < words.args.size() && words.args[words.at].find('=') != std::string::npos &&
           !IsProgramOption(words.args[words.at]);
         ++words.at)
        if (!ReadActionOption(*action.row, words.args[words.at], action, error))
            return false;
    return true;
}

// Splits much as a shell does, without expanding anything. Quoted and bare parts that touch form
// one word, so a'b c'd gives "ab cd", and '' gives an empty word. A blank or comment line succeeds
// with no words; after a failure the list may hold the words before the bad one.
bool SplitActionLine(std::string_view line, std::vector<std::string>* words, std::string* error) {
    words->clear();
    std::size_t at = 0;
    for (;;) {
        // The carriage return counts as a blank so that lines ending in CR LF read the same as
        // those ending in LF.
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        // A # starts a comment only where a word would start; in "a#b" it is an ordinary
        // character.
        if (at >= line.size() || line[at] == '#')
            return true;
        std::string word;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') {
            const char c = line[at++];
            // Outside quotes a backslash makes the next character literal, be it a blank, a quote
            // or a #. At the end of the line it has nothing to act on and is dropped.
            if (c == '\\') {
                if (at < line.size())
                    word += line[at++];
            } else if (c == '\'') {
                // Nothing is special between single quotes, not even a backslash, so the next '
                // closes the part.
                const std::size_t close = line.find('\'', at);
                if (close == std::string_view::npos) {
                    *error = "a ' without its closing '";
                    return false;
                }
                word.append(line.substr(at, close - at));
                at = close + 1;
            } else if (c == '"') {
                for (;; ++at) {
                    if (at >= line.size()) {
                        *error = "a \" without its closing \"";
                        return false;
                    }
                    if (line[at] == '"')
                        break;
                    // Within double quotes a backslash escapes only a quote or another backslash.
                    // Before other characters it stays, so "C:\tmp" keeps its backslash, whereas a
                    // bare C:\tmp loses it.
                    if (line[at] == '\\' && at + 1 < line.size() &&
                        (line[at + 1] == '"' || line[at + 1] == '\\'))
                        ++at;
                    word += line[at];
                }
                ++at;
            } else {
                word += c;
            }
        }
        words->push_back(std::move(word));
    }
}

// Reads one action from each line that is not blank or a comment. Messages start with the path and
// the line number, counted from 1. On failure the list keeps the actions of the lines before.
bool ReadActionFile(std::string_view text, const std::string& path, std::vector<Action>* actions,
                    std::string* error) {
    actions->clear();
    std::size_t number = 0;
    // The count rises in the loop header so that skipped lines are counted too. For "a\n" the last
    // round sees an empty line at start == text.size(), and end + 1 then takes start beyond the
    // size and ends the loop.
    for (std::size_t start = 0; start <= text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::string where = path + ":" + std::to_string(number + 1) + ": ";
        std::vector<std::string> words;
        if (!SplitActionLine(line, &words, error)) {
            *error = where + *error;
            return false;
        }
        if (words.empty())
            continue;
        CommandLine one;
        if (!ReadCommandLine(words, &one, error)) {
            *error = where + *error;
            return false;
        }
        const bool options = one.plugins || one.open || one.user || one.clipboard || one.progress ||
                             one.startTime || one.help || one.version;
        // ReadCommandLine accepts several actions in a row, so a second one on the same line has
        // to be refused here.
        if (options || one.actions.size() != 1) {
            *error = where + (options ? "options belong on the command line" : "one action a line");
            return false;
        }
        // Refusing run here keeps files from naming each other or themselves, and lets
        // ExpandActionFiles work in a single pass without recursion.
        if (one.actions[0].row->name == "run") {
            *error = where + "run cannot stand in an action file";
            return false;
        }
        actions->push_back(std::move(one.actions[0]));
    }
    return true;
}

// Replaces each run action by the actions of its file, at the same place in the order. Actions are
// moved out of line->actions along the way, so after a failure that list must not be used.
bool ExpandActionFiles(CommandLine* line, std::string* error) {
    std::vector<Action> expanded;
    for (Action& action : line->actions) {
        if (action.row->name != "run") {
            expanded.push_back(std::move(action));
            continue;
        }
        // Relies on the row of run declaring an operand; ReadCommandLine has then made sure that
        // it was given.
        const std::string& path = action.operands[0];
        std::string text;
        if (const OSErr readError = host::ReadWholeFile(path, text); readError != noErr) {
            *error = "cannot read the action file " + path + ": " +
                     ErrorUtils::PMGetErrorString(readError).GetUTF8String();
            return false;
        }
        std::vector<Action> actions;
        if (!ReadActionFile(text, path, &actions, error))
            return false;
        for (Action& read : actions)
            expanded.push_back(std::move(read));
    }
    line->actions = std::move(expanded);
    return true;
}

// Returns ticks of 100 nanoseconds since 1601-01-01T00:00 UTC, or nothing if the text does not fit
// as a whole. "1970-01-01" gives 134774 * 86400 * 10000000 = 116444736000000000. The time, its
// seconds, their fraction and the zone may be left out; the latest year, 9999, still fits an
// int64_t.
std::optional<int64_t> ReadISO8601Time(std::string_view text) {
    constexpr int64_t kTicksPerSecond = 10'000'000;
    // Days from 1601-01-01 to 1970-01-01.
    constexpr int64_t kDaysBefore1970 = 134'774;
    std::size_t at = 0;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, at, 4, year) || !ReadChar(text, at, '-') || !ReadDigits(text, at, 2, month) ||
        !ReadChar(text, at, '-') || !ReadDigits(text, at, 2, day))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // The chrono types hold impossible dates without complaint, and ok() finds them: 2026-02-29 is
    // refused, 2028-02-29 is not.
    if (year < 1601 || !date.ok())
        return std::nullopt;
    int64_t fraction = 0;
    if (ReadChar(text, at, 'T')) {
        if (!ReadDigits(text, at, 2, hour) || !ReadChar(text, at, ':') || !ReadDigits(text, at, 2, minute) ||
            hour > 23 || minute > 59)
            return std::nullopt;
        if (ReadChar(text, at, ':')) {
            // Second 60 is refused, so a leap second cannot be given.
            if (!ReadDigits(text, at, 2, second) || second > 59)
                return std::nullopt;
            // A fraction of a second, kept to the tick.
            if (ReadChar(text, at, '.')) {
                const std::size_t first = at;
                // The first digit counts 1000000 ticks and the seventh 1. After that the scale is
                // 0, so further digits are read but add nothing. ".25" gives 2000000 + 500000 =
                // 2500000 ticks.
                for (int64_t scale = kTicksPerSecond / 10;
                     at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10)
                    fraction += (text[at] - '0') * scale;
                if (at == first)
                    return std::nullopt;
            }
        }
    }
    int64_t offsetMinutes = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int64_t sign = text[at++] == '-' ? -1 : 1;
        int32_t offsetHours = 0, offsetMinute = 0;
        if (!ReadDigits(text, at, 2, offsetHours) || !ReadChar(text, at, ':') ||
            !ReadDigits(text, at, 2, offsetMinute) || offsetHours > 23 || offsetMinute > 59)
            return std::nullopt;
        // Holds how far local time is ahead of UTC, so it is subtracted below: 09:30+02:00 becomes
        // 07:30 UTC.
        offsetMinutes = sign * (offsetHours * 60 + offsetMinute);
    } else {
        // The result is ignored because the Z is optional. Anything else left over, a small z
        // included, fails the length test that follows.
        ReadChar(text, at, 'Z');
    }
    if (at != text.size())
        return std::nullopt;
    const int64_t days = std::chrono::sys_days(date).time_since_epoch().count() + kDaysBefore1970;
    const int64_t seconds = days * 86'400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
    // Only an offset can lead here: 1601-01-01T00:00+01:00 lies an hour before the first tick.
    if (seconds < 0)
        return std::nullopt;
    return seconds * kTicksPerSecond + fraction;
}

// Returns the known word with the fewest edits, or an empty string if none is near enough. Of
// equally near words the first in the list wins. Capital and small letters count as different.
std::string NearestWord(std::string_view word, const std::vector<std::string_view>& known) {
    // Edit distance, one row at a time.
    auto distance = [](std::string_view a, std::string_view b) {
        // After round i, row[j] is the distance between the first i characters of a and the first
        // j of b. It starts as 0, 1, 2 and so on, the cost of building b's beginning from nothing.
        std::vector<std::size_t> row(b.size() + 1);
        std::iota(row.begin(), row.end(), std::size_t{0});
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                const std::size_t above = row[j];
                // The old row[j] plus one drops a character of a, row[j - 1] plus one adds one of
                // b, and the diagonal keeps or replaces one. The diagonal is the previous round's
                // row[j - 1], which is already overwritten and so has to be carried along.
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diagonal = above;
            }
        }
        return row[b.size()];
    };
    // A slip is at most two edits, and fewer than half the word's letters.
    std::string nearest;
    // Starts one above the limit because the test below is strict. Five letters allow two edits,
    // four allow one and two allow none. Swapped neighbours cost two edits, so "flie" does not
    // bring up "file".
    std::size_t best = std::min<std::size_t>(2, (word.size() - 1) / 2) + 1;
    for (std::string_view candidate : known) {
        const std::size_t d = distance(word, candidate);
        if (d < best) {
            best = d;
            nearest = candidate;
        }
    }
    return nearest;
}

// Starts from a fresh CommandLine, so nothing of an earlier reading remains; after a failure it
// holds what was read up to then. Program options may stand before, between or after actions, but
// not between an action and its operands. No words at all is a success with no actions.
bool ReadCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error) {
    *line = CommandLine();
    std::size_t at = 0;
    while (at < args.size()) {
        const std::string& word = args[at];
        if (IsProgramOption(word)) {
            if (!ReadProgramOption(args, at, line, error))
                return false;
            ++at;
            continue;
        }
        ++at;
        const std::vector<ActionRow>& actions = ActionTable();
        const auto row = std::find_if(actions.begin(), actions.end(),
                                      [&](const ActionRow& known) { return known.name == word; });
        if (row == actions.end()) {
            *error = "unknown action " + Quoted(word) + Suggestion(word, ActionNames()) + "; actions are " +
                     JoinedNames(ActionNames());
            return false;
        }
        // The index is at most args.size() here, so the subtraction cannot wrap.
        if (args.size() - at < row->operands.size()) {
            *error = std::string(row->name) + " needs " + std::to_string(row->operands.size()) +
                     (row->operands.size() == 1 ? " operand" : " operands") + ": " + Synopsis(*row);
            return false;
        }
        Action action;
        // The action keeps a pointer into the table, so the table's rows must stay in place as
        // long as the action is used.
        action.row = &*row;
        action.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(at),
                               args.begin() + static_cast<std::ptrdiff_t>(at + row->operands.size()));
        at += row->operands.size();
        // The check depends on the operand's exact label in the table: a file operand labelled
        // other than "FILE" would not be tested for UTF-8 here.
        for (std::size_t i = 0; i < row->operands.size(); ++i)
            if (row->operands[i] == "FILE" && !IsUTF8Name(action.operands[i], error))
                return false;
        // Nothing copies the position back after the call, so words.at has to refer to this `at`
        // for the loop to go on behind the options. A row with its own reader replaces
        // ReadActionOptions entirely and must move the position itself.
        ActionWords words{args, at, line->actions};
        if (!(row->read ? row->read(words, action, error) : ReadActionOptions(words, action, error)))
            return false;
        line->actions.push_back(std::move(action));
    }
    return true;
}

// Builds the help from the same two tables that the parser uses, so options and actions appear in
// table order. The example and the exit codes are plain text and have to be kept in step by hand.
std::string UsageText() {
    std::string text =
        "usage: corvel-host [OPTION ...] ACTION ...\n"
        "Runs the actions in order on a new document, or on the one --open names.\n"
        "\nOPTIONS\n";
    for (const ProgramOption& option : kProgramOptions) {
        const std::string head =
            "  " + std::string(option.name) + (option.value.empty() ? "" : " ") + std::string(option.value);
        // Summaries start at column 24: "  --idle SECONDS" is 16 characters long and gets 8
        // blanks. A head of 24 or more still gets one, so that it does not run into its summary.
        text += head + std::string(head.size() < 24 ? 24 - head.size() : 1, ' ') +
                std::string(option.summary) + "\n" + std::string(24, ' ') + "e.g. " +
                std::string(option.example) + "\n";
    }
    text += "\nACTIONS\n";
    for (const ActionRow& spec : ActionTable()) {
        text += "  " + Synopsis(spec) + "\n      " + std::string(spec.summary) + "\n";
        // The padding is an unsigned difference, so an action option's name must not be longer
        // than 16 characters. A name of 6 gets 10 blanks after its "=".
        for (const ActionOption& option : spec.options)
            text += "      " + std::string(option.name) + "=" + std::string(16 - option.name.size(), ' ') +
                    std::string(option.allowed) + "\n";
        text += "      e.g. " + std::string(spec.example) + "\n";
    }
    text +=
        "\nEXAMPLE\n"
        "  corvel-host story Prototype prototype.txt story Target empty.txt \\\n"
        "      import Target Prototype products.csv header=1 text Target catalog.txt save catalog.hdoc\n"
        "\nExit codes: 0 done, 1 an action failed, 2 a usage error, an unknown story, an unreadable story\n"
        "file or password source, or a rule of the answers file that did not fit or was not used, 3 no\n"
        "core plug-in or a plug-in that refused to load, 4 a document or output file that cannot be\n"
        "opened or written, 5 a dialog or alert no rule answered, or one its rule left open.\n";
    return text;
}

}  // namespace host_program
