/*
 * Builds the text of a lexical error from a message and an optional suffix about the selected
 * characters, then reports it to the parse context with its story range.
 */
#include "lexical_error.h"

#include <algorithm>
#include <cstring>

#include "foundation/resource_strings.h"
#include "language/parse_context.h"

namespace {

constexpr int32 kMessageCapacity = kResourceStringCapacity;
constexpr int32 kSuffixForCharacters = 9;
constexpr int32 kSuffixForOneCharacter = 10;

}  // namespace

int32 lexerror(ParseContext* context, LexicalError error, int32 position, int32 length, int64 count) {
    UTF16TextChar message[kMessageCapacity];
    int32 messageLength = GetResourceString(message, kMessageCapacity, kLexicalMessagesList, error);
    if (count > 0) {
        UTF16TextChar suffix[kMessageCapacity];
        // A count of 5 picks entry 9, the plural suffix, and a count of 1 picks entry 10.
        const int32 suffixIndex = count > 1 ? kSuffixForCharacters : kSuffixForOneCharacter;
        const int32 suffixLength =
            GetResourceString(suffix, kMessageCapacity, kLexicalMessagesList, suffixIndex);
        // One unit is held back for the terminator, so a long suffix is cut rather than written
        // past the buffer.
        const int32 fits = std::min(suffixLength, kMessageCapacity - 1 - messageLength);
        std::memcpy(message + messageLength, suffix, static_cast<std::size_t>(fits) * sizeof(UTF16TextChar));
        messageLength += fits;
    }
    message[messageLength] = 0;
    parseReportError(context, position, length, message, messageLength);
    return -1;
}
