#pragma once
// Path texts as users write them: colon paths (Disk:Folder:File), POSIX paths (/a/b, ~/a,
// a/b) and Windows paths (C:\a, \\server\share\a), told apart and converted as text only.

#include "foundation/u16_string.h"
#include "host/ids.h"

// True for a text starting with '/' or "~/", or holding a '/' before any ':' without being
// URL text. *hasColon (when given) says whether a ':' occurs. False for null or empty text.
bool IsPOSIXStylePath(const UTF16TextChar* text, int32 length, bool* hasColon);

// POSIX style: relative unless it starts with '/'. Colon style: relative when it holds no ':'
// or starts with one. Null or empty text is relative.
bool IsRelativePath(const UTF16TextChar* text, int32 length);

// The base and the relative text joined by one separator: ':' when the base is colon style
// and holds a ':', or the relative text is and does; '/' otherwise. Every ':' and '/' of the
// relative text becomes that separator. An empty side gives the other side.
void JoinPaths(U16String& joined, const UTF16TextChar* base, int32 baseLength, const UTF16TextChar* relative,
               int32 relativeLength);

// Turns a Windows path into a POSIX one in place (drive letters and UNC shares become
// volumes under /Volumes); answers whether the text was a Windows path.
bool ConvertWindowsPath(U16String& path);

// The host's file type of the file the path names (known from its name's extension); 0 for
// an empty text.
uint32 GetFileTypeOfPath(const UTF16TextChar* text, int32 length);
