#pragma once
// corvel-host's command line: its options and its actions with their operands and import options,
// read whole before anything runs, so that a mistake anywhere stops the run before it starts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host_program {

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

enum class ActionKind { kStory, kImport, kText, kExport, kSave, kLayout, kUpdate, kReport };

struct Action {
    ActionKind kind;
    // story: NAME FILE; import: TARGET PROTOTYPE FILE; text, export: NAME FILE; save, layout,
    // report: FILE; update: NAME.
    std::vector<std::string> operands;
    ImportSettings import;
};

struct CommandLine {
    std::optional<std::string> plugins;
    std::optional<std::string> open;
    // Unset: progress when standard error is a terminal.
    std::optional<bool> progress;
    bool help = false;
    std::vector<Action> actions;
};

// Reads the arguments after the program's name. False with a message naming what is wrong: an
// unknown option or action, an option without its value, an action short of operands, an
// unknown import option or a bad value of one, a second layout.
bool ReadCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error);

extern const char kUsageText[];

}  // namespace host_program
