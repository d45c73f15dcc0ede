#pragma once
// The translation table: sequences of the input replaced by others before the lexer reads them.
// Entries are kept by their first code point, longest source first; among sources of one length
// the first added wins, so a source already in the table is not added again.

#include <bitset>
#include <cstddef>
#include <map>
#include <vector>

#include "foundation/host_allocator.h"
#include "xpresstags/tags_input.h"

class TranslationTable final : public ITranslationMatcher {
public:
    // The entries take at most this many bytes.
    static constexpr std::size_t kByteLimit = 16u << 20;

    // Adds an entry; an empty source adds nothing. False when the table is full or memory ran out.
    bool AddTranslation(const UTF32TextChar* source, int32 sourceLength, const UTF32TextChar* replacement,
                        int32 replacementLength);
    bool IsEmpty() const { return fBuckets.empty(); }

    bool MayStart(UTF32TextChar codePoint) const override;
    bool MayStartWith(UTF32TextChar first, UTF32TextChar second) const override;
    int32 LongestSource(UTF32TextChar codePoint) const override;
    bool Match(const UTF32TextChar* text, int32 count, int32* sourceLength, const UTF32TextChar** replacement,
               int32* replacementLength) const override;

private:
    using CodePoints = std::vector<UTF32TextChar, ZqHostAllocator<UTF32TextChar>>;
    struct Entry {
        CodePoints source;
        CodePoints replacement;
    };
    using Bucket = std::vector<Entry, ZqHostAllocator<Entry>>;
    std::map<UTF32TextChar, Bucket, std::less<UTF32TextChar>,
             ZqHostAllocator<std::pair<const UTF32TextChar, Bucket>>>
        fBuckets;
    // The entries starting with a code point, or null.
    const Bucket* FindBucket(UTF32TextChar first) const;
    static std::size_t PairKey(UTF32TextChar first, UTF32TextChar second);
    static std::size_t SingleKey(UTF32TextChar first);

    // The buckets of code points below 256, so that the text's common letters need no search.
    const Bucket* fSmallBuckets[256] = {};
    // Hashed filters: the first two code points of the longer sources, the one-code-point sources.
    std::bitset<65536> fPairs;
    std::bitset<4096> fSingles;
    std::size_t fBytes = 0;
};
