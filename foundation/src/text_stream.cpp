#include "foundation/text_stream.h"

#include <algorithm>

#include "foundation/char_tables.h"
#include "foundation/unicode_codec.h"

namespace {

constexpr int32 kReplacementCharacter = 0xFFFD;
constexpr int32 kCR = 0x0D;
constexpr int32 kLF = 0x0A;
// The bytes at the start of a text without a byte-order mark that say whether it is UTF-16.
constexpr int32 kGuessBytes = 512;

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
        fFlags = static_cast<uint8>((fFlags | kDetectMark) & ~(kSettled | kGuessed));
    else
        fFlags = static_cast<uint8>(fFlags & ~(kDetectMark | kGuessed));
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
    if (second == -1 || IsWideEncoding(fEncoding) || (first == 0) == (second == 0))
        return first;
    const bool bigEndian = first == 0;
    if (ReadsAsUTF16(first, bigEndian)) {
        SettleOn(bigEndian ? kZqEncodingUTF16Swapped : kZqEncodingUTF16Native);
        fFlags |= kGuessed;
    }
    return first;
}

// Whether the text that starts with `first` (taken) reads as UTF-16 in the byte order given:
// over its first block, the high byte of more than half of the units is 0, as in text of
// Latin letters. One stray NUL in 8-bit or UTF-8 text is no such evidence. Takes nothing.
bool ZqTextStream::ReadsAsUTF16(int32 first, bool bigEndian) {
    uint8 bytes[kGuessBytes] = {static_cast<uint8>(first)};
    int32 count = 1;
    for (int32 byte; count < kGuessBytes && (byte = fAgent->TakeByte()) != -1;)
        bytes[count++] = static_cast<uint8>(byte);
    if (!fAgent->StepBack(count - 1))
        fState |= kFailed;
    const int32 units = count / 2;
    int32 latin = 0;
    for (int32 i = 0; i < units; ++i)
        latin += bytes[2 * i + (bigEndian ? 0 : 1)] == 0 ? 1 : 0;
    return 2 * latin > units;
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
    // The bytes the character set leaves undefined are replaced and counted as undecodable.
    return mapped == 0 ? OnInvalidSequence(lead) : mapped;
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

int32 ZqTextStream::DecodeBufferedUTF8(const uint8* p, const uint8* end, int32& length) const {
    if (fEncoding != kZqEncodingUTF8 || p >= end)
        return -1;
    length = UTF8SequenceLength(*p);
    if (length == 1 || end - p < length)
        return -1;
    for (int32 i = 1; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return -1;
    int32 consumed = 0;
    const int32 codePoint = DecodeUTF8(p, length, &consumed);
    return consumed == length ? codePoint : -1;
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
