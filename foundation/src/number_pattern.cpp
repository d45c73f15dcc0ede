#include "foundation/number_pattern.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "host/core_foundation.h"
#include "host/memory.h"

namespace {

constexpr int32 kMaxScaleSteps = 5;  // down to 10^-15

UTF16TextChar FirstCharacterOf(CFNumberFormatterRef formatter, CFStringRef key, UTF16TextChar fallback) {
    const auto text = static_cast<CFStringRef>(CFNumberFormatterCopyProperty(formatter, key));
    if (!text)
        return fallback;
    UTF16TextChar first = fallback;
    if (CFStringGetLength(text) > 0)
        CFStringGetCharacters(text, CFRangeMake(0, 1), &first);
    CFRelease(text);
    return first;
}

bool IsDigitPlace(UTF16TextChar c) { return c == u'#' || c == u'0'; }

// A run of units inside the working memory.
struct Units {
    UTF16TextChar* data = nullptr;
    int32 size = 0;
    void Append(UTF16TextChar c) { data[size++] = c; }
};

// The number as read: its digits without leading zeros, and where the decimal point falls
// among them.
struct Number {
    Units digits;
    int32 point = 0;  // digits before the decimal point
    bool negative = false;
    bool zero = true;
};

// Reads digits, one leading '-' and one decimal character; false for anything else.
bool ReadNumber(const UTF16TextChar* text, int32 length, UTF16TextChar decimal, Number* number) {
    bool inFraction = false;
    bool keptDigit = false;
    for (int32 i = 0; i < length; ++i) {
        const UTF16TextChar c = text[i];
        if (c >= u'1' && c <= u'9') {
            number->digits.Append(c);
            number->zero = false;
            keptDigit = true;
        } else if (c == u'0') {
            if (inFraction || !number->zero) {  // leading zeros of the integer are dropped
                number->digits.Append(c);
                keptDigit = true;
            }
        } else if (c == decimal && !inFraction) {
            inFraction = true;
            number->point = number->digits.size;
        } else if (c == u'-' && !keptDigit) {
            number->negative = true;
        } else {
            return false;
        }
    }
    if (!inFraction)
        number->point = number->digits.size;
    return true;
}

// One section of a pattern, split into its integer and fraction templates. In both, '#' and
// '0' are digit places and every other unit is a literal.
struct Section {
    Units integer;
    Units fraction;
    bool hasFraction = false;
    bool grouping = false;
    int32 scaleSteps = 0;
};

void ReadSection(const UTF16TextChar* text, int32 length, UTF16TextChar grouping, UTF16TextChar decimal,
                 Section* section) {
    bool afterPlace = false;  // the unit before was a digit place or the decimal character
    for (int32 i = 0; i < length;) {
        const UTF16TextChar c = text[i];
        Units& target = section->hasFraction ? section->fraction : section->integer;
        if (c == grouping) {
            int32 end = i;
            while (end < length && text[end] == grouping)
                ++end;
            const int32 run = end - i;
            if (end == length || (afterPlace && !IsDigitPlace(text[end]))) {
                // Before anything but a digit place, or at the end: divides by 1000 a unit.
                section->scaleSteps = std::min(kMaxScaleSteps, section->scaleSteps + run);
            } else if (afterPlace) {
                section->grouping = true;  // between digit places
            } else {
                for (int32 k = 0; k < run; ++k)
                    target.Append(c);  // after a literal it is a literal
            }
            afterPlace = false;
            i = end;
            continue;
        }
        if (c == decimal && !section->hasFraction) {
            // A section whose integer template has no digit place would drop the integer
            // digits; it gets one '#' place.
            if (std::none_of(section->integer.data, section->integer.data + section->integer.size,
                             IsDigitPlace))
                section->integer.Append(u'#');
            section->hasFraction = true;
            afterPlace = true;
        } else {
            target.Append(c);
            afterPlace = IsDigitPlace(c);
        }
        ++i;
    }
}

// The section that formats the number: the second for a negative number, the third for
// zero, when the pattern has them; else the first. Sections past the third are ignored.
void ChooseSection(const UTF16TextChar* pattern, int32 length, const Number& number,
                   const UTF16TextChar** section, int32* sectionLength, int32* index) {
    const UTF16TextChar* starts[3] = {pattern, nullptr, nullptr};
    int32 lengths[3] = {length, 0, 0};
    int32 count = 1;
    for (int32 i = 0; i < length && count < 3; ++i) {
        if (pattern[i] != u';')
            continue;
        lengths[count - 1] = static_cast<int32>(pattern + i - starts[count - 1]);
        starts[count] = pattern + i + 1;
        lengths[count] = static_cast<int32>(pattern + length - starts[count]);
        ++count;
    }
    if (count == 3)  // the third section ends at the next ';'
        lengths[2] = static_cast<int32>(std::find(starts[2], starts[2] + lengths[2], u';') - starts[2]);
    *index = 0;
    if (number.zero && count == 3)
        *index = 2;
    else if (!number.zero && number.negative && count >= 2)
        *index = 1;
    *section = starts[*index];
    *sectionLength = lengths[*index];
}

// Moves the decimal point three places left a step, padding with zeros in front.
void Scale(Number* number, int32 steps) {
    number->point -= 3 * steps;
    if (number->point >= 0)
        return;
    const int32 pad = -number->point;
    Units& digits = number->digits;
    std::memmove(digits.data + pad, digits.data,
                 sizeof(UTF16TextChar) * static_cast<std::size_t>(digits.size));
    std::fill(digits.data, digits.data + pad, u'0');
    digits.size += pad;
    number->point = 0;
}

// Cuts the fraction to `places` digits, rounding half up; a carry goes on into the integer
// digits and may add one in front.
void Round(Number* number, int32 places) {
    Units& digits = number->digits;
    const int32 end = number->point + places;
    if (digits.size <= end)
        return;
    const bool up = digits.data[end] >= u'5';
    digits.size = end;
    if (!up)
        return;
    for (int32 i = end - 1; i >= 0; --i) {
        if (digits.data[i] != u'9') {
            ++digits.data[i];
            return;
        }
        digits.data[i] = u'0';
    }
    std::memmove(digits.data + 1, digits.data, sizeof(UTF16TextChar) * static_cast<std::size_t>(digits.size));
    digits.data[0] = u'1';
    ++digits.size;
    ++number->point;
}

// The integer digits placed into the integer template, built from the right end of `out`
// (which has room for `room` units). Answers the units written; they end at out + room.
int32 PlaceInteger(const Number& number, const Section& section, UTF16TextChar grouping, UTF16TextChar* out,
                   int32 room) {
    const Units& places = section.integer;
    const auto firstPlace = std::find_if(places.data, places.data + places.size, IsDigitPlace);
    int32 next = number.point;  // digits still to place, taken from the right
    int32 placed = 0;           // digits shown, for the grouping
    int32 at = room;
    auto put = [&](UTF16TextChar c) { out[--at] = c; };
    auto putDigit = [&](UTF16TextChar digit) {
        if (section.grouping && placed > 0 && placed % 3 == 0)
            put(grouping);
        put(digit);
        ++placed;
    };
    for (const UTF16TextChar* p = places.data + places.size; p-- != places.data;) {
        if (!IsDigitPlace(*p)) {
            put(*p);
            continue;
        }
        const bool leftmost = p == firstPlace;
        if (next > 0) {
            do
                putDigit(number.digits.data[--next]);
            while (leftmost && next > 0);
        } else if (*p == u'0') {
            putDigit(u'0');
        }
    }
    return room - at;
}

// The fraction digits placed into the fraction template; answers the units written and
// whether a digit was among them.
int32 PlaceFraction(const Number& number, const Section& section, UTF16TextChar* out, bool* showsDigit) {
    const UTF16TextChar* digits = number.digits.data + number.point;
    const int32 count = number.digits.size - number.point;
    int32 next = 0;
    int32 written = 0;
    *showsDigit = false;
    for (int32 i = 0; i < section.fraction.size; ++i) {
        const UTF16TextChar c = section.fraction.data[i];
        if (!IsDigitPlace(c)) {
            out[written++] = c;
            continue;
        }
        if (next < count || c == u'0') {
            out[written++] = next < count ? digits[next++] : u'0';
            *showsDigit = true;
        }
    }
    return written;
}

// The working memory of one formatting, carved out of one block of host memory.
struct Workspace {
    UTF16TextChar* integerTemplate = nullptr;
    UTF16TextChar* fractionTemplate = nullptr;
    UTF16TextChar* integerOut = nullptr;  // built from its right end
    int32 integerRoom = 0;
    UTF16TextChar* output = nullptr;
};

// Formats the number by its section of the pattern into space.output; answers the units.
int32 FormatNumber(Number* value, const UTF16TextChar* pattern, int32 patternLength, UTF16TextChar grouping,
                   UTF16TextChar decimal, bool alwaysSeparator, const Workspace& space) {
    const UTF16TextChar* sectionText = nullptr;
    int32 sectionLength = 0;
    int32 sectionIndex = 0;
    ChooseSection(pattern, patternLength, *value, &sectionText, &sectionLength, &sectionIndex);
    Section section;
    section.integer.data = space.integerTemplate;
    section.fraction.data = space.fractionTemplate;
    ReadSection(sectionText, sectionLength, grouping, decimal, &section);

    UTF16TextChar* fractionEnd = section.fraction.data + section.fraction.size;
    const int32 places = static_cast<int32>(std::count_if(section.fraction.data, fractionEnd, IsDigitPlace));
    const int32 zeroPlaces = static_cast<int32>(std::count(section.fraction.data, fractionEnd, u'0'));
    Scale(value, section.scaleSteps);
    Round(value, places);
    while (value->digits.size - value->point < zeroPlaces)
        value->digits.Append(u'0');

    UTF16TextChar* output = space.output;
    int32 size = 0;
    // The second section carries its own sign.
    if (value->negative && !value->zero && sectionIndex != 1)
        output[size++] = u'-';
    const int32 integerSize = PlaceInteger(*value, section, grouping, space.integerOut, space.integerRoom);
    std::memcpy(output + size, space.integerOut + space.integerRoom - integerSize,
                sizeof(UTF16TextChar) * static_cast<std::size_t>(integerSize));
    size += integerSize;
    // The fraction goes in after room for the decimal character, which it keeps only when
    // a fraction digit shows (or the caller always wants it).
    bool showsDigit = false;
    const int32 fractionSize = PlaceFraction(*value, section, output + size + 1, &showsDigit);
    if (showsDigit || (alwaysSeparator && section.hasFraction))
        output[size++] = decimal;
    else
        std::memmove(output + size, output + size + 1,
                     sizeof(UTF16TextChar) * static_cast<std::size_t>(fractionSize));
    return size + fractionSize;
}

}  // namespace

void GetLocaleNumberSeparators(UTF16TextChar* grouping, UTF16TextChar* decimal) {
    UTF16TextChar groupingChar = u',';
    UTF16TextChar decimalChar = u'.';
    CFLocaleRef locale = CFLocaleCopyCurrent();
    CFNumberFormatterRef formatter =
        CFNumberFormatterCreate(kCFAllocatorDefault, locale, kCFNumberFormatterDecimalStyle);
    if (formatter) {
        groupingChar = FirstCharacterOf(formatter, kCFNumberFormatterGroupingSeparator, groupingChar);
        decimalChar = FirstCharacterOf(formatter, kCFNumberFormatterDecimalSeparator, decimalChar);
        CFRelease(formatter);
    }
    if (locale)
        CFRelease(locale);
    if (grouping)
        *grouping = groupingChar;
    if (decimal)
        *decimal = decimalChar;
}

int32 FormatNumberByPattern(UTF16TextChar* buffer, int32 capacity, const UTF16TextChar* number, int32 length,
                            const UTF16TextChar* pattern, int32 patternLength, UTF16TextChar grouping,
                            UTF16TextChar decimal, bool alwaysSeparator) {
    if (!buffer || capacity <= 0)
        return 0;
    if (!number || length < 0)
        length = 0;
    const UTF16TextChar defaultPattern[] = {u'#', decimal, u'#', u'#'};
    if (!pattern || patternLength <= 0) {
        pattern = defaultPattern;
        patternLength = 4;
    }

    // Working memory: the digits (with room for the zeros that scaling, padding and a carry
    // add), the two templates, the integer output and the whole output.
    const int64 digitRoom = int64{length} + patternLength + 3 * kMaxScaleSteps + 2;
    const int64 templateRoom = int64{patternLength} + 1;
    const int64 integerRoom = 2 * (digitRoom + templateRoom);
    const int64 outputRoom = integerRoom + templateRoom + 2;
    const int64 total = digitRoom + 2 * templateRoom + integerRoom + outputRoom;
    if (total > std::numeric_limits<int32>::max())
        return 0;  // beyond what one working block holds
    auto* memory = static_cast<UTF16TextChar*>(
        K2Memory::RTLCompatibleMallocDelegate(sizeof(UTF16TextChar) * static_cast<std::size_t>(total)));
    if (!memory)
        return 0;
    Workspace space;
    space.integerTemplate = memory + digitRoom;
    space.fractionTemplate = space.integerTemplate + templateRoom;
    space.integerOut = space.fractionTemplate + templateRoom;
    space.integerRoom = static_cast<int32>(integerRoom);
    space.output = space.integerOut + integerRoom;

    int32 written = 0;
    Number value;
    value.digits.data = memory;
    if (!ReadNumber(number, length, decimal, &value)) {
        written = std::min(length, capacity);  // not a number: the text as it is
        std::memcpy(buffer, number, sizeof(UTF16TextChar) * static_cast<std::size_t>(written));
    } else {
        const int32 size =
            FormatNumber(&value, pattern, patternLength, grouping, decimal, alwaysSeparator, space);
        // A number cut short would be a different number: it does not fit at all.
        if (size <= capacity) {
            written = size;
            std::memcpy(buffer, space.output, sizeof(UTF16TextChar) * static_cast<std::size_t>(written));
        }
    }
    K2Memory::RTLCompatibleFreeDelegate(memory);
    return written;
}
