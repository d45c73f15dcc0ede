/*
 * Edits UTF-16 strings with text from UTF-8 bytes, single code points, CFString and PMString.
 * UTF-8 input goes through DecodeLenientUTF8, which keeps malformed bytes instead of failing.
 * Indexes given in code points are turned into unit offsets by U16CodePointToOffset before the
 * string is changed, while the replace and PMString functions count in UTF-16 units.
 */
#include "foundation/u16_string.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/unicode_codec.h"
#include "foundation/ustr.h"

namespace {

// After a malformed byte decoding resumes at the very next byte, so the loop always moves on: C3
// A9 gives U+00E9, and a lone E9 gives the same. One unit per byte is enough to reserve, since
// even a four-byte sequence makes only two units.
U16String DecodeLenientUTF8(const char* bytes, int32 length) {
    U16String decoded;
    if (!bytes || length <= 0)
        return decoded;
    decoded.reserve(static_cast<std::size_t>(length));
    const uint8* at = reinterpret_cast<const uint8*>(bytes);
    const uint8* end = at + length;
    while (at < end) {
        int32 consumed = 0;
        const int32 codePoint = DecodeUTF8(at, static_cast<int32>(end - at), &consumed);
        if (codePoint < 0) {
            decoded.push_back(*at++);  // the byte as Latin-1
            continue;
        }
        UTF16TextChar units[2];
        decoded.append(
            units, static_cast<std::size_t>(EncodeUTF16(units, 2, static_cast<UTF32TextChar>(codePoint))));
        at += consumed;
    }
    return decoded;
}

int32 LengthOf(const char* text) {
    return text ? static_cast<int32>(std::char_traits<char>::length(text)) : 0;
}

int32 Size(const U16String& string) { return static_cast<int32>(string.size()); }

}  // namespace

// The position may equal the size, which appends. A negative count replaces everything up to the
// end, and a count that is too large is cut there by replace.
U16String& U16ReplaceWithUTF8(U16String& string, int32 position, int32 count, const char* bytes,
                              int32 length) {
    if (position < 0 || position > Size(string))
        throw std::out_of_range("U16ReplaceWithUTF8: position outside the string");
    const std::size_t erased = count < 0 ? U16String::npos : static_cast<std::size_t>(count);
    return string.replace(static_cast<std::size_t>(position), erased, DecodeLenientUTF8(bytes, length));
}

void U16AppendUTF8(U16String& string, const char* text) { string += DecodeLenientUTF8(text, LengthOf(text)); }

void U16AssignUTF8(U16String& string, const char* text) { string = DecodeLenientUTF8(text, LengthOf(text)); }

void U16AssignUTF8Range(U16String& string, const char* bytes, int32 length) {
    string = DecodeLenientUTF8(bytes, length);
}

U16String U16FromUTF8(const char* bytes, int32 length) { return DecodeLenientUTF8(bytes, length); }

// The result is a distance in units from the start, not from the front of the string: in 'a',
// U+1F600, 'b', two code points from 0 give 3, and one from 1 gives 2. A start at or past the end
// returns the whole size instead.
int32 U16CodePointToOffset(const U16String& string, int32 codePointCount, int32 startOffset) {
    const int32 start = std::max(startOffset, 0);
    if (start >= Size(string))
        return Size(string);
    const UTF16TextChar* from = string.data() + start;
    return static_cast<int32>(UStrAdvanceCodePoints(from, string.data() + string.size(), codePointCount) -
                              from);
}

// Values up to 0xFFFF go in as they are, surrogates included. Above 0x10FFFF EncodeSurrogatePair
// returns 0 and nothing is appended.
void U16AppendCodePoint(U16String& string, UTF32TextChar codePoint) {
    UTF16TextChar pair[2];
    if (codePoint <= 0xFFFF)
        string.push_back(static_cast<UTF16TextChar>(codePoint));
    else if (EncodeSurrogatePair(pair, 2, codePoint) == 2)
        string.append(pair, 2);
}

void U16InsertCodePoint(U16String& string, int32 codePointIndex, int32 repeat, UTF32TextChar codePoint) {
    if (repeat <= 0 || codePoint > 0x10FFFF)
        return;
    UTF16TextChar units[2] = {static_cast<UTF16TextChar>(codePoint), 0};
    const std::size_t count =
        codePoint > 0xFFFF ? static_cast<std::size_t>(EncodeSurrogatePair(units, 2, codePoint)) : 1;
    U16String copies;
    copies.reserve(static_cast<std::size_t>(repeat) * count);
    for (int32 i = 0; i < repeat; ++i)
        copies.append(units, count);
    // An index past the last code point gives the size, so the copies land at the end.
    const int32 offset = U16CodePointToOffset(string, std::max(codePointIndex, 0), 0);
    string.insert(static_cast<std::size_t>(offset), copies);
}

void U16EraseCodePoints(U16String& string, int32 codePointIndex, int32 codePointCount) {
    const int32 start = U16CodePointToOffset(string, std::max(codePointIndex, 0), 0);
    if (start >= Size(string))
        return;
    // Already a length relative to start, as erase expects. A negative code point count gives 0
    // and erases nothing.
    const int32 count = U16CodePointToOffset(string, codePointCount, start);
    string.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

void U16StripToLeafName(U16String& string) {
    const std::size_t separator = string.find_last_of(u":/");
    if (separator != U16String::npos)
        string.erase(0, separator + 1);
}

void U16AppendCFString(U16String& string, CFStringRef text) {
    if (!text)
        return;
    const CFIndex length = CFStringGetLength(text);
    if (length <= 0)
        return;
    const std::size_t oldSize = string.size();
    string.resize(oldSize + static_cast<std::size_t>(length));
    // Writes straight into the tail made by resize; data() is taken only now because resizing can
    // move the storage.
    CFStringGetCharacters(text, CFRangeMake(0, length), string.data() + oldSize);
}

U16String U16FromPMString(const PMString& text) {
    return U16String(text.GetUTF16Buffer(), static_cast<std::size_t>(text.NumUTF16TextChars()));
}

PMString MakePMString(const U16String& string) {
    PMString text(string.data(), Size(string));
    text.SetTranslatable(kFalse);
    return text;
}

void AssignPMString(PMString& target, const U16String& string) {
    target.SetXString(string.data(), Size(string));
    target.SetTranslatable(kFalse);
}

int32 U16CopyToPMString(const U16String& string, PMString& target, int32 count, int32 position) {
    if (position < 0 || position >= Size(string))
        return 0;
    // With 5 units, position 3 and count 10, 2 units are copied. A negative count copies 0 but
    // still sets the target, whereas a position out of range leaves it alone.
    const int32 copied = std::clamp(count, 0, Size(string) - position);
    target.SetXString(string.data() + position, copied);
    target.SetTranslatable(kFalse);
    return copied;
}
