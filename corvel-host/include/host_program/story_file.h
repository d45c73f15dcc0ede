#pragma once
// A story file as corvel-host reads it: text or tagged text, in UTF-8, UTF-16, Windows-1252 or
// Mac Roman. Bytes that are not valid in the file's encoding are refused with their place,
// never replaced: a story read wrong would go on to spoil every record of an import.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host_program/action.h"

namespace host_program {

struct StoryText {
    // The decoded text, without a byte-order mark; a tagged-text file's header left in place.
    std::u16string text;
    // The text starts with a tagged-text header ("<UNICODE-MAC>", "<ANSI-WIN>" and the like).
    bool tagged = false;
    // Tagged text in an encoding that the host's tagged-text import decodes itself (Big5, Shift
    // JIS): `text` is empty and the file's bytes go to the import as they are.
    bool decodedByHost = false;
};

// Where decoding stopped and why.
struct DecodingError {
    std::size_t offset = 0;  // of the first bad byte, from the file's start
    std::size_t line = 1;    // from 1; CR, LF and CR LF end a line
    std::size_t column = 1;  // from 1, in characters
    std::string reason;
};

// Decodes a story file. Without `encoding`: a byte-order mark (UTF-8, UTF-16 either way round)
// decides, else an eight-bit tagged-text header's encoding, else a UTF-16 tagged-text header
// without a mark (the order of its first two bytes), else UTF-8. With `encoding`, that one; a
// byte-order mark of it is dropped, UTF-16 without one is little-endian, and a mark of another
// encoding is an error.
std::optional<StoryText> DecodeStoryFile(std::string_view bytes, std::optional<StoryEncoding> encoding,
                                         DecodingError* error);

// A story's text as the host's tagged-text import reads it whatever the file's encoding:
// UTF-16 little-endian after a byte-order mark, its header naming Unicode on the platform the
// file's header named.
std::string TaggedTextForImport(std::u16string_view text);

// Whether a story file is XML (after a UTF-8 byte-order mark, if any): the host's ICML story
// form, which the ICML import reads whole, inline frames and their pictures included.
bool IsXmlStoryFile(std::string_view bytes);

// The message for a file that could not be decoded, with a hint at charset=.
std::string DecodingErrorMessage(const std::string& path, const DecodingError& error);

}  // namespace host_program
