#pragma once
// What corvel-host tells a person after an import, in plain words: what did not fit, what could
// not be decoded, each message of the import with its code, and the prototype's line where the
// import found an error.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host_program {

// The lines about overset text: the target story's characters that do not fit, then the
// frames and table cells the run filled whose text does not fit. None when everything fits.
std::vector<std::string> OversetLines(std::string_view story, int32_t storyCharacters, int32_t frames,
                                      int32_t cells);

// The line about data that could not be decoded in the character set the import read it in
// (0 Mac Roman, 1 Windows-1252, 2 UTF-8): how many characters, the first record that held one
// (0: not known), and the set that reads the data without a fault (-1: none known; the line
// then names the other sets).
std::string DecodingLine(int32_t count, int32_t firstRecord, int32_t characterSet, int32_t fitting);

// Data read in UTF-16 or UTF-32 rather than in the import's character set: the encoding's name
// (utf-16le, utf-16be, utf-32le, utf-32be) and whether the zero bytes of data without a
// byte-order mark made it guessed.
struct WideReading {
    std::string_view name;
    bool guessed = false;
};

// The line about such data that could not be decoded: the encoding read, and the guess when
// there was one. No charset= changes either, so none is offered.
std::string WideDecodingLine(int32_t count, int32_t firstRecord, const WideReading& reading);

// The character set, in the numbering above, other than `characterSet` that decodes the data's
// bytes without a fault: UTF-8, else Windows-1252, else Mac Roman; -1 for none.
int32_t FittingCharacterSet(std::string_view data, int32_t characterSet);

// The records an import ran: "1 record", "50 records".
std::string RecordCount(int32_t count);

// One message of the import: its text first, the import's code after it in brackets.
std::string MessageLine(std::string_view text, uint32_t code);

// The prototype's line `number` (from 1) and a caret under its characters from `start` to
// `end` (from 0, end excluded; one caret for an empty stretch), both indented, tabs kept so
// that the caret lines up.
std::vector<std::string> CaretLines(std::u16string_view line, int32_t number, int32_t start, int32_t end);

}  // namespace host_program
