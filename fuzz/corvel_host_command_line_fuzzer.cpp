// corvel-host's command line comes from users and scripts: any arguments must read into actions
// or answer a message, never crash or hang, and what is read must hold together.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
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
        using host_program::ActionKind;
        const std::size_t operands =
            action.kind == ActionKind::kImport ? 3
            : action.kind == ActionKind::kStory || action.kind == ActionKind::kText ||
                    action.kind == ActionKind::kExport
                ? 2
            : action.kind == ActionKind::kLock || action.kind == ActionKind::kUnlock ? 0
                                                                                     : 1;
        if (action.operands.size() != operands)
            std::abort();
        const host_program::SelectObject& object = action.object;
        if (action.kind == ActionKind::kSelect &&
            (object.story.empty() || object.start < 0 || object.start > object.end))
            std::abort();
        // A password comes from a source, never from the command line itself, and only the
        // actions that take one have one; a badge is on or off.
        const bool takesPassword = action.kind == ActionKind::kLock || action.kind == ActionKind::kUnlock ||
                                   action.kind == ActionKind::kSaveCopy;
        const std::string& source = action.passwordSource;
        if (takesPassword != !source.empty() ||
            (takesPassword && source != "-" && (source.rfind("file:", 0) != 0 || source.size() < 6)))
            std::abort();
        if (action.kind == ActionKind::kBadge && action.badgeOn != (action.operands[0] == "on"))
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
        if (action.storyEncoding && action.kind != host_program::ActionKind::kStory)
            std::abort();
        if (action.kind != host_program::ActionKind::kImport &&
            (settings.firstRecord || settings.fieldSeparator))
            std::abort();
    }
    return 0;
}
