/*
 * Marks where runs of ordinary content stop in a block of bytes, as one bit mask for plain and one
 * for quoted content, with bit i standing for byte i. The constructor turns the two accept tables
 * into lookup tables and into rows for SSE2 compares. Find uses the compares when each content has
 * at most four printable stops, and the lookup otherwise; both must give the same masks. Bits from
 * count on are set, so a search for the lowest set bit ends with the data.
 */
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
        // Controls and DEL stop the content even where accept allows them, as they do in the
        // vector compares; otherwise the two ways would disagree.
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
    const int32 plainStops = ListStops(plain, fPlain, fPlainStops);
    const int32 quotedStops = ListStops(quoted, fQuoted, fQuotedStops);
    // A fifth printable stop has no row, so the compares would miss it.
    fVectors = plainStops <= 4 && quotedStops <= 4;
}

void ZqDelimitedStops::FindBytewise(const uint8* p, int32 count, uint64& plain, uint64& quoted) const {
    // With 3 bytes, bits 3 to 63 start out set. A full block leaves no bits over, and shifting a
    // 64-bit value by 64 would be undefined.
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
        // Bytes below 32 as signed bytes (controls and every byte from 128 on) and DEL stop
        // both contents, and so do each content's printable stops. The unused stop rows hold
        // zero bytes, which stop already, so all four rows are compared every time.
        const __m128i space = _mm_set1_epi8(32);
        const __m128i del = _mm_set1_epi8(127);
        const __m128i plain0 = Load(fPlainStops[0]), plain1 = Load(fPlainStops[1]);
        const __m128i plain2 = Load(fPlainStops[2]), plain3 = Load(fPlainStops[3]);
        const __m128i quoted0 = Load(fQuotedStops[0]), quoted1 = Load(fQuotedStops[1]);
        const __m128i quoted2 = Load(fQuotedStops[2]), quoted3 = Load(fQuotedStops[3]);
        // Rounds down to whole vectors: 40 bytes give 32 here and leave 8 for the bytewise tail.
        const int32 whole = count & ~15;
        uint64 plainFound = 0;
        uint64 quotedFound = 0;
        for (int32 i = 0; i < whole; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i outside = _mm_or_si128(_mm_cmpeq_epi8(bytes, del), _mm_cmpgt_epi8(space, bytes));
            const __m128i plainStop =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, plain0), _mm_cmpeq_epi8(bytes, plain1)),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, plain2), _mm_cmpeq_epi8(bytes, plain3)));
            const __m128i quotedStop =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quoted0), _mm_cmpeq_epi8(bytes, quoted1)),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, quoted2), _mm_cmpeq_epi8(bytes, quoted3)));
            // Each vector yields 16 bits, moved to the position of its first byte. The widening
            // comes before the shift, since bits moved by 32 or more do not fit an int.
            plainFound |= static_cast<uint64>(_mm_movemask_epi8(_mm_or_si128(outside, plainStop))) << i;
            quotedFound |= static_cast<uint64>(_mm_movemask_epi8(_mm_or_si128(outside, quotedStop))) << i;
        }
        if (whole == count) {
            const uint64 beyond = count < kBlockBytes ? ~uint64{0} << count : 0;
            plain = plainFound | beyond;
            quoted = quotedFound | beyond;
            return;
        }
        uint64 plainTail = 0;
        uint64 quotedTail = 0;
        // The tail's masks are set past its own bytes, so the shift by whole also sets everything
        // past count: with 40 bytes, bit 8 of the tail becomes bit 40.
        FindBytewise(p + whole, count - whole, plainTail, quotedTail);
        plain = plainFound | plainTail << whole;
        quoted = quotedFound | quotedTail << whole;
        return;
    }
#endif
    FindBytewise(p, count, plain, quoted);
}
