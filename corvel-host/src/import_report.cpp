#include "host_program/import_report.h"

#include <algorithm>
#include <cstdio>

#include "host_program/utf8_text.h"

namespace host_program {
namespace {

std::string Counted(int32_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::vector<std::string> OversetLines(std::string_view story, int32_t storyCharacters, int32_t frames,
                                      int32_t cells) {
    std::vector<std::string> lines;
    if (storyCharacters > 0)
        lines.push_back("story \"" + std::string(story) + "\" is overset: " +
                        Counted(storyCharacters, "character does", "characters do") + " not fit");
    std::string items;
    if (frames > 0)
        items = Counted(frames, "frame", "frames");
    if (cells > 0)
        items += (items.empty() ? "" : " and ") + Counted(cells, "table cell", "table cells");
    if (!items.empty())
        lines.push_back(items + (frames + cells == 1 ? " is" : " are") + " overset");
    return lines;
}

std::string DecodingLine(int32_t count, int32_t characterSet) {
    static constexpr std::string_view kNames[] = {"mac-roman", "windows-1252", "utf-8"};
    const std::size_t set =
        characterSet >= 0 && characterSet <= 2 ? static_cast<std::size_t>(characterSet) : 1;
    std::string others;
    for (std::size_t i = std::size(kNames); i-- > 0;)
        if (i != set)
            others += (others.empty() ? "charset=" : " or charset=") + std::string(kNames[i]);
    return Counted(count, "character", "characters") + " of the data could not be decoded as " +
           std::string(kNames[set]) + " and " + (count == 1 ? "was" : "were") + " replaced; try " + others;
}

std::string MessageLine(std::string_view text, uint32_t code) {
    char bracket[32];
    std::snprintf(bracket, sizeof bracket, " [0x%X]", code);
    return std::string(text) + bracket;
}

std::vector<std::string> CaretLines(std::u16string_view line, int32_t number, int32_t start, int32_t end) {
    const auto length = static_cast<int32_t>(line.size());
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    const std::string head = "  prototype line " + std::to_string(number) + ": ";
    // Under each character a space, or a tab under a tab, so that the caret stands below what
    // the line shows above it whatever the tab stops.
    std::u16string under;
    for (int32_t i = 0; i < start; ++i) {
        const char16_t unit = line[static_cast<std::size_t>(i)];
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            continue;
        under.push_back(unit == u'\t' ? u'\t' : u' ');
    }
    std::u16string carets;
    for (int32_t i = start; i < end; ++i) {
        const char16_t unit = line[static_cast<std::size_t>(i)];
        if (unit < 0xDC00 || unit > 0xDFFF)
            carets.push_back(u'^');
    }
    if (carets.empty())
        carets = u"^";
    return {head + Utf8Of(line), std::string(head.size(), ' ') + Utf8Of(under) + Utf8Of(carets)};
}

}  // namespace host_program
