#pragma once
// An action of corvel-host as its command line gives it: its operands and what its options and
// words say, and the row of the action table it was read by (its syntax, reader and handler).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host_program/script_values.h"

namespace host_program {

// How a story file's bytes are decoded; unset, by the file's byte-order mark or tagged-text
// header, else as UTF-8.
enum class StoryEncoding { kUtf8, kUtf16, kWindows1252, kMacRoman };

// The import options a command line gives; unset ones keep the program's defaults.
struct ImportSettings {
    std::optional<int32_t> firstRecord;
    std::optional<int32_t> lastRecord;
    std::optional<bool> headerRecord;
    // Separators as character codes.
    std::optional<int32_t> fieldSeparator;
    std::optional<int32_t> subfieldSeparator;
    std::optional<int32_t> recordSeparator;
    // 0 Mac Roman, 1 Windows-1252, 2 UTF-8.
    std::optional<int32_t> characterSet;
    // A workbook's sheet: its title, else its number from 1.
    std::optional<std::string> sheet;
    // Whether a workbook's cells keep their formatting.
    std::optional<bool> keepFormatting;
    // Formatted text as XPress Tags (true) or as the host's tagged text.
    std::optional<bool> xpressTags;
};

// The modifier keys `action` holds down while it chooses the menu action.
struct ModifierKeys {
    bool shift = false;
    bool option = false;
    bool command = false;
};

// How `pdf` and `png` draw: the pages (unset: all), the view (screen draws adornments, frame
// edges on request and the overset mark; print what prints) and a PNG's resolution.
struct DrawSettings {
    std::optional<std::pair<int32_t, int32_t>> pages;
    bool print = false;
    bool edges = false;
    int32_t dpi = 72;
};

// What `select` selects: a story's text from START to END (exclusive), a story's whole text, or
// the frame that shows a story first.
struct SelectObject {
    enum Kind { kText, kStory, kFrame } kind = kStory;
    std::string story;
    int32_t start = 0;
    int32_t end = 0;
};

// What `field` sets in the host panel: its field 1 or 2 and, with select=START:END, the range
// selected as the field takes the key focus.
struct FieldSetting {
    int32_t field = 0;
    std::optional<std::pair<int32_t, int32_t>> selection;
};

struct ActionRow;

struct Action {
    // The action's row of the table: its name, operands and options, and its handler.
    const ActionRow* row = nullptr;
    // The operands its row names; run's FILE is an action file, whose actions take the run's
    // place once ExpandActionFiles has read it.
    std::vector<std::string> operands;
    ImportSettings import;
    std::optional<StoryEncoding> storyEncoding;
    SelectObject object;
    DrawSettings draw;
    // lock, unlock, save-copy: where the password comes from, "file:PATH" (the file's first
    // line) or "-" (a line of standard input); never the password itself.
    std::string passwordSource;
    // badge: on (true) or off.
    bool badgeOn = false;
    ModifierKeys keys;
    // call, get, set: the script object and the four-character ID of the method or property;
    // call's parameters by ID, in order; set's value.
    ScriptObjectText scriptObject;
    std::string scriptID;
    std::vector<std::pair<std::string, ScriptValueText>> parameters;
    ScriptValueText value;
    FieldSetting field;
};

// What a handler gives back: the exit code (0 done) and, for a failure, its message.
struct ActionResult {
    int code = 0;
    std::string message;
};

// The run of the actions on one document, which the handlers act on (the program's own).
class ActionRun;

// One NAME=VALUE option of an action: what it allows, for the usage and for its error, and how
// its value is read into the action. False for a value it does not take.
struct ActionOption {
    std::string_view name;
    std::string_view allowed;
    bool (*read)(const std::string& value, Action& action);
};

// The words of a command line from where an action's reader starts, past its operands: the
// reader moves `at` past the words it takes. `before` are the actions read before it.
struct ActionWords {
    const std::vector<std::string>& args;
    std::size_t& at;
    const std::vector<Action>& before;
};

// One action of the program, written once: its words as the usage shows them, the reader of its
// words and the handler that runs it.
struct ActionRow {
    std::string_view name;
    std::vector<std::string_view> operands = {};
    std::vector<ActionOption> options = {};
    std::string_view summary = {};
    std::string_view example = {};
    // What the synopsis shows after the operands and options, such as call's parameters.
    std::string_view more = {};
    // Reads the words after the operands and checks what they say together; none: the action's
    // options only. False with the message.
    bool (*read)(ActionWords& words, Action& action, std::string* error) = nullptr;
    // Runs the action; none for run, whose file's actions take its place before anything runs.
    ActionResult (*run)(ActionRun& run, Action& action) = nullptr;
};

}  // namespace host_program
