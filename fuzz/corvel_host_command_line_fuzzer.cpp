// corvel-host's command line comes from users and scripts: any arguments must read into actions
// or answer a message, never crash or hang, and what is read must hold together. The same input
// is read as an action file, and each argument as a script value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host_program/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The arguments are the input's NUL-separated pieces.
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    // A script value that reads writes back to text that reads to the same value.
    for (const std::string& arg : args) {
        host_program::ScriptValueText value;
        std::string valueError;
        if (!host_program::ReadScriptValue(arg, &value, &valueError)) {
            if (valueError.empty())
                std::abort();
            continue;
        }
        const std::string written = host_program::ScriptValueString(value);
        host_program::ScriptValueText again;
        if (!host_program::ReadScriptValue(written, &again, &valueError) ||
            host_program::ScriptValueString(again) != written)
            std::abort();
    }
    // An action file: its actions, or a message naming the file and the line.
    std::vector<host_program::Action> fileActions;
    std::string fileError;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!host_program::ReadActionFile(text, "f", &fileActions, &fileError) && fileError.rfind("f:", 0) != 0)
        std::abort();
    for (const host_program::Action& action : fileActions)
        if (action.row->name == "run")
            std::abort();

    host_program::CommandLine line;
    std::string error;
    if (!host_program::ReadCommandLine(args, &line, &error)) {
        // A usage error is one line.
        if (error.empty() || error.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    // A virtual clock starts at an instant the host's ticks can hold.
    if (line.startTime && *line.startTime < 0)
        std::abort();
    for (const host_program::Action& action : line.actions) {
        const std::size_t operands =
            action.row->name == "import" || action.row->name == "set" ? 3
            : action.row->name == "story" || action.row->name == "text" || action.row->name == "export" ||
                    action.row->name == "call" || action.row->name == "get" || action.row->name == "field"
                ? 2
            : action.row->name == "lock" || action.row->name == "unlock" || action.row->name == "fields" ? 0
                                                                                                         : 1;
        if (action.operands.size() != operands)
            std::abort();
        const host_program::SelectObject& object = action.object;
        if (action.row->name == "select" &&
            (object.story.empty() || object.start < 0 || object.start > object.end))
            std::abort();
        // A password comes from a source, never from the command line itself, and only the
        // actions that take one have one; a badge is on or off.
        const bool takesPassword =
            action.row->name == "lock" || action.row->name == "unlock" || action.row->name == "save-copy";
        const std::string& source = action.passwordSource;
        if (takesPassword != !source.empty() ||
            (takesPassword && source != "-" && (source.rfind("file:", 0) != 0 || source.size() < 6)))
            std::abort();
        // Script actions name a four-character ID; only call has parameters.
        const bool script =
            action.row->name == "call" || action.row->name == "get" || action.row->name == "set";
        if (script != host_program::IsScriptIDText(action.scriptID) ||
            (action.row->name != "call" && !action.parameters.empty()))
            std::abort();
        if (action.row->name == "badge" && action.badgeOn != (action.operands[0] == "on"))
            std::abort();
        const host_program::ImportSettings& settings = action.import;
        if (settings.firstRecord && *settings.firstRecord < 1)
            std::abort();
        for (const auto& separator :
             {settings.fieldSeparator, settings.subfieldSeparator, settings.recordSeparator})
            if (separator && (*separator < 0 || *separator > 0x10FFFF))
                std::abort();
        if (settings.characterSet && (*settings.characterSet < 0 || *settings.characterSet > 2))
            std::abort();
        // Only a story reads its file in a chosen encoding; only an import has import options.
        if (action.storyEncoding && action.row->name != "story")
            std::abort();
        if (action.row->name != "import" && (settings.firstRecord || settings.fieldSeparator))
            std::abort();
    }
    return 0;
}
