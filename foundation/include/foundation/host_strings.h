#pragma once
// Text between Corvel's UTF-16 and the host's strings: UTF-16 as UTF-8, UTF-8 into PMString,
// parameterised strings from keys, and PMString into caller buffers.

#include <string>

#include "host/pm_stream.h"
#include "host/pm_string.h"

// Appends the UTF-8 form of the units. A high surrogate followed by a low one is one code
// point; lone surrogates are dropped. 0, or 12 when the string cannot grow.
int32 AppendUTF16AsUTF8(std::string& out, const UTF16TextChar* units, int32 count);

// Writes the UTF-8 form (as above) through the buffer in pieces of at most 128 bytes; nothing
// for a count below 1.
void WriteUTF16AsUTF8(IXferBytes* out, const UTF16TextChar* units, int32 count);

// A PMString from UTF-8, not translatable. Decoding stops at the first malformed or cut
// sequence, keeping what came before it.
PMString MakePMStringFromUTF8(const char* bytes, int32 length);
// Clears the string, then appends as below.
void SetPMStringFromUTF8(PMString& text, const char* bytes, int32 length);
// Appends the decoded code points, then marks the string not translatable.
void AppendUTF8ToPMString(PMString& text, const char* bytes, int32 length);

// The string of a key, translated now, with ^1 to ^3 replaced by the parameters (^4 to ^7 by
// nothing); not translatable.
PMString MakeParameterizedPMString(const char* key, const PMString& p1 = {}, const PMString& p2 = {},
                                   const PMString& p3 = {});

// Copies the string's units and a terminator into the buffer; an empty string gives an empty
// buffer. A string that does not fit (capacity below its length plus one) copies nothing and
// leaves the buffer empty. Answers the buffer.
UTF16TextChar* CopyPMStringToUStr(const PMString& text, UTF16TextChar* buffer, int32 capacity);
