#pragma once
// OpenType features as pairs {attribute class, value}, one pair per class, and the table that
// maps four-letter feature tags to them.

#include <boost/container/small_vector.hpp>

#include "host/ids.h"

struct OpenTypeFeature {
    int32 cls = 0;  // 0: no feature
    int32 value = 0;
    friend bool operator==(const OpenTypeFeature&, const OpenTypeFeature&) = default;
};

// A tag as four letters, the first in the most significant byte.
constexpr uint32 OpenTypeTag(const char (&letters)[5]) {
    return (static_cast<uint32>(static_cast<uint8>(letters[0])) << 24) |
           (static_cast<uint32>(static_cast<uint8>(letters[1])) << 16) |
           (static_cast<uint32>(static_cast<uint8>(letters[2])) << 8) | static_cast<uint8>(letters[3]);
}

constexpr int32 kOpenTypeStylisticSetsClass = 7049;

// The feature a tag turns on (flag 1) or off (flag 0); class 0 for an unknown tag or a
// stylistic set turned off. Any other flag: on/off features value 0, stylistic sets value 1.
OpenTypeFeature OpenTypeFeatureFromTag(uint32 tag, int32 flag);
// The tag that writes the feature back; for stylistic sets the index-th set bit. 0 for none.
uint32 OpenTypeTagOfFeature(const OpenTypeFeature& feature, int32 index);

class OpenTypeFeatureList {
public:
    int32 Count() const { return static_cast<int32>(fFeatures.size()); }
    const OpenTypeFeature& operator[](int32 n) const { return fFeatures[static_cast<std::size_t>(n)]; }
    const OpenTypeFeature* Find(int32 cls) const;

    // Class 0 is ignored; a present class takes the value (stylistic sets: the bits ORed in).
    void Set(const OpenTypeFeature& feature);
    // Flips every entry, or applies the requested toggles.
    void Toggle(const OpenTypeFeatureList* requested);
    // Keeps the requested classes (adding missing ones with value 0, never stylistic sets).
    void ReplaceWith(const OpenTypeFeatureList& requested);
    void Clear() { fFeatures.clear(); }
    // Clears and gives heap storage back.
    void Release() { fFeatures = {}; }

private:
    OpenTypeFeature* FindMutable(int32 cls);
    boost::container::small_vector<OpenTypeFeature, 4> fFeatures;
};
