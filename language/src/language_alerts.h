#pragma once
// Where the language hands its messages to the alert handler.

#include "host/ids.h"

// Posts the name of a routine that met an impossible state.
void PostLanguageInternalError(const char* routine);

// Posts a composed message as a warning.
void PostLanguageWarning(const UTF16TextChar* text, int32 length);

// Entry index of 'STR#' list listID into buffer (capacity units, terminated); the length.
int32 LoadLanguageString(UTF16TextChar* buffer, int32 capacity, int32 listID, int32 index);
