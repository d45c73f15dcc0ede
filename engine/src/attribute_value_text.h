#pragma once
// The value texts of the core's custom text attributes: fields of characters, a backslash making
// the next character literal. Code units below 0x20 have no place in a value text and are left
// out. The escaped form, which tagged text carries inside a tag, also puts a backslash before
// punctuation (full stops and hyphens excepted) and before '<' and '>', so that no value ends
// its tag early.

#include <cstddef>
#include <string>
#include <string_view>

#include "host/ids.h"

class IPMStream;

// Which characters get a backslash besides the backslash itself.
struct ValueTextEscapes {
    bool commas = false;       // the field separator
    bool punctuation = false;  // the escaped form
};

// Appends `text` to `out` as one field of a value text.
void AppendValueField(std::u16string& out, std::u16string_view text, ValueTextEscapes escapes);
// Appends one code point as a field (a pair above U+FFFF).
void AppendValueField(std::u16string& out, UTF32TextChar codePoint, ValueTextEscapes escapes);

// Reads the field that starts at `*at` into `field`, a backslash passing the next unit; code
// units below 0x20 are left out, escaped or not, as writing leaves them out. With `toComma` the
// field ends at the first unescaped comma, and `*at` moves past it; otherwise it takes the rest
// of the text; `endedAtComma`, when given, says which. False for a backslash at the end of the
// text.
bool ReadValueField(std::u16string_view text, std::size_t* at, bool toComma, std::u16string* field,
                    bool* endedAtComma = nullptr);

// The one code point the field holds (a surrogate pair counts once); -1 when it holds none or
// more than one, or a code unit below 0x20, which no value text can carry.
int32 SingleCharacterOf(std::u16string_view field);

// Writes a value text to a writing stream: UTF-16 units in the machine's order for the host's
// UTF-16 format, else Mac Roman bytes.
void WriteValueTextTo(IPMStream* stream, int32 format, std::u16string_view text);
