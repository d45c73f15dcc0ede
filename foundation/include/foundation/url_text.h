#pragma once
// URL texts: telling them from paths, and percent escapes.

#include "host/files.h"
#include "host/ids.h"

// True when the text looks like a URL: a scheme of ASCII letters, '+', '-' and '.' starting
// with a letter, then ':' and either nothing more, "//", '?', '#', or text with a '/' before
// any further ':'. False for null text and texts of 2 units or fewer. So C:\Data and
// Disk:Folder:File are no URLs, while C:/x is one.
bool IsURLText(const UTF16TextChar* text, int32 length);

// Copies the text into `decoded` with its %XX escapes (either case) decoded: a run of
// escapes that forms UTF-8 becomes those characters, any other escaped byte the Latin-1
// character of its value. Decoded characters that are ignorable (controls, default
// ignorables) are dropped.
void DecodePercentEscapes(adobe::afl::AString& decoded, const UTF16TextChar* text, int32 length);
