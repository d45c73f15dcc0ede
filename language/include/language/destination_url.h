#pragma once
// The parts of a hyperlink destination's URL that a prototype may fill from data: the address
// of a "mailto:" URL and its subject, the path of a "file:" URL, what follows "http://", or
// the whole URL. Scheme prefixes match exactly, by code unit.

#include <string_view>

#include "foundation/u16_string.h"

struct DestinationURLParts {
    std::u16string_view main;
    std::u16string_view subject;
};

// Views into `url`.
DestinationURLParts SplitDestinationURL(std::u16string_view url);

// Puts new parts into the URL in place; a part that is null is left as it is.
void MakeDestinationURL(U16String& url, const U16String* main, const U16String* subject);
