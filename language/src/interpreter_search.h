#pragma once
// Collated searches of the text functions and operators. The search objects are costly to make,
// so each needle gets one per strength, kept until the run ends.

#include <unicode/coll.h>
#include <unicode/stsearch.h>

#include <string_view>

// The search of the needle over the text with the interpreter's collator at the strength, no
// break iterator and overlapping matches off; null for an empty needle or text, or when ICU
// fails. Valid until the next call.
icu::StringSearch* execsearch(std::u16string_view needle, std::u16string_view text,
                              icu::Collator::ECollationStrength strength);

// Forgets every search.
void execfreesearches();
