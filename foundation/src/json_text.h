#pragma once
// UTF-8 output shared by the JSON value and its readers.

#include <string>

#include "host/ids.h"

// The code point in UTF-8; a surrogate or a value above U+10FFFF becomes '?'.
void AppendJsonCodePoint(std::string& out, uint32 codePoint);

// The UTF-8 form of UTF-16 units of any count: a high surrogate followed by a low one is one
// code point, a surrogate on its own is dropped. Throws std::bad_alloc when the text cannot grow.
void AppendJsonUTF16(std::string& out, const UTF16TextChar* units, uint64 count);
