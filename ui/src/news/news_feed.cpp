/*
 * Turns the product's RSS news feed into the list of newer releases in the news store.
 * ReadNewsFeed walks the feed's tokens with a small state machine and passes the text of an item's
 * title, date and description to the helpers above it. The title decides whether an item
 * qualifies, and the other two are taken only after that, so it has to come first in the item. The
 * new list then replaces the stored one, or the stored one is removed. Only the store's tree is
 * changed; writing the file is left to the store's Close.
 */
#include "ui/news_feed.h"

#include <algorithm>

#include "foundation/ascii.h"
#include "foundation/json_value.h"
#include "foundation/xml_scanner.h"
#include "news/corvel_release.h"
#include "ui/json_store.h"

namespace {

constexpr std::string_view kReleasePrefix = "Release: ";
// Releases up to this one's value are not news.
constexpr uint32 kFirstNewerValue = kCorvelReleaseVersionValue + 1;

// The number of the digits at the start of the text, saturating at the largest uint32; the
// text after them in `rest`.
uint32 ReadYear(std::string_view text, std::string_view& rest) {
    // Held in 64 bits so that the largest capped value times ten plus a digit still fits before it
    // is capped again. Text without a digit at its start gives 0.
    uint64 value = 0;
    std::size_t position = 0;
    for (; position < text.size() && IsAsciiDigit(text[position]); ++position)
        value = std::min<uint64>(value * 10 + static_cast<uint64>(text[position] - '0'), 0xFFFFFFFF);
    rest = text.substr(position);
    return static_cast<uint32>(value);
}

// Whether the host words and what follows them name a fitting host year.
bool FitsHost(std::string_view afterWords) {
    // A year standing alone fits from 2024 on. With more text after it, 2025 and later fit at
    // once, a range is judged by its end, and otherwise only 2024 fits. So "2023-2024" fits, while
    // "2023" and "2022-2023" don't.
    if (afterWords.empty())
        return false;
    std::string_view rest;
    const uint32 year = ReadYear(afterWords, rest);
    if (rest.empty())
        return year >= 2024;
    if (year >= 2025)
        return true;
    if (rest[0] == '-') {
        // A range with nothing after the dash is refused, even when it starts with 2024.
        if (rest.size() == 1)
            return false;
        std::string_view unused;
        return ReadYear(rest.substr(1), unused) >= 2024;
    }
    return year == 2024;
}

std::string_view SpanText(ZqXmlSpan span) {
    return {reinterpret_cast<const char*>(span.data), static_cast<std::size_t>(span.length)};
}

void SetField(ZqJsonValue& item, std::string_view key, std::string_view text) {
    item.Member(key).SetString(text.data(), static_cast<int64>(text.size()));
}

}  // namespace

// "Release: Corvel 3.8 for InDesign 2024" gives the title "Corvel 3.8 for InDesign 2024" and the
// version "3.8". A release of another product, or one for a host that doesn't fit, still has
// `release` set but an empty version, and that keeps ReadNewsFeed from listing it.
NewsTitle ReadNewsTitle(std::string_view text) {
    NewsTitle title;
    if (!text.starts_with(kReleasePrefix))
        return title;
    title.release = true;
    title.title = text.substr(kReleasePrefix.size());
    const std::string_view rest = title.title;
    if (!rest.starts_with(kCorvelProductWord))
        return title;
    std::string_view version;
    // The version is the first run of digits and dots after the product word, whatever stands
    // between them.
    const auto digit = std::find_if(rest.begin(), rest.end(), IsAsciiDigit<char>);
    if (digit != rest.end()) {
        const std::size_t start = static_cast<std::size_t>(digit - rest.begin());
        std::size_t end = start;
        while (end < rest.size() && (IsAsciiDigit(rest[end]) || rest[end] == '.'))
            ++end;
        version = rest.substr(start, end - start);
    }
    const std::size_t words = rest.find(kCorvelHostWords);
    // A title that names no host fits this one.
    const bool fits = words == std::string_view::npos ||
                      FitsHost(rest.substr(words + std::string_view(kCorvelHostWords).size()));
    if (fits)
        title.version = version;
    return title;
}

// Weighs up to three parts so that versions compare as plain numbers: "3.7" is 3 * 1,000,000 + 7 *
// 1,000 = 3,007,000, and "3.7.2" is 3,007,002. Missing parts count as 0, and reading stops at the
// first character that is neither digit nor dot.
uint32 NewsVersionValue(std::string_view version) {
    static constexpr uint32 kWeights[] = {1'000'000, 1'000, 1};
    uint32 sum = 0;
    uint32 part = 0;
    std::size_t weight = 0;
    for (const char c : version) {
        if (IsAsciiDigit(c)) {
            part = part * 10 + static_cast<uint32>(c - '0');
        } else if (c == '.') {
            // A part followed by a dot is capped at 999, so that it can't spill into the part
            // before it.
            sum += std::min<uint32>(part, 999) * kWeights[weight];
            part = 0;
            // The third dot ends the reading. Going on would index past the three weights.
            if (weight == 2)
                return sum;
            ++weight;
        } else {
            break;
        }
    }
    return sum + part * kWeights[weight];
}

// Keeps the date and drops the weekday and the time: "Tue, 30 Sep 2026 10:15:00 +0000" becomes "30
// Sep 2026". The cut lies three characters before the first colon, which takes off the two-digit
// hour and the space. Text without a colon keeps its end.
std::string_view CutNewsPubDate(std::string_view text) {
    if (const std::size_t comma = text.find(','); comma != std::string_view::npos)
        text.remove_prefix(std::min(comma + 2, text.size()));
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos)
        text = colon > 3 ? text.substr(0, colon - 3) : std::string_view();
    return text;
}

// Replaces a pair of tags by the mark on both sides: with "em" and "*", "<em>a</em>" becomes
// "*a*".
void ConvertTagPairs(std::string& text, std::string_view word, std::string_view mark) {
    // True only if `before` stands directly in front of the word and ">" directly after it, so a
    // tag with attributes doesn't match.
    const auto isTag = [&](std::size_t at, std::string_view before) {
        return at >= before.size() && text.compare(at - before.size(), before.size(), before) == 0 &&
               at + word.size() < text.size() && text[at + word.size()] == '>';
    };
    // The text is read once and the converted text built beside it: replacing each pair in
    // place would move the rest of the text every time.
    std::string converted;
    std::size_t copied = 0;  // the text before this offset is in `converted`
    // Starts at 1 because a tag's name has at least the "<" in front of it.
    for (std::size_t from = 1;;) {
        std::size_t open = text.find(word, from);
        if (open == std::string::npos || !isTag(open, "<"))
            break;
        std::size_t close = std::string::npos;
        // Looks for the closing tag. Another opening tag on the way becomes the new start, so the
        // innermost pair is converted and the outer opening tag stays in the text.
        while (close == std::string::npos) {
            const std::size_t next = text.find(word, open + word.size());
            if (next == std::string::npos || (!isTag(next, "</") && !isTag(next, "<")))
                break;
            if (isTag(next, "</"))
                close = next;
            else
                open = next;
        }
        if (close == std::string::npos)
            break;
        const std::size_t inside = open + word.size() + 1;
        converted.append(text, copied, open - 1 - copied).append(mark);
        converted.append(text, inside, close - 2 - inside).append(mark);
        copied = close + word.size() + 1;
        from = copied;
    }
    // Still 0 means that no pair was converted, and the text is left as it was.
    if (copied == 0)
        return;
    converted.append(text, copied);
    text = std::move(converted);
}

std::string ReadNewsDescription(std::string_view text) {
    const ZqXmlSpan raw{reinterpret_cast<const uint8*>(text.data()), text.size()};
    std::string_view description = SpanText(ZqXmlScanner::StripCDATA(raw));
    static constexpr std::string_view kUpdate = ". Update ";
    // Drops the closing "Update" sentence but keeps the full stop before it: "Fixes a crash.
    // Update now" becomes "Fixes a crash."
    if (const std::size_t update = description.find(kUpdate); update != std::string_view::npos)
        description = description.substr(0, update + 1);
    std::string summary;
    ZqXmlScanner::DecodeEntities(summary,
                                 {reinterpret_cast<const uint8*>(description.data()), description.size()});
    // Runs after the entities are decoded, because tags written as "&lt;code&gt;" can be
    // recognised only then.
    ConvertTagPairs(summary, "code", "`");
    ConvertTagPairs(summary, "strong", "**");
    ConvertTagPairs(summary, "em", "*");
    return summary;
}

void ReadNewsFeed(ZqNewsStore& store, const uint8* body, uint64 length) {
    ZqXmlScanner scanner;
    // A body that doesn't start with an XML declaration, such as an HTML error page, returns
    // before the store is touched, so the list from an earlier feed survives.
    if (scanner.Next(body, length).Kind() != kZqXmlEmptyTag || !scanner.NameIs("?xml", 4))
        return;
    // Tracks the nesting rss, channel, item, so that a channel's own title is not taken for a
    // release's.
    enum State { kOutside, kInRss, kInChannel, kInItem } state = kOutside;
    ZqJsonValue item(ZqJsonType::kObject);
    ZqJsonValue candidates(ZqJsonType::kObject);
    ZqJsonMemberIndex candidateVersions(candidates);
    bool qualified = false;
    std::string version;
    while (scanner.Next(body, length).Kind() != kZqXmlNone) {
        const ZqXmlTokenKind kind = scanner.Kind();
        const auto is = [&](std::string_view name) { return scanner.NameIs(name.data(), name.size()); };
        switch (state) {
        case kOutside:
            if (kind == kZqXmlStartTag && is("rss"))
                state = kInRss;
            break;
        case kInRss:
            if (kind == kZqXmlStartTag && is("channel"))
                state = kInChannel;
            else if (kind == kZqXmlEndTag && is("rss"))
                state = kOutside;
            break;
        case kInChannel:
            if (kind == kZqXmlStartTag && is("item")) {
                state = kInItem;
                qualified = false;
                version.clear();
                // Each release starts with empty fields, so that one without a date or a
                // description shows none rather than the previous release's.
                for (const std::string_view field : {"title", "pubDate", "summary"})
                    SetField(item, field, {});
            } else if (kind == kZqXmlEndTag && is("channel")) {
                state = kInRss;
            }
            break;
        case kInItem: {
            // Inside an item only end tags matter: when one arrives, the element's text lies
            // between the content start and that tag.
            if (kind != kZqXmlEndTag)
                break;
            // The minimum keeps the length below from wrapping around; if the content would start
            // after the tag, the text is empty.
            const uint64 start = std::min(scanner.ContentStart(), scanner.TagStart());
            const std::string_view raw(reinterpret_cast<const char*>(body) + start,
                                       static_cast<std::size_t>(scanner.TagStart() - start));
            if (is("title")) {
                const NewsTitle title = ReadNewsTitle(raw);
                if (title.release) {
                    SetField(item, "title", title.title);
                    version = title.version;
                    // Without a version the item is passed over, and its date and description are
                    // not read.
                    qualified = !version.empty();
                }
            } else if (is("pubDate") && qualified) {
                SetField(item, "pubDate", CutNewsPubDate(raw));
            } else if (is("description") && qualified) {
                SetField(item, "summary", ReadNewsDescription(raw));
            } else if (is("item")) {
                state = kInChannel;
                // This release's own value is too low: "3.7" gives 3,007,000 and the limit is
                // 3,007,001, which "3.7.1" just reaches.
                if (qualified && NewsVersionValue(version) >= kFirstNewerValue)
                    candidateVersions.Member(version) = item;
            }
            break;
        }
        }
    }
    ZqJsonValue& section = store.EditHostSection();
    // The new list takes the place of the old one as a whole, so releases that have left the feed
    // go too.
    if (!candidates.IsEmpty()) {
        section.Member(ZqNewsStore::kVersionList) = candidates;
        store.MarkChanged();
    } else if (section.RemoveMember(ZqNewsStore::kVersionList)) {
        store.MarkChanged();
    }
}
