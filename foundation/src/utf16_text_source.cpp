/*
 * Reads code points one at a time from UTF-16 text that it does not copy, so the text must outlive
 * the source. Reaching the end through GetChar, or seeking out of range, sets fEnded for good, and
 * later reads, steps back and seeks then do nothing.
 */
#include "foundation/utf16_text_source.h"

#include <algorithm>

#include "foundation/unicode_codec.h"

namespace {

constexpr int32 kReplacementCharacter = 0xFFFD;
constexpr UTF16TextChar kByteOrderMark = 0xFEFF;

}  // namespace

ZqUTF16TextSource::ZqUTF16TextSource(std::u16string_view text)
    : fBegin(text.data()), fNext(text.data()), fEnd(text.data() + text.size()) {
    if (fNext != fEnd && *fNext == kByteOrderMark)
        ++fNext;
}

int32 ZqUTF16TextSource::GetChar() {
    fLastCharUnits = 0;
    if (fEnded)
        return -1;
    if (fNext == fEnd) {
        fEnded = true;
        return -1;
    }
    const uint32 unit = *fNext++;
    fLastCharUnits = 1;
    if (!IsSurrogate(unit))
        return static_cast<int32>(unit);
    // A high surrogate without its low one is replaced alone; what follows it is read next.
    if (!IsHighSurrogate(unit) || fNext == fEnd || !IsLowSurrogate(*fNext))
        return kReplacementCharacter;
    fLastCharUnits = 2;
    // D83D DE00 gives 0x1F600, and two units are remembered for UngetChar.
    return static_cast<int32>(CombineSurrogates(unit, *fNext++));
}

void ZqUTF16TextSource::UngetChar() {
    const int32 count = fLastCharUnits;
    // Only one step back is possible: a second call in a row moves by 0.
    fLastCharUnits = 0;
    if (!fEnded)
        fNext -= count;
}

int32 ZqUTF16TextSource::TakeDirectRun(UTF32TextChar* out, int32 max) {
    if (fEnded || max <= 0)
        return 0;
    const int32 limit = static_cast<int32>(std::min<std::ptrdiff_t>(fEnd - fNext, max));
    int32 count = 0;
    // Surrogates are left for GetChar, which pairs or replaces them.
    while (count < limit && !IsSurrogate(fNext[count])) {
        out[count] = fNext[count];
        ++count;
    }
    fNext += count;
    // Units in a run are whole characters, so UngetChar gives back just the last one.
    if (count > 0)
        fLastCharUnits = 1;
    return count;
}

void ZqUTF16TextSource::SeekTo(int64 position) {
    if (fEnded)
        return;
    if (position < 0 || position > fEnd - fBegin) {
        fEnded = true;
        return;
    }
    // Positions count from the first unit, byte order mark included.
    fNext = fBegin + position;
}
