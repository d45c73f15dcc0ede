#pragma once
// corvel-host's command line: its options and its actions with their operands and options, read
// whole before anything runs, so that a mistake anywhere stops the run before it starts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

enum class ActionKind {
    kStory,
    kImport,
    kText,
    kExport,
    kSave,
    kLayout,
    kUpdate,
    kReport,
    kPrototype,
    kCheck,
    kSelect,
    kPdf,
    kPng,
    kLock,
    kUnlock,
    kSaveCopy,
    kBadge,
    kAction,
    kCall,
    kGet,
    kSet,
    kRun,
    kField,
    kFields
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

struct Action {
    ActionKind kind;
    // story: NAME FILE; import: TARGET PROTOTYPE FILE (PROTOTYPE "-": the document's
    // prototype); text, export: NAME FILE; save, layout, report: FILE; update, prototype,
    // check: NAME; select: OBJECT (text:NAME:START:END, story:NAME or frame:NAME); pdf: FILE;
    // png: FOLDER; lock, unlock: none; save-copy: FILE; badge: on or off; action: a menu action's
    // NAME or NUMBER; call, get: OBJECT ID; set: OBJECT ID VALUE; run: FILE (an action file, whose
    // actions take its place once ExpandActionFiles has read it); field: FIELD TEXT; fields: none.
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

// Replaces each run action by the actions of its file, every file read whole before anything
// runs. False with the message: a file that cannot be read, or one ReadActionFile refuses.
bool ExpandActionFiles(CommandLine* line, std::string* error);

// The known word nearest to `word` when it is close enough to be a slip of the keyboard; empty
// otherwise.
std::string NearestWord(std::string_view word, const std::vector<std::string_view>& known);

// The whole usage: every option and action with an example each.
std::string UsageText();

}  // namespace host_program
