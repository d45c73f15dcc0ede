#pragma once
// Host strings made from Corvel's own UTF-16 text.

#include "host/pm_string.h"

// A host string of exactly `count` units (none for a null text or a count below 1), marked not
// translatable: the text is Corvel's, not a key for the host to translate.
PMString MakePMStringFromUTF16(const UTF16TextChar* units, int32 count);

// A host string that takes over the source's units and flags; the source is left empty.
PMString MovePMString(PMString& source);

// Whether the strings are equal ignoring case, as PMString::IsEqual(other, kFalse, kFalse) says;
// names in ASCII, the usual case of the lookups that call it for every entry, are compared
// letter by letter without the full case folding.
bool PMStringsEqualIgnoringCase(const PMString& a, const PMString& b);
