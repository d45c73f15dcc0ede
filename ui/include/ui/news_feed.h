#pragma once
// Reading the maker's news feed (RSS) into the news store: the releases of this product for
// this host that are newer than this release, keyed by version text in the feed's order.

#include <string>
#include <string_view>

#include "host/ids.h"

class ZqNewsStore;

// Reads the body into the store's host section: sets versionList to the qualifying releases,
// or removes it when the feed names none. A body whose first token is not an XML declaration
// changes nothing.
void ReadNewsFeed(ZqNewsStore& store, const uint8* body, uint64 length);

// The pieces of one item, exposed for tests.
struct NewsTitle {
    bool release = false;      // begins with "Release: "; only then is `title` set
    std::string_view title;    // the text after "Release: "
    std::string_view version;  // empty unless the title names this product for a fitting host
};
NewsTitle ReadNewsTitle(std::string_view text);
// "3.7.1" as 3,007,001: three parts, each capped at 999 but the last, in unsigned 32 bits.
uint32 NewsVersionValue(std::string_view version);
// "Tue, 30 Sep 2025 14:05:00 +0000" as "30 Sep 2025".
std::string_view CutNewsPubDate(std::string_view text);
// The description as the summary: CDATA unwrapped, cut after ". Update ", references decoded,
// and code, strong and em tags turned into marks.
std::string ReadNewsDescription(std::string_view text);
// Replaces pairs of <word> and </word> around a text by the mark; a stray occurrence of the
// word ends the conversion. Tags are found in the text as given, in time linear in its length.
void ConvertTagPairs(std::string& text, std::string_view word, std::string_view mark);
