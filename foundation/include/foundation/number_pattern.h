#pragma once
// Formatting a number, given as text, by a pattern of digit places and literals with the
// locale's separators.

#include "host/ids.h"

// The current locale's grouping and decimal separators (the first character of each); ','
// and '.' when the locale cannot give them. Either out pointer may be null.
void GetLocaleNumberSeparators(UTF16TextChar* grouping, UTF16TextChar* decimal);

// Formats the number text by the pattern and answers the units written (never more than the
// capacity, no terminator).
// - The number text: digits, one leading '-', one decimal character. Any other text is not a
//   number and is copied unchanged, cut to the capacity.
// - The pattern ("#.##" when missing or empty) holds up to three sections separated by ';':
//   for positive numbers, for negative numbers (which carries its own sign), for zero.
//   '#' and '0' are digit places ('0' shows a digit always), the first decimal character
//   starts the fraction, grouping characters between digit places group the integer digits
//   by three, grouping characters before anything else divide the number by 1000 each.
// - The fraction is rounded half up to its digit places; the decimal character is written
//   when a fraction digit is shown, or with `alwaysSeparator` whenever the section has a
//   fraction.
// Answers 0 when the formatted number does not fit in the capacity or when working memory
// cannot be had.
int32 FormatNumberByPattern(UTF16TextChar* buffer, int32 capacity, const UTF16TextChar* number, int32 length,
                            const UTF16TextChar* pattern, int32 patternLength, UTF16TextChar grouping,
                            UTF16TextChar decimal, bool alwaysSeparator);
