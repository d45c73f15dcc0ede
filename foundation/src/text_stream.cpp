#include "foundation/text_stream.h"

#include <algorithm>
#include <cassert>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "foundation/char_tables.h"
#include "foundation/unicode_codec.h"

namespace {

constexpr int32 kReplacementCharacter = 0xFFFD;
constexpr int32 kCR = 0x0D;
constexpr int32 kLF = 0x0A;

bool IsWideEncoding(ZqTextEncoding encoding) {
    return encoding >= kZqEncodingUTF16Native && encoding <= kZqEncodingUTF32Swapped;
}

bool IsBigEndian(ZqTextEncoding encoding) {
    return encoding == kZqEncodingUTF16Swapped || encoding == kZqEncodingUTF32Swapped;
}

// Mac Roman bytes that read as the opening quotes and guillemets of Mac text and so are never
// taken for the lead of a UTF-8 sequence.
bool IsMacRomanQuote(int32 byte) { return byte == 0xC7 || byte == 0xD2 || byte == 0xD4 || byte == 0xDC; }

// Bytes in a UTF-8 sequence that starts with the lead byte (1 when it cannot start one).
int32 UTF8SequenceLength(int32 lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    return lead >= 0xC0 ? 2 : 1;
}

}  // namespace

ZqTextStream::ZqTextStream(ZqStreamAgent* agent, int32 lineEndMode)
    : ZqTextStream(agent, agent ? agent->GetDefaultEncoding() : kZqEncodingMacRoman, lineEndMode) {}

ZqTextStream::ZqTextStream(ZqStreamAgent* agent, ZqTextEncoding encoding, int32 lineEndMode)
    : ZqStream(agent, lineEndMode), fEncoding(encoding) {
    UpdateFastPath();
}

void ZqTextStream::UpdateFastPath() {
    fFastEncoding =
        !(fFlags & kDetectMark) && fEncoding >= kZqEncodingUnspecified8Bit && fEncoding <= kZqEncodingUTF8;
}

void ZqTextStream::SetEncoding(ZqTextEncoding encoding, bool detectByteOrderMark) {
    if (!fAgent || !fAgent->AcceptsEncoding(encoding, detectByteOrderMark))
        return;
    if ((fFlags & kSettled) && (IsWideEncoding(fEncoding) || IsWideEncoding(encoding)))
        return;
    fEncoding = encoding;
    if (detectByteOrderMark)
        fFlags = static_cast<uint8>((fFlags | kDetectMark) & ~kSettled);
    else
        fFlags = static_cast<uint8>(fFlags & ~kDetectMark);
    fReplacements = 0;
    UpdateFastPath();
}

int32 ZqTextStream::OnInvalidSequence(int32) {
    CountReplacement();
    return kReplacementCharacter;
}

int32 ZqTextStream::OnTruncatedSequence(int32 first) { return OnInvalidSequence(first); }

int32 ZqTextStream::Take() {
    const int32 byte = fAgent->TakeByte();
    if (byte != -1)
        ++fLastCharBytes;
    return byte;
}

void ZqTextStream::GiveBack(int32 count) {
    if (count <= 0)
        return;
    if (fAgent->StepBack(count))
        fLastCharBytes -= count;
    else
        fState |= kFailed;
}

int32 ZqTextStream::ReadChar() {
    fLastCharBytes = 0;
    if (fState & (kFailed | kBad))
        return -1;
    int32 byte = fAgent->TakeByte();
    if (byte != -1 && (fFlags & kDetectMark)) {
        fFlags = static_cast<uint8>(fFlags & ~kDetectMark);
        UpdateFastPath();
        byte = DetectByteOrderMark(byte);
    }
    if (byte == -1) {
        fState |= kEnd | kFailed;
        return -1;
    }
    fLastCharBytes = 1;

    int32 character;
    if (fEncoding == kZqEncodingUTF8)
        character = byte < 0x80 ? byte : DecodeUTF8Sequence(byte);
    else if (IsWideEncoding(fEncoding))
        character = DecodeWide(byte);
    else
        character = DecodeSingleByte(byte);

    if (fLineEndMode == kFoldLineEnds) {
        if (character == kLF)
            return kCR;
        if (character == kCR)
            TakeLineFeed();
    }
    return character;
}

void ZqTextStream::SettleOn(ZqTextEncoding encoding) {
    fEncoding = encoding;
    fFlags |= kSettled;
    UpdateFastPath();
}

// Looks at the first bytes for a byte-order mark, or a zero byte that shows UTF-16. Answers
// the byte that starts the first character (-1 when the input ends after a mark).
int32 ZqTextStream::DetectByteOrderMark(int32 first) {
    const int32 second = fAgent->PeekByte();
    if (first == 0xFE && second == 0xFF) {
        fAgent->TakeByte();
        SettleOn(kZqEncodingUTF16Swapped);
        return fAgent->TakeByte();
    }
    if (first == 0xFF && second == 0xFE) {
        fAgent->TakeByte();
        ZqTextEncoding encoding = kZqEncodingUTF16Native;
        if (fAgent->PeekByte() == 0) {
            fAgent->TakeByte();
            if (fAgent->PeekByte() == 0) {
                fAgent->TakeByte();
                encoding = kZqEncodingUTF32Native;
            } else if (!fAgent->StepBack(1)) {
                fState |= kFailed;
            }
        }
        SettleOn(encoding);
        return fAgent->TakeByte();
    }
    if (first == 0xEF && second == 0xBB) {
        fAgent->TakeByte();
        if (fAgent->PeekByte() == 0xBF) {
            fAgent->TakeByte();
            SettleOn(kZqEncodingUTF8);
            return fAgent->TakeByte();
        }
        if (!fAgent->StepBack(1))
            fState |= kFailed;
        return first;
    }
    if (first == 0 && second == 0) {
        fAgent->TakeByte();
        int32 taken = 1;
        if (fAgent->PeekByte() == 0xFE) {
            fAgent->TakeByte();
            ++taken;
            if (fAgent->PeekByte() == 0xFF) {
                fAgent->TakeByte();
                SettleOn(kZqEncodingUTF32Swapped);
                return fAgent->TakeByte();
            }
        }
        if (!fAgent->StepBack(taken))
            fState |= kFailed;
        return first;
    }
    if (second == -1 || IsWideEncoding(fEncoding))
        return first;
    if (first != 0 && second == 0)
        SettleOn(kZqEncodingUTF16Native);
    else if (first == 0 && second != 0)
        SettleOn(kZqEncodingUTF16Swapped);
    return first;
}

int32 ZqTextStream::DecodeSingleByte(int32 lead) {
    if (lead < 0x80)
        return lead;
    if (lead >= 0xC0 && !(fEncoding == kZqEncodingMacRoman && IsMacRomanQuote(lead))) {
        // 8-bit text often carries UTF-8 pasted into it; a whole sequence reads as UTF-8.
        const int32 codePoint = TakeUTF8Sequence(lead);
        if (codePoint >= 0)
            return codePoint;
    }
    const uint8 byte = static_cast<uint8>(lead);
    UTF16TextChar mapped = byte;
    if (fEncoding == kZqEncodingWindows1252)
        mapped = Windows1252ToUnicode(byte);
    else if (fEncoding == kZqEncodingMacRoman)
        mapped = MacRomanToUnicode(byte);
    return mapped == 0 ? kReplacementCharacter : mapped;
}

// Takes the continuation bytes of the UTF-8 sequence that the lead byte starts. Answers its code
// point, or -1 with every byte after the lead given back.
int32 ZqTextStream::TakeUTF8Sequence(int32 lead) {
    uint8 bytes[4] = {static_cast<uint8>(lead)};
    const int32 length = UTF8SequenceLength(lead);
    int32 taken = 1;
    while (taken < length && (fAgent->PeekByte() & 0xC0) == 0x80)
        bytes[taken++] = static_cast<uint8>(Take());
    int32 consumed = 0;
    const int32 codePoint = DecodeUTF8(bytes, taken, &consumed);
    if (codePoint >= 0 && consumed == taken)
        return codePoint;
    GiveBack(taken - 1);
    return -1;
}

int32 ZqTextStream::DecodeUTF8Sequence(int32 lead) {
    const int32 codePoint = TakeUTF8Sequence(lead);
    if (codePoint < 0)
        return OnInvalidSequence(lead);
    fFlags |= kSettled;
    return codePoint;
}

// Assembles one unit of unitSize bytes, the first already taken. Answers 1, or 0 when the end
// of input cuts the unit off.
int32 ZqTextStream::TakeUnit(int32 first, int32 unitSize, bool bigEndian, uint32& unit) {
    uint32 value = static_cast<uint32>(first);
    for (int32 i = 1; i < unitSize; ++i) {
        const int32 byte = Take();
        if (byte == -1)
            return 0;
        value = bigEndian ? (value << 8) | static_cast<uint32>(byte)
                          : value | (static_cast<uint32>(byte) << (8 * i));
    }
    unit = value;
    return 1;
}

int32 ZqTextStream::DecodeWide(int32 first) {
    const bool bigEndian = IsBigEndian(fEncoding);
    const int32 unitSize = GetEncodingUnitSize(fEncoding);
    uint32 unit = 0;
    if (!TakeUnit(first, unitSize, bigEndian, unit))
        return OnTruncatedSequence(first);
    if (unitSize == 4)
        return IsSurrogate(unit) || unit > 0x10FFFF ? OnInvalidSequence(static_cast<int32>(unit))
                                                    : static_cast<int32>(unit);
    if (IsLowSurrogate(unit))
        return OnInvalidSequence(static_cast<int32>(unit));
    if (!IsHighSurrogate(unit))
        return static_cast<int32>(unit);
    const int32 next = Take();
    uint32 low = 0;
    if (next == -1 || !TakeUnit(next, 2, bigEndian, low))
        return OnTruncatedSequence(static_cast<int32>(unit));
    if (!IsLowSurrogate(low)) {
        GiveBack(2);
        return OnInvalidSequence(static_cast<int32>(unit));
    }
    return static_cast<int32>(CombineSurrogates(unit, low));
}

// Takes one LF character in the stream's encoding when it comes next; true when it did.
bool ZqTextStream::TakeLineFeed() {
    const int32 unitSize = IsWideEncoding(fEncoding) ? GetEncodingUnitSize(fEncoding) : 1;
    const bool bigEndian = IsBigEndian(fEncoding);
    for (int32 i = 0; i < unitSize; ++i) {
        const int32 expected = (bigEndian ? i == unitSize - 1 : i == 0) ? kLF : 0;
        if (fAgent->PeekByte() != expected) {
            GiveBack(i);
            return false;
        }
        Take();
    }
    return true;
}

ZqAsciiRunSet::ZqAsciiRunSet(const bool (&accept)[256]) {
    assert(!accept[kCR] && !accept[kLF]);
    int32 stops = 0;
    bool printableOnly = true;
    for (int32 c = 0; c < 128; ++c) {
        fAccept[c] = accept[c];
        const bool printable = c >= 32 && c != 127;
        if (accept[c] && !printable)
            printableOnly = false;
        if (!accept[c] && printable) {
            if (stops < 4)
                fStops[stops] = static_cast<uint8>(c);
            ++stops;
        }
    }
    fPrintableButStops = printableOnly && stops <= 4;
    for (int32 i = std::max(stops, 1); i < 4; ++i)
        fStops[i] = stops > 0 ? fStops[stops - 1] : 0;
}

int64 ZqAsciiRunSet::Span(const uint8* begin, const uint8* end) const {
    const uint8* p = begin;
#ifdef __SSE2__
    if (fPrintableButStops) {
        // Bytes from 32 to 127 compare greater than 31 as signed bytes; DEL and the stops are
        // taken out again.
        const __m128i low = _mm_set1_epi8(31);
        const __m128i del = _mm_set1_epi8(127);
        const __m128i stop0 = _mm_set1_epi8(static_cast<char>(fStops[0]));
        const __m128i stop1 = _mm_set1_epi8(static_cast<char>(fStops[1]));
        const __m128i stop2 = _mm_set1_epi8(static_cast<char>(fStops[2]));
        const __m128i stop3 = _mm_set1_epi8(static_cast<char>(fStops[3]));
        for (; end - p >= 16; p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i out = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, del), _mm_cmpeq_epi8(bytes, stop0)),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, stop1),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, stop2), _mm_cmpeq_epi8(bytes, stop3))));
            const int32 in = _mm_movemask_epi8(_mm_andnot_si128(out, _mm_cmpgt_epi8(bytes, low)));
            if (in != 0xFFFF)
                return (p - begin) + __builtin_ctz(static_cast<uint32>(~in));
        }
    }
#endif
    while (p < end && fAccept[*p])
        ++p;
    return p - begin;
}

int32 ZqTextStream::TakeAsciiRun(const ZqAsciiRunSet& accept, U16String& out) {
    if (!IsFastPathOpen())
        return 0;
    const uint8* const begin = fAgent->GetBuffered();
    const int64 count = accept.Span(begin, begin + fAgent->GetBufferedCount());
    if (count == 0)
        return 0;
    const std::size_t size = out.size();
    out.resize(size + static_cast<std::size_t>(count));
    UTF16TextChar* const units = out.data() + size;
    for (int64 i = 0; i < count; ++i)
        units[i] = begin[i];
    fAgent->Skip(count);
    fLastCharBytes = 1;
    return static_cast<int32>(count);
}

int32 ZqTextStream::TakeDirectRun(UTF32TextChar* out, int32 max) {
    if (fState != kGood || max <= 0)
        return 0;
    const uint8* const begin = fAgent->GetBuffered();
    const int64 buffered = fAgent->GetBufferedCount();
    int32 count = 0;
    if (IsFastPathOpen()) {
        const int32 limit = static_cast<int32>(std::min<int64>(buffered, max));
        while (count < limit && begin[count] < 0x80 && begin[count] != kCR && begin[count] != kLF) {
            out[count] = begin[count];
            ++count;
        }
        fAgent->Skip(count);
        if (count > 0)
            fLastCharBytes = 1;
        return count;
    }
    if ((fFlags & kDetectMark) ||
        (fEncoding != kZqEncodingUTF16Native && fEncoding != kZqEncodingUTF16Swapped))
        return 0;
    const bool bigEndian = fEncoding == kZqEncodingUTF16Swapped;
    const bool fold = fLineEndMode == kFoldLineEnds;
    const int32 limit = static_cast<int32>(std::min<int64>(buffered / 2, max));
    const uint8* p = begin;
    for (; count < limit; ++count, p += 2) {
        const uint32 unit =
            bigEndian ? (static_cast<uint32>(p[0]) << 8) | p[1] : p[0] | (static_cast<uint32>(p[1]) << 8);
        if (IsSurrogate(unit) || (fold && (unit == kCR || unit == kLF)))
            break;
        out[count] = static_cast<UTF32TextChar>(unit);
    }
    fAgent->Skip(2 * static_cast<int64>(count));
    if (count > 0)
        fLastCharBytes = 2;
    return count;
}

void ZqTextStream::UngetChar() {
    const int32 count = fLastCharBytes;
    fLastCharBytes = 0;
    if (fState != kGood)
        return;
    if (!fAgent) {
        fState |= kBad;
        return;
    }
    if (count > 0 && !fAgent->StepBack(count))
        fState |= kFailed;
}
