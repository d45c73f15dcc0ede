/*
 * Turns the program's argument list into a CommandLine: leading options first, then actions in the
 * order given, each with its operands and, for an import, its settings. ReadCommandLine walks the
 * list once with a single index, looks each action up in the kActions table and hands the
 * NAME=VALUE words after an import to ReadImportOption, which checks values with Number and
 * Separator. Nothing is run and no file is opened here. The first mistake ends the reading with
 * false and a message in the caller's error string.
 */
#include "host_program/command_line.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <string_view>

namespace host_program {

// The text is written apart from kActions and ReadImportOption, so a new action or import option
// has to be added here as well.
const char kUsageText[] =
    "usage: corvel-host [--plugins DIR] [--open FILE] [--progress | --no-progress] [ACTION ...]\n"
    "ACTIONS\n"
    "  story NAME FILE                 new story from a tagged-text or UTF-8 FILE, in a new frame\n"
    "  import TARGET PROTOTYPE FILE [first=N] [last=N] [header=0|1] [field=SEP]\n"
    "         [subfield=SEP] [record=SEP] [charset=utf-8|windows-1252|mac-roman]\n"
    "         [sheet=N|TITLE] [formatting=0|1] [tags=host|xpress]\n"
    "  text NAME FILE                  story as UTF-8 text\n"
    "  export NAME FILE                story as tagged text (UTF-16 with a byte-order mark)\n"
    "  save FILE                       the document\n"
    "  layout FILE                     pages, masters and threaded frames from a JSON layout file,\n"
    "                                  first on a new document, at most once\n"
    "  update NAME                     the running headers of the pages that show story NAME\n"
    "  report FILE                     the document as JSON (- for standard output)\n";

namespace {

struct ActionName {
    std::string_view name;
    ActionKind kind;
    // How many words must follow the name; an import's NAME=VALUE words are not counted.
    std::size_t operands;
};

constexpr ActionName kActions[] = {
    {"story", ActionKind::kStory, 2},   {"import", ActionKind::kImport, 3},
    {"text", ActionKind::kText, 2},     {"export", ActionKind::kExport, 2},
    {"save", ActionKind::kSave, 1},     {"layout", ActionKind::kLayout, 1},
    {"update", ActionKind::kUpdate, 1}, {"report", ActionKind::kReport, 1},
};

// A decimal number of at most nine digits.
bool Number(const std::string& value, int32_t& number) {
    // Nine digits reach at most 999999999, which fits an int32_t, so std::stoi can neither
    // overflow nor throw. A sign or a space is refused too.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoi(value);
    return true;
}

// A separator: one character, or the decimal code of one below 256.
bool Separator(const std::string& value, std::optional<int32_t>& code) {
    int32_t number = 0;
    // A single digit is the character itself: "9" separates at the digit nine, while "09" is code
    // 9, the tab.
    if (value.size() > 1 && Number(value, number)) {
        if (number >= 256)
            return false;
        code = number;
        return true;
    }
    // The size above counts bytes, so a character of several UTF-8 bytes also gets here and is
    // counted as one code point. Malformed UTF-8 converts to U+FFFD, which is why that character
    // is refused.
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(value);
    if (units.length() == 0 || units.countChar32() != 1 || units.char32At(0) == 0xFFFD)
        return false;
    code = units.char32At(0);
    return true;
}

// One NAME=VALUE option of an import; false with the message.
bool ReadImportOption(const std::string& option, ImportSettings& settings, std::string* error) {
    // The caller passes only words that contain '='. The split is at the first one, so "field=="
    // sets the field separator to '='.
    const std::size_t equals = option.find('=');
    const std::string name = option.substr(0, equals);
    const std::string value = option.substr(equals + 1);
    bool good = true;
    int32_t number = 0;
    if (name == "first") {
        // Records count from 1 here, whereas "last" also takes 0. A bad value is still stored, but
        // the caller then drops the whole action.
        good = Number(value, number) && number > 0;
        settings.firstRecord = number;
    } else if (name == "last") {
        good = Number(value, number);
        settings.lastRecord = number;
    } else if (name == "header") {
        good = value == "0" || value == "1";
        settings.headerRecord = value == "1";
    } else if (name == "field") {
        good = Separator(value, settings.fieldSeparator);
    } else if (name == "subfield") {
        good = Separator(value, settings.subfieldSeparator);
    } else if (name == "record") {
        good = Separator(value, settings.recordSeparator);
    } else if (name == "charset") {
        static const std::map<std::string, int32_t> kSets{
            {"utf-8", 2}, {"windows-1252", 1}, {"mac-roman", 0}};
        const auto set = kSets.find(value);
        good = set != kSets.end();
        if (good)
            settings.characterSet = set->second;
    } else if (name == "sheet") {
        good = !value.empty();
        settings.sheet = value;
    } else if (name == "formatting") {
        good = value == "0" || value == "1";
        settings.keepFormatting = value == "1";
    } else if (name == "tags") {
        good = value == "host" || value == "xpress";
        settings.xpressTags = value == "xpress";
    } else {
        *error = "unknown import option \"" + name + "\"";
        return false;
    }
    if (!good)
        *error = "bad value for import option \"" + name + "\": " + value;
    return good;
}

}  // namespace

bool ReadCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error) {
    *line = CommandLine();
    std::size_t at = 0;
    // Options are read only up to the first word without a leading "--"; after that, such a word
    // is taken as an action name or an operand.
    for (; at < args.size() && args[at].rfind("--", 0) == 0; ++at) {
        const std::string& option = args[at];
        if (option == "--progress" || option == "--no-progress") {
            line->progress = option == "--progress";
        } else if (option == "--plugins" || option == "--open") {
            if (at + 1 >= args.size()) {
                *error = "missing value for \"" + option + "\"";
                return false;
            }
            (option == "--plugins" ? line->plugins : line->open) = args[++at];
        } else if (option == "--help") {
            // Ends the reading at once with success, so whatever follows --help is not checked.
            line->help = true;
            return true;
        } else {
            *error = "unknown option \"" + option + "\"";
            return false;
        }
    }
    while (at < args.size()) {
        const std::string& name = args[at++];
        const ActionName* found = nullptr;
        for (const ActionName& action : kActions)
            if (action.name == name)
                found = &action;
        if (!found) {
            *error = "unknown action \"" + name + "\"";
            return false;
        }
        // `at` never passes the end of the list, so this unsigned subtraction cannot wrap.
        if (args.size() - at < found->operands) {
            *error = "action \"" + name + "\" needs " + std::to_string(found->operands) + " operands";
            return false;
        }
        Action action{found->kind, {}, {}};
        // Operands are taken by count, whatever they look like, so an import's FILE may contain
        // '='.
        action.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(at),
                               args.begin() + static_cast<std::ptrdiff_t>(at + found->operands));
        at += found->operands;
        if (found->kind == ActionKind::kImport) {
            // The first word without '=' ends the settings and is read as the next action: in
            // "import A B C first=2 save D", "save" starts a new one.
            for (; at < args.size() && args[at].find('=') != std::string::npos; ++at)
                if (!ReadImportOption(args[at], action.import, error))
                    return false;
        }
        // Runs before the new action is appended, so the list holds only earlier ones and a first
        // layout does not match itself.
        if (found->kind == ActionKind::kLayout &&
            std::any_of(line->actions.begin(), line->actions.end(),
                        [](const Action& before) { return before.kind == ActionKind::kLayout; })) {
            *error = "a second \"layout\": a document is laid out once";
            return false;
        }
        line->actions.push_back(std::move(action));
    }
    return true;
}

}  // namespace host_program
