/*
 * Words the results of an import as English message lines. The functions keep no state: they build
 * strings from their arguments and leave showing them to the caller. A character set travels as a
 * number that indexes two parallel tables, and FittingCharacterSet answers with such a number, or
 * -1, in the form DecodingLine takes for its hint. The narrow and the wide decoding messages share
 * one sentence and differ only in what follows it.
 */
#include "host_program/import_report.h"

#include <algorithm>
#include <cstdio>

#include "host_program/story_file.h"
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
    // Two frames and one cell give "2 frames and 1 table cell are overset"; without frames the
    // joining " and " is left out.
    if (cells > 0)
        items += (items.empty() ? "" : " and ") + Counted(cells, "table cell", "table cells");
    // The verb follows the sum, so one frame and one cell together take "are".
    if (!items.empty())
        lines.push_back(items + (frames + cells == 1 ? " is" : " are") + " overset");
    return lines;
}

namespace {

// Position i means the same set in both tables, and the loops below run from the end, so
// reordering changes both the numbering and the order of trial.
constexpr std::string_view kCharacterSetNames[] = {"mac-roman", "windows-1252", "utf-8"};
constexpr StoryEncoding kCharacterSetEncodings[] = {StoryEncoding::kMacRoman, StoryEncoding::kWindows1252,
                                                    StoryEncoding::kUtf8};

// Any number outside 0 to 2 counts as 1, windows-1252, so the result is always a valid index into
// both tables.
std::size_t CharacterSetIndex(int32_t characterSet) {
    return characterSet >= 0 && characterSet <= 2 ? static_cast<std::size_t>(characterSet) : 1;
}

}  // namespace

// Decodes the data as each set other than the current one and returns the first that succeeds, or
// -1 when none does.
int32_t FittingCharacterSet(std::string_view data, int32_t characterSet) {
    const std::size_t current = CharacterSetIndex(characterSet);
    // UTF-8 first, Mac Roman, which takes any byte, last.
    for (std::size_t i = std::size(kCharacterSetNames); i-- > 0;) {
        DecodingError error;
        if (i != current && DecodeStoryFile(data, kCharacterSetEncodings[i], &error))
            return static_cast<int32_t>(i);
    }
    return -1;
}

namespace {

// "N characters of the data could not be decoded as SET and were replaced", with the record.
std::string UndecodedLine(int32_t count, int32_t firstRecord, std::string_view set) {
    // A record number of 0 or less means the place is not known, and the sentence then ends at
    // "replaced".
    const std::string where = firstRecord <= 0 ? std::string()
                              : count == 1     ? ", in record " + std::to_string(firstRecord)
                                               : ", the first in record " + std::to_string(firstRecord);
    return Counted(count, "character", "characters") + " of the data could not be decoded as " +
           std::string(set) + " and " + (count == 1 ? "was" : "were") + " replaced" + where;
}

}  // namespace

std::string DecodingLine(int32_t count, int32_t firstRecord, int32_t characterSet, int32_t fitting) {
    const std::size_t set = CharacterSetIndex(characterSet);
    std::string hint;
    // A fitting set equal to the one that failed is no help, so it falls through to the list: for
    // windows-1252 that reads "; try charset=utf-8 or charset=mac-roman".
    if (fitting >= 0 && fitting <= 2 && static_cast<std::size_t>(fitting) != set) {
        hint = "; the data reads without a fault as charset=" +
               std::string(kCharacterSetNames[static_cast<std::size_t>(fitting)]);
    } else {
        for (std::size_t i = std::size(kCharacterSetNames); i-- > 0;)
            if (i != set)
                hint +=
                    (hint.empty() ? "; try charset=" : " or charset=") + std::string(kCharacterSetNames[i]);
    }
    return UndecodedLine(count, firstRecord, kCharacterSetNames[set]) + hint;
}

std::string WideDecodingLine(int32_t count, int32_t firstRecord, const WideReading& reading) {
    const std::string guess = reading.guessed ? "; the data has no byte-order mark and was read as " +
                                                    std::string(reading.name) + " for its zero bytes"
                                              : std::string();
    return UndecodedLine(count, firstRecord, reading.name) + guess;
}

std::string RecordCount(int32_t count) { return Counted(count, "record", "records"); }

std::string MessageLine(std::string_view text, uint32_t code) {
    char bracket[32];
    std::snprintf(bracket, sizeof bracket, " [0x%X]", code);
    return std::string(text) + bracket;
}

std::vector<std::string> CaretLines(std::u16string_view line, int32_t number, int32_t start, int32_t end) {
    const auto length = static_cast<int32_t>(line.size());
    // The start is clamped first because it is the lower bound for the end; a reversed range
    // becomes an empty one.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    const std::string head = "  prototype line " + std::to_string(number) + ": ";
    // Under each character a space, or a tab under a tab, so that the caret stands below what
    // the line shows above it whatever the tab stops.
    std::u16string under;
    for (int32_t i = 0; i < start; ++i) {
        const char16_t unit = line[static_cast<std::size_t>(i)];
        // The second half of a surrogate pair adds no column, so a character outside the basic
        // plane counts once.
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
    // An empty range, such as one at the end of the line, still gets one caret.
    if (carets.empty())
        carets = u"^";
    // The head is plain ASCII, so its byte count equals its width in columns.
    return {head + Utf8Of(line), std::string(head.size(), ' ') + Utf8Of(under) + Utf8Of(carets)};
}

}  // namespace host_program
