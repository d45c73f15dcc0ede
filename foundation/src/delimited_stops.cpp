#include "foundation/delimited_stops.h"

#include <algorithm>
#include <iterator>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool IsPrintable(int32 c) { return c >= 32 && c < 127; }

#ifdef __SSE2__
__m128i Load(const uint8 (&bytes)[16]) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
#endif

// Copies the printable ASCII bytes of `accept` into `content` and lists the printable ones it
// leaves out, each 16 times over; answers how many there are (only four are listed).
int32 ListStops(const bool (&accept)[128], bool (&content)[256], uint8 (&stops)[4][16]) {
    int32 count = 0;
    for (int32 c = 0; c < 128; ++c) {
        content[c] = IsPrintable(c) && accept[c];
        if (IsPrintable(c) && !accept[c]) {
            if (count < 4)
                std::fill(std::begin(stops[count]), std::end(stops[count]), static_cast<uint8>(c));
            ++count;
        }
    }
    return count;
}

}  // namespace

ZqDelimitedStops::ZqDelimitedStops(const bool (&plain)[128], const bool (&quoted)[128]) {
    fPlainStopCount = ListStops(plain, fPlain, fPlainStops);
    fQuotedStopCount = ListStops(quoted, fQuoted, fQuotedStops);
    fVectors = fPlainStopCount <= 4 && fQuotedStopCount <= 4;
}

void ZqDelimitedStops::FindBytewise(const uint8* p, int32 count, uint64& plain, uint64& quoted) const {
    const uint64 beyond = count < kBlockBytes ? ~uint64{0} << count : 0;
    plain = beyond;
    quoted = beyond;
    for (int32 i = 0; i < count; ++i) {
        const uint64 bit = uint64{1} << i;
        if (!fPlain[p[i]])
            plain |= bit;
        if (!fQuoted[p[i]])
            quoted |= bit;
    }
}

void ZqDelimitedStops::Find(const uint8* p, int32 count, uint64& plain, uint64& quoted) const {
#ifdef __SSE2__
    if (fVectors) {
        // Bytes from 32 to 127 compare greater than 31 as signed bytes; DEL is taken out again,
        // and then each content's stops.
        const __m128i low = _mm_set1_epi8(31);
        const __m128i del = _mm_set1_epi8(127);
        const int32 whole = count & ~15;
        uint64 plainFound = 0;
        uint64 quotedFound = 0;
        for (int32 i = 0; i < whole; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i printable =
                _mm_andnot_si128(_mm_cmpeq_epi8(bytes, del), _mm_cmpgt_epi8(bytes, low));
            __m128i plainIn = printable;
            for (int32 k = 0; k < fPlainStopCount; ++k)
                plainIn = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, Load(fPlainStops[k])), plainIn);
            __m128i quotedIn = printable;
            for (int32 k = 0; k < fQuotedStopCount; ++k)
                quotedIn = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, Load(fQuotedStops[k])), quotedIn);
            plainFound |= static_cast<uint64>(~_mm_movemask_epi8(plainIn) & 0xFFFF) << i;
            quotedFound |= static_cast<uint64>(~_mm_movemask_epi8(quotedIn) & 0xFFFF) << i;
        }
        if (whole == count) {
            const uint64 beyond = count < kBlockBytes ? ~uint64{0} << count : 0;
            plain = plainFound | beyond;
            quoted = quotedFound | beyond;
            return;
        }
        uint64 plainTail = 0;
        uint64 quotedTail = 0;
        FindBytewise(p + whole, count - whole, plainTail, quotedTail);
        plain = plainFound | plainTail << whole;
        quoted = quotedFound | quotedTail << whole;
        return;
    }
#endif
    FindBytewise(p, count, plain, quoted);
}
