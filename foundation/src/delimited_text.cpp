#include "foundation/delimited_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "foundation/unicode_codec.h"

namespace {

constexpr UTF16TextChar kSubfieldMark = 0x200B;  // zero-width space between sub-fields

void AppendCodePoint(U16String& field, int32 c) {
    if (c < 0x10000) {
        field.push_back(static_cast<UTF16TextChar>(c));
        return;
    }
    UTF16TextChar pair[2];
    if (EncodeSurrogatePair(pair, 2, static_cast<UTF32TextChar>(c)) == 2)
        field.append(pair, 2);
}

// Appends ASCII bytes as the UTF-16 units they stand for, widened straight into the field's
// storage: 16 at a time, then the rest by two overlapping stores of 8 or 4 units.
inline void AppendAsciiBytes(U16String& field, const uint8* bytes, int64 count) {
    if (count <= 0)
        return;
    const std::size_t old = field.size();
    field.resize(old + static_cast<std::size_t>(count));
    UTF16TextChar* out = field.data() + old;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; count >= 16; count -= 16, bytes += 16, out += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(in, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(in, zero));
    }
    if (count >= 8) {
        const int64 back = count - 8;
        const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
        const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + back));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(head, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + back), _mm_unpacklo_epi8(tail, zero));
        return;
    }
    if (count >= 4) {
        const int64 back = count - 4;
        uint32 head = 0;
        uint32 tail = 0;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + back, 4);
        const __m128i wideHead = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(head)), zero);
        const __m128i wideTail = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(tail)), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), wideHead);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + back), wideTail);
        return;
    }
#endif
    for (int64 i = 0; i < count; ++i)
        out[i] = bytes[i];
}

// The code point of a valid two- or three-byte UTF-8 sequence at `p` that lies whole before
// `last`, with its length; -1 for anything else (DecodeUTF8 then has the last word). Accented
// letters and most symbols take this path without a call.
int32 DecodeShortUTF8(const uint8* p, const uint8* last, int32& length) {
    const uint8 lead = p[0];
    if (lead >= 0xC2 && lead < 0xE0) {
        if (last - p < 2 || (p[1] & 0xC0) != 0x80)
            return -1;
        length = 2;
        return (lead & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if (lead < 0xE0 || lead >= 0xF0 || last - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
        return -1;
    // E0 needs a second byte from A0 on (no overlong form), ED one below A0 (no surrogate).
    if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] >= 0xA0))
        return -1;
    length = 3;
    return (lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
}

bool IsLineEnd(uint8 byte) { return byte == '\r' || byte == '\n'; }

}  // namespace

int32 ParseSeparatorSpec(const UTF16TextChar* text, int32 length) {
    int32 end = 0;
    while (text && end < length && text[end] != u' ')
        ++end;
    if (end == 0)
        return -1;
    if (end == 1)
        return IsSurrogate(text[0]) ? 0 : text[0];
    if (end == 2 && IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]))
        return static_cast<int32>(CombineSurrogates(text[0], text[1]));
    int32 value = 0;
    for (int32 i = 0; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -2;
        if (value < 256)
            value = value * 10 + (text[i] - u'0');
    }
    return value < 256 ? value : -3;
}

ZqDelimitedTextStream::ZqDelimitedTextStream(std::unique_ptr<ZqTextStream> text,
                                             const ZqDelimitedTextOptions& options)
    : fText(std::move(text)), fOptions(options) {}

void ZqDelimitedTextStream::ClassifyAscii() {
    fClassifiedOptions = fOptions;
    fClassified = true;
    bool plain[128] = {};
    bool quoted[128] = {};
    for (int32 c = 0; c < 128; ++c) {
        fAsciiEnds[c] = EndAt(c);
        plain[c] = fAsciiEnds[c] == SubfieldEnd::kInput;
        quoted[c] = c != fOptions.quote;
    }
    fStops = ZqDelimitedStops(plain, quoted);
    fBlock = StopBlock{};
}

inline const uint8* ZqDelimitedTextStream::FindRunEnd(StopBlock& block, const uint8* p, const uint8* end,
                                                      bool quoted, uint32 fills) const {
    while (p < end) {
        if (block.fills != fills || p < block.begin || p >= block.begin + block.count) {
            const int64 count = std::min<int64>(ZqDelimitedStops::kBlockBytes, end - p);
            fStops.Find(p, static_cast<int32>(count), block.plain, block.quoted);
            block.begin = p;
            block.count = static_cast<int32>(count);
            block.fills = fills;
        }
        const uint64 stops = (quoted ? block.quoted : block.plain) >> (p - block.begin);
        if (stops == 0) {
            p = block.begin + block.count;
            continue;
        }
        p += __builtin_ctzll(stops);
        // The bits from the block's count on are set too: a stop there is the buffer's end.
        if (p < block.begin + block.count)
            return p;
    }
    return end;
}

void ZqDelimitedTextStream::TakeContentRun(U16String& field, bool quoted) {
    if (!fReadsInBlocks)
        return;
    int64 buffered = 0;
    const uint8* const begin = fText->GetDirectBytes(buffered);
    if (buffered == 0)
        return;
    const uint8* const end =
        FindRunEnd(fBlock, begin, begin + buffered, quoted, fText->GetAgent()->GetAreaFills());
    AppendAsciiBytes(field, begin, end - begin);
    fText->SkipDirectBytes(end - begin);
}

// The content rules shared by plain and quoted sub-fields: noncharacters and most controls are
// dropped, BEL and TAB kept, and CR, LF and VT replaced as the options say.
inline void ZqDelimitedTextStream::StoreContent(U16String& field, int32 c) const {
    if (c >= 32 && c < 0xFDD0 && c != 127) {
        field.push_back(static_cast<UTF16TextChar>(c));
        return;
    }
    if (c >= 32 && c != 127) {
        if (!IsNoncharacter(c))
            AppendCodePoint(field, c);
        return;
    }
    int32 stored = -1;
    switch (c) {
    case 7:
    case 9:
        stored = c;
        break;
    case '\r':
        stored = fOptions.crReplacement;
        break;
    case '\n':
        stored = fOptions.lfReplacement;
        break;
    case 11:
        stored = fOptions.vtReplacement;
        break;
    default:
        break;
    }
    if (stored > 0)
        AppendCodePoint(field, stored);
}

// Inlined into the scans: it runs at every stop, and a call there costs as much as its work.
[[gnu::always_inline]] inline int32 ZqDelimitedTextStream::CharAt(const uint8* p, const uint8* last,
                                                                  int32& length) const {
    const uint8 byte = *p;
    length = 1;
    if (byte >= 0x80) {
        if (!fBlockReadsUTF8)
            return -1;
        const int32 sequence = DecodeShortUTF8(p, last, length);
        return sequence >= 0 ? sequence : fText->DecodeBufferedUTF8(p, last, length);
    }
    if (!fBlockFoldsLineEnds || !IsLineEnd(byte))
        return byte;
    if (byte == '\n')
        return '\r';
    if (p + 1 == last)
        return -1;
    if (p[1] == '\n')
        length = 2;
    return '\r';
}

bool ZqDelimitedTextStream::StartBlockCursor(BlockCursor& cursor) {
    int64 buffered = 0;
    cursor.p = fText->GetDirectBytes(buffered);
    if (buffered == 0)
        return false;
    cursor.last = cursor.p + buffered;
    cursor.fills = fText->GetAgent()->GetAreaFills();
    cursor.block = fBlock;
    fBlockFoldsLineEnds = fText->GetLineEndMode() == ZqStream::kFoldLineEnds;
    fBlockReadsUTF8 = fText->GetEncoding() == kZqEncodingUTF8;
    return true;
}

void ZqDelimitedTextStream::Commit(const BlockCursor& cursor, const uint8* begin) {
    fBlock = cursor.block;
    if (cursor.p != begin)
        fText->SkipDirectBytes(cursor.p - begin, cursor.decodedUTF8, cursor.lastLength);
}

// Reads a sub-field from the cursor's bytes as far as they go: runs of content between the
// stops that FindRunEnd shows, and the characters at the stops as CharAt reads them, taken as
// ReadPlain and ReadQuoted take them. Stops before a character that CharAt leaves to GetChar,
// or a quote whose follower is not buffered yet, having taken what it read. Inlined into the
// readers, so that the field loop keeps the cursor and the stops at hand between fields.
[[gnu::always_inline]] inline ZqDelimitedTextStream::BlockRead ZqDelimitedTextStream::ScanSubfield(
    U16String& field, BlockCursor& cursor, SubfieldEnd& end) {
    const uint8* p = cursor.p;
    const uint8* const last = cursor.last;
    const int32 quote = fOptions.quote;
    int32 firstLength = 1;
    const int32 first = p < last ? CharAt(p, last, firstLength) : -1;
    if (first < 0)
        return BlockRead::kNotStarted;
    const bool quoted = first == quote;
    if (quoted) {
        cursor.decodedUTF8 |= *p >= 0x80;
        cursor.lastLength = firstLength;
        p += firstLength;
    }
    const uint8* run = p;  // the content not yet appended
    BlockRead read = quoted ? BlockRead::kInQuoted : BlockRead::kInPlain;
    StopBlock block = cursor.block;  // kept in registers while the calls below append
    for (;;) {
        p = FindRunEnd(block, p, last, quoted, cursor.fills);
        if (p == last)
            break;
        int32 length = 1;
        const int32 c = CharAt(p, last, length);
        if (c < 0)
            break;
        if (!quoted || c != quote) {
            const SubfieldEnd ends = quoted ? SubfieldEnd::kInput : EndOf(c);
            AppendAsciiBytes(field, run, p - run);
            cursor.decodedUTF8 |= *p >= 0x80;
            cursor.lastLength = length;
            p += length;
            run = p;
            if (ends != SubfieldEnd::kInput) {
                end = ends;
                read = BlockRead::kEnded;
                break;
            }
            StoreContent(field, c);
            continue;
        }
        // A quote inside a quoted field: what follows it decides what it is.
        const uint8* const follower = p + length;
        int32 nextLength = 1;
        const int32 next = follower < last ? CharAt(follower, last, nextLength) : -1;
        if (next < 0)
            break;
        AppendAsciiBytes(field, run, p - run);
        cursor.decodedUTF8 |= *p >= 0x80 || *follower >= 0x80;
        cursor.lastLength = nextLength;
        p = follower + nextLength;
        run = p;
        if (next == quote) {
            // A doubled quote stands for one quote, unless the options keep both.
            AppendCodePoint(field, quote);
            if (fOptions.KeepsDoubledQuotes())
                AppendCodePoint(field, quote);
            continue;
        }
        const SubfieldEnd ends = EndOf(next);
        if (ends != SubfieldEnd::kInput) {
            end = ends;
            read = BlockRead::kEnded;
            break;
        }
        // A lone quote inside the field is content, and so is what follows it.
        AppendCodePoint(field, quote);
        StoreContent(field, next);
    }
    AppendAsciiBytes(field, run, p - run);
    cursor.block = block;
    const bool started = p != cursor.p;
    cursor.p = p;
    return started ? read : BlockRead::kNotStarted;
}

ZqDelimitedTextStream::BlockRead ZqDelimitedTextStream::ReadSubfieldInBlocks(U16String& field,
                                                                             SubfieldEnd& end) {
    BlockCursor cursor;
    if (!StartBlockCursor(cursor))
        return BlockRead::kNotStarted;
    const uint8* const begin = cursor.p;
    const BlockRead read = ScanSubfield(field, cursor, end);
    Commit(cursor, begin);
    return read;
}

// The common field, taken whole without the general scan: plain content of printable ASCII up to
// a field or record separator that the buffered bytes hold. Takes nothing and answers false for
// any other field (quoted, empty of stops in the bytes, or holding a character that needs more
// than a copy), which ScanSubfield then reads from its start.
[[gnu::always_inline]] inline bool ZqDelimitedTextStream::TakePlainField(U16String& field,
                                                                         BlockCursor& cursor,
                                                                         SubfieldEnd& end) {
    const uint8* const p = cursor.p;
    const uint8* const last = cursor.last;
    if (p == last || *p == fOptions.quote)
        return false;
    const uint8* const stop = FindRunEnd(cursor.block, p, last, false, cursor.fills);
    if (stop == last || *stop >= 0x80)
        return false;
    int32 length = 1;
    const int32 c = CharAt(stop, last, length);
    if (c < 0 || (fAsciiEnds[c] != SubfieldEnd::kField && fAsciiEnds[c] != SubfieldEnd::kRecord))
        return false;
    AppendAsciiBytes(field, p, stop - p);
    end = fAsciiEnds[c];
    cursor.lastLength = length;
    cursor.p = stop + length;
    return true;
}

uint32 ZqDelimitedTextStream::ReadFieldsInBlocks(U16String* fields, uint32 count) {
    fEndOfRecord = false;
    if (!fReadsInBlocks || !fText || fText->GetState() != ZqStream::kGood)
        return 0;
    UpdateAsciiClasses();
    BlockCursor cursor;
    if (!StartBlockCursor(cursor))
        return 0;
    const uint8* const begin = cursor.p;
    // Where the last whole field ended, and what the text stream must learn of the bytes to it.
    const uint8* taken = begin;
    bool takenUTF8 = false;
    int32 takenLength = 1;
    uint32 read = 0;
    bool endsRecord = false;
    while (read < count && !endsRecord) {
        U16String& field = fields[read];
        field.clear();
        SubfieldEnd end = SubfieldEnd::kInput;
        if (!TakePlainField(field, cursor, end)) {
            while (ScanSubfield(field, cursor, end) == BlockRead::kEnded && end == SubfieldEnd::kSubfield)
                field.push_back(kSubfieldMark);
            if (end == SubfieldEnd::kSubfield || end == SubfieldEnd::kInput) {
                // The bytes end inside the field: ReadField reads it again from its start.
                field.clear();
                break;
            }
        }
        ++read;
        endsRecord = end == SubfieldEnd::kRecord;
        taken = cursor.p;
        takenUTF8 = cursor.decodedUTF8;
        takenLength = cursor.lastLength;
    }
    fEndOfRecord = endsRecord;
    cursor.p = taken;
    cursor.decodedUTF8 = takenUTF8;
    cursor.lastLength = takenLength;
    Commit(cursor, begin);
    return read;
}

// What a separator character ends, checked in the options' order; kInput for none.
ZqDelimitedTextStream::SubfieldEnd ZqDelimitedTextStream::EndAt(int32 c) const {
    if (c == fOptions.subfieldSeparator)
        return SubfieldEnd::kSubfield;
    if (c == fOptions.fieldSeparator)
        return SubfieldEnd::kField;
    if (c == fOptions.recordSeparator || (c == '\r' && fOptions.recordSeparator == '\n'))
        return SubfieldEnd::kRecord;
    return SubfieldEnd::kInput;
}

ZqDelimitedTextStream::SubfieldEnd ZqDelimitedTextStream::ReadPlain(U16String& field, int32 c) {
    for (; c != -1; c = fText->GetChar()) {
        if (c < 128) {
            if (fStops.InPlain(c)) {
                field.push_back(static_cast<UTF16TextChar>(c));
                TakeContentRun(field, false);
                continue;
            }
            if (fAsciiEnds[c] != SubfieldEnd::kInput)
                return fAsciiEnds[c];
            StoreContent(field, c);
            continue;
        }
        const SubfieldEnd end = EndAt(c);
        if (end != SubfieldEnd::kInput)
            return end;
        StoreContent(field, c);
    }
    return SubfieldEnd::kInput;
}

ZqDelimitedTextStream::SubfieldEnd ZqDelimitedTextStream::ReadQuoted(U16String& field) {
    const int32 quote = fOptions.quote;
    for (int32 c = fText->GetChar(); c != -1; c = fText->GetChar()) {
        if (c != quote) {
            if (c < 128 && fStops.InQuoted(c)) {
                field.push_back(static_cast<UTF16TextChar>(c));
                TakeContentRun(field, true);
            } else {
                StoreContent(field, c);
            }
            continue;
        }
        const int32 next = fText->GetChar();
        if (next == -1)
            break;
        if (next == quote) {
            // A doubled quote stands for one quote, unless the options keep both.
            AppendCodePoint(field, quote);
            if (fOptions.KeepsDoubledQuotes())
                AppendCodePoint(field, quote);
            continue;
        }
        const SubfieldEnd end = EndAt(next);
        if (end != SubfieldEnd::kInput)
            return end;
        // A lone quote inside the field is content, and so is what follows it.
        AppendCodePoint(field, quote);
        StoreContent(field, next);
    }
    return SubfieldEnd::kInput;
}

void ZqDelimitedTextStream::ReadField(U16String& field) {
    field.clear();
    fEndOfRecord = false;
    if (!fText || fText->GetState() != ZqStream::kGood)
        return;
    UpdateAsciiClasses();
    for (;;) {
        SubfieldEnd end = SubfieldEnd::kInput;
        const BlockRead read = fReadsInBlocks ? ReadSubfieldInBlocks(field, end) : BlockRead::kNotStarted;
        if (read == BlockRead::kInPlain) {
            end = ReadPlain(field, fText->GetChar());
        } else if (read == BlockRead::kInQuoted) {
            end = ReadQuoted(field);
        } else if (read == BlockRead::kNotStarted) {
            const int32 first = fText->GetChar();
            if (first == -1)
                return;
            end = first == fOptions.quote ? ReadQuoted(field) : ReadPlain(field, first);
        }
        switch (end) {
        case SubfieldEnd::kSubfield:
            field.push_back(kSubfieldMark);
            break;
        case SubfieldEnd::kRecord:
            fEndOfRecord = true;
            return;
        case SubfieldEnd::kField:
        case SubfieldEnd::kInput:
            return;
        }
    }
}
