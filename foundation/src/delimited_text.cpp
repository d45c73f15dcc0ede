#include "foundation/delimited_text.h"

#include <algorithm>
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

// Appends ASCII bytes as the UTF-16 units they stand for, widened 16 at a time while the
// `readable` bytes from `bytes` last (they may go past the `count` appended).
void AppendAsciiBytes(U16String& field, const uint8* bytes, int64 count, int64 readable) {
    constexpr int64 kStep = 64;
    UTF16TextChar units[kStep];
    while (count > 0) {
        const int64 n = std::min(count, kStep);
        int64 i = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        for (; i < n && readable - i >= 16; i += 16) {
            const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i), _mm_unpacklo_epi8(in, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i + 8), _mm_unpackhi_epi8(in, zero));
        }
#endif
        for (; i < n; ++i)
            units[i] = bytes[i];
        field.append(units, static_cast<std::size_t>(n));
        bytes += n;
        count -= n;
        readable -= n;
    }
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

inline const uint8* ZqDelimitedTextStream::FindRunEnd(const uint8* p, const uint8* end, bool quoted,
                                                      uint32 fills) {
    while (p < end) {
        if (fBlock.fills != fills || p < fBlock.begin || p >= fBlock.begin + fBlock.count) {
            const int64 count = std::min<int64>(ZqDelimitedStops::kBlockBytes, end - p);
            fStops.Find(p, static_cast<int32>(count), fBlock.plain, fBlock.quoted);
            fBlock.begin = p;
            fBlock.count = static_cast<int32>(count);
            fBlock.fills = fills;
        }
        const uint64 stops = (quoted ? fBlock.quoted : fBlock.plain) >> (p - fBlock.begin);
        if (stops == 0) {
            p = fBlock.begin + fBlock.count;
            continue;
        }
        p += __builtin_ctzll(stops);
        // The bits from the block's count on are set too: a stop there is the buffer's end.
        if (p < fBlock.begin + fBlock.count)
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
    const uint8* const end = FindRunEnd(begin, begin + buffered, quoted, fText->GetAgent()->GetAreaFills());
    AppendAsciiBytes(field, begin, end - begin, buffered);
    fText->SkipDirectBytes(end - begin);
}

// Reads a sub-field from the buffered bytes as far as they go: runs of content between the
// stops that FindRunEnd shows, and the characters at the stops (ASCII, and whole UTF-8
// sequences in UTF-8 text) as ReadPlain and ReadQuoted take them. Hands over before anything
// else (a line end, an 8-bit or undecodable byte, a separator or quote outside ASCII, a quote or
// its follower at the end of the bytes), having taken what it read.
ZqDelimitedTextStream::BlockRead ZqDelimitedTextStream::ReadSubfieldInBlocks(U16String& field,
                                                                             SubfieldEnd& end) {
    int64 buffered = 0;
    const uint8* const begin = fText->GetDirectBytes(buffered);
    if (buffered == 0 || *begin >= 0x80 || IsLineEnd(*begin))
        return BlockRead::kNotStarted;
    const uint8* const last = begin + buffered;
    const int32 quote = fOptions.quote;
    const bool quoted = *begin == quote;
    const uint8* run = quoted ? begin + 1 : begin;  // the content not yet appended
    const uint8* p = run;
    BlockRead read = quoted ? BlockRead::kInQuoted : BlockRead::kInPlain;
    bool decodedUTF8 = false;
    const uint32 fills = fText->GetAgent()->GetAreaFills();
    for (;;) {
        p = FindRunEnd(p, last, quoted, fills);
        if (p == last || IsLineEnd(*p))
            break;
        if (*p >= 0x80) {
            int32 length = 0;
            const int32 decoded = fText->DecodeBufferedUTF8(p, last, length);
            if (decoded < 0 || (quoted ? decoded == quote : EndAt(decoded) != SubfieldEnd::kInput))
                break;
            AppendAsciiBytes(field, run, p - run, last - run);
            StoreContent(field, decoded);
            decodedUTF8 = true;
            p += length;
            run = p;
            continue;
        }
        const uint8 c = *p;
        if (!quoted) {
            if (fAsciiEnds[c] != SubfieldEnd::kInput) {
                end = fAsciiEnds[c];
                read = BlockRead::kEnded;
                break;
            }
            AppendAsciiBytes(field, run, p - run, last - run);
            StoreContent(field, c);
            run = ++p;
            continue;
        }
        if (c != quote) {
            AppendAsciiBytes(field, run, p - run, last - run);
            StoreContent(field, c);
            run = ++p;
            continue;
        }
        if (p + 1 == last || p[1] >= 0x80 || IsLineEnd(p[1]))
            break;
        const uint8 next = p[1];
        AppendAsciiBytes(field, run, p - run, last - run);
        if (next == quote) {
            // A doubled quote stands for one quote, unless the options keep both.
            field.push_back(static_cast<UTF16TextChar>(quote));
            if (fOptions.KeepsDoubledQuotes())
                field.push_back(static_cast<UTF16TextChar>(quote));
        } else if (fAsciiEnds[next] != SubfieldEnd::kInput) {
            end = fAsciiEnds[next];
            fText->SkipDirectBytes(p + 2 - begin, decodedUTF8);
            return BlockRead::kEnded;
        } else {
            // A lone quote inside the field is content, and so is what follows it.
            field.push_back(static_cast<UTF16TextChar>(quote));
            StoreContent(field, next);
        }
        p += 2;
        run = p;
    }
    AppendAsciiBytes(field, run, p - run, last - run);
    if (read == BlockRead::kEnded)
        ++p;  // the separator
    if (p == begin)
        return BlockRead::kNotStarted;
    fText->SkipDirectBytes(p - begin, decodedUTF8);
    return read;
}

// The content rules shared by plain and quoted sub-fields: noncharacters and most controls are
// dropped, BEL and TAB kept, and CR, LF and VT replaced as the options say.
void ZqDelimitedTextStream::StoreContent(U16String& field, int32 c) const {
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
