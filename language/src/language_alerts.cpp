/*
 * Hands the language's composed warnings to the alert handler and serves its built-in message
 * texts as UTF-16 strings. The messages are chosen by list number and entry index.
 */
#include "language_alerts.h"

#include "foundation/alert_handler.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The lexical messages, by entry.
const char* const kLexicalMessages[] = {
    "",
    "A number holds a second decimal point.",
    "A letter follows a number directly.",
    "A name holds a point.",
    "A quoted text holds a separator character.",
    "A quoted text has no closing quote.",
    "There is not enough memory to read the code.",
    "The code holds a character that is not allowed there.",
    "A name is too long.",
    " See the selected characters.",
    " See the selected character.",
};

}  // namespace

void PostLanguageInternalError(const char*) {}

void PostLanguageWarning(const UTF16TextChar* text, int32 length) { PostWarning(AlertText{text, length}); }

// Capacity must be at least 1, because the terminator is written even for an empty text. An
// unknown list or an index outside the table gives an empty string and length 0. With capacity 10,
// a longer message is cut to 9 units plus the zero.
int32 LoadLanguageString(UTF16TextChar* buffer, int32 capacity, int32 listID, int32 index) {
    const char* text = "";
    if (listID == 21012 && index >= 0 && index < static_cast<int32>(std::size(kLexicalMessages)))
        text = kLexicalMessages[index];
    const int32 length = std::min(static_cast<int32>(std::strlen(text)), capacity - 1);
    for (int32 i = 0; i < length; ++i)
        buffer[i] = static_cast<uint8>(text[i]);
    buffer[length] = 0;
    return length;
}
