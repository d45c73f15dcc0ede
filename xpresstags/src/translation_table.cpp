// The translation table.

#include "xpresstags/translation_table.h"

#include <algorithm>
#include <new>

// Each bucket holds the entries that begin with one code point, longest source first and equal
// lengths in order of arrival. An empty or repeated source returns true without storing anything;
// false means that the byte limit was reached or memory ran out, and the table's entries are then
// as before.
bool TranslationTable::AddTranslation(const UTF32TextChar* source, int32 sourceLength,
                                      const UTF32TextChar* replacement, int32 replacementLength) {
    if (sourceLength <= 0)
        return true;
    const std::size_t bytes =
        sizeof(Entry) + static_cast<std::size_t>(sourceLength + replacementLength) * sizeof(UTF32TextChar);
    try {
        Bucket& bucket = fBuckets[source[0]];
        // Behind every entry at least as long.
        auto at = bucket.begin();
        while (at != bucket.end() && static_cast<int32>(at->source.size()) >= sourceLength) {
            if (static_cast<int32>(at->source.size()) == sourceLength &&
                std::equal(source, source + sourceLength, at->source.begin()))
                return true;  // the earlier entry wins: this one would never match
            ++at;
        }
        if (fBytes + bytes > kByteLimit) {
            // The lookup above has already made the bucket, so a new one must go again when
            // nothing is stored in it.
            if (bucket.empty())
                fBuckets.erase(source[0]);
            return false;
        }
        Entry entry{CodePoints(source, source + sourceLength),
                    CodePoints(replacement, replacement + replacementLength)};
        bucket.insert(at, std::move(entry));
    } catch (const std::bad_alloc&) {
        // There is no bucket to find if creating it was what failed.
        const auto found = fBuckets.find(source[0]);
        if (found != fBuckets.end() && found->second.empty())
            fBuckets.erase(found);
        return false;
    }
    fBytes += bytes;
    // Keeps a pointer to the bucket inside the map, so the bucket must not change its address.
    if (source[0] < 256)
        fSmallBuckets[source[0]] = &fBuckets.find(source[0])->second;
    if (sourceLength == 1)
        fSingles.set(SingleKey(source[0]));
    else
        fPairs.set(PairKey(source[0], source[1]));
    return true;
}

// Only the top 16 bits are kept, so different pairs can share a key.
std::size_t TranslationTable::PairKey(UTF32TextChar first, UTF32TextChar second) {
    return ((first * 0x9E3779B1u) ^ (second * 0x85EBCA77u)) >> 16;
}

std::size_t TranslationTable::SingleKey(UTF32TextChar first) { return (first * 0x9E3779B1u) >> 20; }

const TranslationTable::Bucket* TranslationTable::FindBucket(UTF32TextChar first) const {
    if (first < 256)
        return fSmallBuckets[first];
    const auto found = fBuckets.find(first);
    // An empty bucket counts as none, which lets LongestSource call front() without a check.
    return found == fBuckets.end() || found->second.empty() ? nullptr : &found->second;
}

bool TranslationTable::MayStart(UTF32TextChar codePoint) const {
    if (codePoint < 256)
        return fSmallBuckets[codePoint] != nullptr;
    return !fBuckets.empty() && FindBucket(codePoint) != nullptr;
}

// A filter to ask before Match: false is certain, but true may come from a shared key.
bool TranslationTable::MayStartWith(UTF32TextChar first, UTF32TextChar second) const {
    return MayStart(first) && (fSingles.test(SingleKey(first)) || fPairs.test(PairKey(first, second)));
}

int32 TranslationTable::LongestSource(UTF32TextChar codePoint) const {
    const Bucket* bucket = FindBucket(codePoint);
    return bucket ? static_cast<int32>(bucket->front().source.size()) : 0;
}

bool TranslationTable::Match(const UTF32TextChar* text, int32 count, int32* sourceLength,
                             const UTF32TextChar** replacement, int32* replacementLength) const {
    if (count <= 0)
        return false;
    const Bucket* bucket = FindBucket(text[0]);
    if (!bucket)
        return false;
    // The order of the bucket makes the first hit the longest: with sources a and ab, the text abc
    // gives ab and ac gives a. The replacement handed out points into the table and is not a copy.
    for (const Entry& entry : *bucket) {
        const auto length = static_cast<int32>(entry.source.size());
        if (length <= count && std::equal(entry.source.begin(), entry.source.end(), text)) {
            *sourceLength = length;
            *replacement = entry.replacement.data();
            *replacementLength = static_cast<int32>(entry.replacement.size());
            return true;
        }
    }
    return false;
}
