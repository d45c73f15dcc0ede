#pragma once
// UTF-8 output shared by the JSON value, its readers and its writer.

#include <string>

#include "host/ids.h"

// The code point in UTF-8; a surrogate or a value above U+10FFFF becomes '?'.
void AppendJsonCodePoint(std::string& out, uint32 codePoint);

// The UTF-8 form of UTF-16 units: a high surrogate followed by a low one is one code point,
// a surrogate on its own is dropped.
void AppendUTF16AsJsonText(std::string& out, const UTF16TextChar* units, uint64 count);
