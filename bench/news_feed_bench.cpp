// Reads news feeds of growing size into a news store and reads stores of growing size back: a
// description of many <strong> pairs, a feed of many newer releases, and a store of many
// versions as a start-up reads it. Prints the processor time per item at each count (the least
// of three runs or more) and how much more an item costs at the largest count than at the
// smallest: reading is linear when that stays near 1.
//
//   news_feed_bench [counts...]   (10000 100000 when not given; scripts/bench gives 1000 too). A
//                                 feed stays within the 4 MB a fetch takes: at most 40,000 items.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/json_value.h"
#include "run_figures.h"
#include "ui/json_store.h"
#include "ui/news_feed.h"

namespace {

std::string Feed(const std::string& items) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>" + items +
           "</channel></rss>";
}

std::string Release(int n, const std::string& description) {
    return "<item><title>Release: Corvel 9." + std::to_string(n) + "</title><description>" + description +
           "</description></item>";
}

// Reads the feed into a store that is never opened; answers the versions stored.
std::size_t ReadFeed(const std::string& feed) {
    ZqNewsStore store;
    ReadNewsFeed(store, reinterpret_cast<const uint8*>(feed.data()), feed.size());
    return store.GetVersionList().Size();
}

struct Case {
    const char* name;
    int largest;  // counts above it are left out
    std::function<std::string(int count)> make;
    std::function<bool(const std::string& text, int count)> read;
};

const Case kCases[] = {
    {"tag pairs in one description", 200000,
     [](int count) {
         std::string pairs;
         for (int n = 0; n < count; ++n)
             pairs += "&lt;strong&gt;x&lt;/strong&gt; ";
         return Feed(Release(1, pairs));
     },
     [](const std::string& feed, int) { return ReadFeed(feed) == 1; }},
    {"newer releases in a feed", 40000,
     [](int count) {
         std::string items;
         for (int n = 0; n < count; ++n)
             items += Release(n + 100, "d");
         return Feed(items);
     },
     [](const std::string& feed, int count) { return ReadFeed(feed) == static_cast<std::size_t>(count); }},
    {"versions in a store read at start", 1000000,
     [](int count) {
         std::string versions;
         for (int n = 0; n < count; ++n)
             versions += (n ? ",\"9." : "\"9.") + std::to_string(n) +
                         R"(":{"title":"t","pubDate":"p","summary":"s"})";
         return R"({"19":{"lastTime":1,"versionList":{)" + versions + "}}}";
     },
     [](const std::string& text, int count) {
         ZqJsonValue root;
         return root.Parse(text.data(), text.size()) &&
                root.GetMember("19").GetMember("versionList").Size() == static_cast<uint64>(count);
     }},
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = bench::RecordCounts(argc, argv, 1);
    for (const Case& c : kCases) {
        std::vector<double> perItem;
        std::vector<int> done;
        for (const int wanted : counts) {
            const int count = std::min(wanted, c.largest);
            if (!done.empty() && done.back() == count)
                continue;
            const std::string text = c.make(count);
            const double seconds = bench::LeastSeconds([&] {
                const double start = bench::ProcessorSeconds();
                return c.read(text, count) ? bench::ProcessorSeconds() - start : -1;
            });
            if (seconds < 0) {
                std::fprintf(stderr, "news_feed_bench: %d %s read wrong\n", count, c.name);
                return 1;
            }
            perItem.push_back(seconds / count);
            done.push_back(count);
            std::printf("%d %s (%zu bytes): %.3f s, %.2f us an item\n", count, c.name, text.size(), seconds,
                        perItem.back() * 1e6);
        }
        std::printf("%s: an item at %d costs %.2fx one at %d\n", c.name, done.back(),
                    perItem.back() / perItem.front(), done.front());
    }
    return 0;
}
