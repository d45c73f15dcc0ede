/*
 * Checks how the XML of a news feed becomes the version list in a store's host section. Tables of
 * strings pin the helpers for titles, version values, dates, descriptions and tag pairs; the
 * fixture tests then pass whole feeds to ReadNewsFeed and compare the section as JSON text, so
 * member order counts too. The expected results fit a host year of 2024 and treat 3.7 as not
 * newer, so many rows change if either moves. The last test counts key comparisons instead of
 * time, which keeps it independent of the machine's speed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/json_value.h"
#include "host/folders.h"
#include "host/testing/temp_folder.h"
#include "ui/json_store.h"
#include "ui/news_feed.h"

namespace {

// A title can be a release and still give no version: the prefix decides the first, the product
// name, number and years the second. A lone year counts from 2024 up, and a closed range counts
// when its end reaches 2024, so 2023-2025 passes and 2022-2023 does not. Of the ranges without an
// end, 2025- passes and 2024- does not. The number stops at the first character that is neither
// digit nor dot, which turns 3.10.2-beta into 3.10.2.
TEST(NewsFeed, ReadsReleaseTitles) {
    struct Case {
        const char* title;
        bool release;
        const char* version;  // empty: not a release of this product for this host
    };
    const Case cases[] = {
        {"Release: Corvel 3.8 for InDesign 2024", true, "3.8"},
        {"Release: Corvel 3.8 for InDesign 2023", true, ""},
        {"Release: Corvel 3.8 for InDesign 2023-2025", true, "3.8"},
        {"Release: Corvel 3.8 for InDesign 2023-2024.", true, "3.8"},
        {"Release: Corvel 3.8 for InDesign 2022-2023", true, ""},
        {"Release: Corvel 3.8 for InDesign 2024-", true, ""},
        {"Release: Corvel 3.8 for InDesign 2025-", true, "3.8"},
        {"Release: Corvel 3.8 for InDesign 2024 and later", true, "3.8"},
        {"Release: Corvel 3.8 for InDesign 2023 and later", true, ""},
        {"Release: Corvel 3.8 for InDesign 2026, 2027", true, "3.8"},
        {"Release: Corvel 3.8 for InDesign ", true, ""},
        {"Release: Corvel 3.8 for InDesign CC", true, ""},
        {"Release: Corvel 3.8 for InDesign 99999999999999999999999", true, "3.8"},  // saturates
        {"Release: Corvel 3.8 for InDesign 2023-99999999999999999999", true, "3.8"},
        {"Release: Corvel 3.9", true, "3.9"},
        {"Release: Corvel 3.10.2-beta", true, "3.10.2"},
        {"Release: Corvel Pro", true, ""},
        {"Release: New Corvel 3.9", true, ""},
        {"Release: corvel 3.9", true, ""},
        {"Release:Corvel 3.9", false, ""},
        {"Corvel 3.9", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        const NewsTitle title = ReadNewsTitle(c.title);
        EXPECT_EQ(title.release, c.release) << c.title;
        EXPECT_EQ(title.version, c.version) << c.title;
        if (c.release) {
            // The nine characters skipped are "Release: " with its space. The check on c.release
            // is needed because substr(9) throws on the empty title in the last row.
            EXPECT_EQ(title.title, std::string_view(c.title).substr(9)) << c.title;
        }
    }
}

// A version is worth major * 1000000 + minor * 1000 + patch, so 3.7.1 gives 3007001; a fourth part
// is ignored and an empty one counts as 0. A part followed by a dot is held to 999, but the last
// part is not: 3.1000.0 gives 3999000, while 3.1000 gives 4000000, the same as 4. A letter ends
// the reading, so 3.7a.9 equals 3.7.
TEST(NewsFeed, ValuesVersions) {
    struct Case {
        const char* version;
        uint32 value;
    };
    const Case cases[] = {
        {"3.7", 3'007'000},
        {"3.7.0", 3'007'000},
        {"3.7.1", 3'007'001},
        {"3.8", 3'008'000},
        {"4", 4'000'000},
        {"3.7.1.5", 3'007'001},
        {"3.7.1.", 3'007'001},
        {"3.1000", 4'000'000},
        {"3.1000.0", 3'999'000},
        {"1000.0", 999'000'000},
        {"", 0},
        {"3..8", 3'000'008},
        {"3.7a.9", 3'007'000},
        {"5000", 705'032'704},  // 5e9 in 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewsVersionValue(c.version), c.value) << c.version;
}

// The date starts after the comma and space, if there are any, and ends three characters before
// the first colon, the room of a space and a two-digit hour. In "30 Sep 2025 14:05:00" the colon
// is at 14, so 11 characters stay. With fewer than three characters before the colon the date is
// empty, and without a colon the text runs to its end.
TEST(NewsFeed, CutsPublicationDates) {
    struct Case {
        const char* text;
        const char* date;
    };
    const Case cases[] = {
        {"Tue, 30 Sep 2025 14:05:00 +0000", "30 Sep 2025"},
        {"30 Sep 2025 14:05:00 +0000", "30 Sep 2025"},
        {"Tue, 30 Sep 2025", "30 Sep 2025"},
        {"30 Sep 2025", "30 Sep 2025"},
        {"Tue,", ""},
        {"Tue, ", ""},
        {"x, 14:05", ""},
        {"x, 1:05", ""},
        {":00", ""},
        {"abcd:", "a"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutNewsPubDate(c.text), c.date) << c.text;
}

// Entities are decoded inside CDATA as well as outside it, and the tags are converted whether they
// came escaped or plain. Tags without a conversion, such as b, stay as text, and an entity that
// can't be decoded becomes a question mark. The closing sentence that starts with Update is
// dropped together with the space before it; without that space the text stays whole.
TEST(NewsFeed, TurnsDescriptionsIntoSummaries) {
    struct Case {
        const char* description;
        const char* summary;
    };
    const Case cases[] = {
        {"<![CDATA[<strong>New</strong> and <em>fast</em>]]>", "**New** and *fast*"},
        {"&lt;strong&gt;New&lt;/strong&gt; and &lt;em&gt;fast&lt;/em&gt;", "**New** and *fast*"},
        {"&lt;code&gt;Tab&lt;/code&gt; keys", "`Tab` keys"},
        {"&lt;b&gt;Fix&amp;more", "<b>Fix&more"},
        {"&#x41;&#66;", "AB"},
        {"&#0; &nope;", "? ?"},
        {"Fixes. Update now to the newest.", "Fixes."},
        {"<![CDATA[Fixes. Update now]]>", "Fixes."},
        {"Fixes.Update now", "Fixes.Update now"},
        {"<![CDATA[&amp;]]>", "&"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadNewsDescription(c.description), c.summary) << c.description;
}

// A closing tag pairs with the nearest opening tag before it, so in "<em>a<em>b</em>" the first
// tag stays. The word met outside a tag ends the conversion: "them" contains "em", so pairs
// finished before it are converted and the later ones stay as they are. Unfinished tags are left
// alone.
TEST(NewsFeed, ConvertsTagPairs) {
    struct Case {
        const char* text;
        const char* word;
        const char* mark;
        const char* converted;
    };
    const Case cases[] = {
        {"<em>a</em> x <em>b</em>", "em", "*", "*a* x *b*"},
        {"<em>a<em>b</em>", "em", "*", "<em>a*b*"},
        {"<p>Fixes <em>them</em> all</p>", "em", "*", "<p>Fixes <em>them</em> all</p>"},
        {"<em>a</em> them <em>b</em>", "em", "*", "*a* them <em>b</em>"},
        {"<strong>x</strong><strong>y</strong>", "strong", "**", "**x****y**"},
        {"<em>open", "em", "*", "<em>open"},
        {"<em>a</em", "em", "*", "<em>a</em"},
        {"em</em>", "em", "*", "em</em>"},
        {"<em>", "em", "*", "<em>"},
        {"<em", "em", "*", "<em"},
        {"", "em", "*", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ConvertTagPairs(text, c.word, c.mark);
        EXPECT_EQ(text, c.converted) << c.text;
    }
    // Each pair makes the text 13 characters shorter, 8 + 9 for the tags against 2 + 2 for the
    // marks, so a position not adjusted after a replacement would soon show among a thousand
    // pairs.
    std::string many, converted;
    for (int n = 0; n < 1000; ++n) {
        many += "<strong>" + std::to_string(n) + "</strong> ";
        converted += "**" + std::to_string(n) + "** ";
    }
    ConvertTagPairs(many, "strong", "**");
    EXPECT_EQ(many, converted);
}

// A home of the test's own and a store opened on it.
class NewsFeedStoreTest : public ::testing::Test {
protected:
    // The home folder must be set before the store opens, or the store would open on whatever home
    // was set before.
    NewsFeedStoreTest() {
        host::SetHomeFolder(fHome.Root());
        fStore.Open();
    }

    void Read(const std::string& body) {
        ReadNewsFeed(fStore, reinterpret_cast<const uint8*>(body.data()), body.size());
    }
    // EXPECT_TRUE and not ASSERT_TRUE, because a fatal assertion can only be used in a function
    // returning void.
    std::string Section() const {
        std::string text;
        EXPECT_TRUE(fStore.GetHostSection().Serialize(text));
        return text;
    }

    // Declared before the store, so the folder is made first and still exists when fStore is
    // destroyed.
    host::testing::TempFolder fHome;
    ZqNewsStore fStore;
};

// The title comes first because a description ahead of it is not read. Nothing is escaped here, so
// callers pass markup in rest as it should stand in the feed.
std::string Item(const std::string& title, const std::string& rest = {}) {
    return "<item><title>" + title + "</title>" + rest + "</item>";
}

// The channel has a title of its own outside the items, which must not be taken for a release.
std::string Feed(const std::string& items) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>" + items +
           "</channel></rss>";
}

// The second 3.8 replaces the whole first entry, date included, but keeps its place ahead of
// 3.9.1. 3.7 is left out as not newer and Other 4.0 as another product. In 3.9.1 the date follows
// the description, so their order does not matter.
TEST_F(NewsFeedStoreTest, KeepsNewerReleasesInTheFeedsOrder) {
    Read(Feed(Item("Release: Corvel 3.8 for InDesign 2024",
                   "<pubDate>Tue, 30 Sep 2025 14:05:00 "
                   "+0000</pubDate><description>&lt;em&gt;Fast&lt;/em&gt;. Update "
                   "today</description>") +
              Item("Release: Corvel 3.7 for InDesign 2024", "<description>old</description>") +
              Item("Release: Corvel 3.9.1",
                   "<description>newest</description><pubDate>Wed, 1 Oct 2025 "
                   "08:00:00 GMT</pubDate>") +
              Item("Release: Corvel 3.8 for InDesign 2025", "<description>again</description>") +
              Item("Release: Other 4.0", "<description>not ours</description>")));
    EXPECT_TRUE(fStore.IsChanged());
    EXPECT_EQ(
        Section(),
        R"({"versionList":{"3.8":{"title":"Corvel 3.8 for InDesign 2025","pubDate":"","summary":"again"},)"
        R"("3.9.1":{"title":"Corvel 3.9.1","pubDate":"1 Oct 2025","summary":"newest"}}})");
}

// Among many releases, a version the feed names again keeps its place and takes the later item.
TEST_F(NewsFeedStoreTest, KeepsEachVersionOnceAmongMany) {
    std::string items, list;
    for (int n = 0; n < 20; ++n) {
        // 3.8.1 is the beginning of 3.8.10 to 3.8.19, so keys matched by prefix would merge
        // entries and fail the comparison.
        const std::string version = "3.8." + std::to_string(n);
        items += Item("Release: Corvel " + version, "<description>d" + std::to_string(n) + "</description>");
        const std::string summary = n == 2 ? "again" : "d" + std::to_string(n);
        list += (list.empty() ? "\"" : ",\"") + version + R"(":{"title":"Corvel )" + version +
                R"(","pubDate":"","summary":")" + summary + "\"}";
    }
    Read(Feed(items + Item("Release: Corvel 3.8.2", "<description>again</description>")));
    EXPECT_EQ(Section(), R"({"versionList":{)" + list + "}}");
}

// Fields start empty with every item: a release without a description or date shows none of
// the previous release's; a description before the title is not read.
TEST_F(NewsFeedStoreTest, StartsEveryItemEmpty) {
    // The complete item goes first, so a date or summary carried over would show in the bare 3.9
    // after it.
    Read(Feed(Item("Release: Corvel 3.8",
                   "<pubDate>Tue, 30 Sep 2025 14:05:00 +0000</pubDate>"
                   "<description>first</description>") +
              Item("Release: Corvel 3.9") +
              "<item><description>early</description><title>Release: Corvel 4.0</title></item>"));
    EXPECT_EQ(Section(),
              R"({"versionList":{"3.8":{"title":"Corvel 3.8","pubDate":"30 Sep 2025","summary":"first"},)"
              R"("3.9":{"title":"Corvel 3.9","pubDate":"","summary":""},)"
              R"("4.0":{"title":"Corvel 4.0","pubDate":"","summary":""}}})");
}

// What the feed says replaces the stored list, removes it when nothing qualifies, and leaves
// it alone when the body is no feed at all.
TEST_F(NewsFeedStoreTest, SetsRemovesOrLeavesTheVersionList) {
    const std::string kStored = R"({"versionList":{"3.8":{"title":"Corvel 3.8","pubDate":"","summary":""}}})";
    struct Case {
        const char* name;
        std::string body;
        bool changed;
        std::string section;
    };
    // What makes a body a feed here is the XML declaration, even with text before it; without one
    // the stored list stays. The truncated body ends after 60 characters, just behind "News" in
    // the channel's title, so it holds no item and the list is removed.
    const Case cases[] = {
        {"a newer release", Feed(Item("Release: Corvel 4.1")), true,
         R"({"versionList":{"4.1":{"title":"Corvel 4.1","pubDate":"","summary":""}}})"},
        {"no qualifying release",
         Feed(Item("Release: Corvel 3.7.0") + Item("Release: Corvel 3.9 for InDesign 2023")), true, "{}"},
        {"an empty channel", Feed(""), true, "{}"},
        {"empty body", "", false, kStored},
        {"not XML", "{\"json\":true}", false, kStored},
        {"no declaration", "<rss><channel>" + Item("Release: Corvel 4.1") + "</channel></rss>", false,
         kStored},
        {"text before the declaration", "x<?xml version=\"1.0\"?><rss/>", true, "{}"},
        {"items outside a channel", "<?xml version=\"1.0\"?><rss>" + Item("Release: Corvel 4.1") + "</rss>",
         true, "{}"},
        {"a truncated feed", Feed(Item("Release: Corvel 4.1")).substr(0, 60), true, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZqNewsStore store;
        store.Open();
        // The rows expecting no change rely on this seeding not marking the store as changed.
        ASSERT_TRUE(store.EditHostSection().Parse(kStored.data(), kStored.size()));
        ReadNewsFeed(store, reinterpret_cast<const uint8*>(c.body.data()), c.body.size());
        EXPECT_EQ(store.IsChanged(), c.changed);
        std::string section;
        ASSERT_TRUE(store.GetHostSection().Serialize(section));
        EXPECT_EQ(section, c.section);
    }
    // No list and nothing qualifying: nothing changes.
    Read(Feed(Item("Release: Corvel 3.7")));
    // fStore was opened by the fixture and never given the stored list, unlike the stores in the
    // loop.
    EXPECT_FALSE(fStore.IsChanged());
}

// Reading is linear in the releases: a feed of four times the releases, and a store of four
// times the versions read at start, compare no more member keys per release, so that no release
// searches the ones read before it (each did once, and a feed within its size took half a
// minute).
TEST_F(NewsFeedStoreTest, EachReleaseCostsTheSameHoweverManyThereAre) {
    const auto feed = [](int count) {
        std::string items;
        for (int n = 0; n < count; ++n)
            items += Item("Release: Corvel 9." + std::to_string(n), "<description>d</description>");
        return Feed(items);
    };
    // Index 0 holds the figure for 100 releases and index 1 the one for 400, chosen by count ==
    // 400.
    double feedKeys[2] = {0, 0}, storeKeys[2] = {0, 0};
    for (const int count : {100, 400}) {
        const std::string body = feed(count);
        {
            ZqNewsStore store;
            store.Open();
            // Taken after Open, so that reading the 100 versions left by the first round is not
            // charged to the feed of 400.
            const uint64 before = ZqJsonValue::KeysCompared();
            ReadNewsFeed(store, reinterpret_cast<const uint8*>(body.data()), body.size());
            feedKeys[count == 400] = static_cast<double>(ZqJsonValue::KeysCompared() - before) / count;
            // With fewer versions kept, the figure per release would mean nothing.
            ASSERT_EQ(store.GetVersionList().Size(), static_cast<std::size_t>(count));
            store.Close();
        }
        // The store as the next start reads it.
        const uint64 before = ZqJsonValue::KeysCompared();
        // Here the count was taken before the store is opened, so reading the saved list is part
        // of the cost, as are the two queries below.
        ZqNewsStore store;
        store.Open();
        // The latest key is the first one in the feed's order, not the highest number, which would
        // be 9.99 or 9.399.
        EXPECT_EQ(store.GetLatestVersionKey(), "9.0");
        EXPECT_TRUE(ZqNewsStore::HasUnseenNews());
        storeKeys[count == 400] = static_cast<double>(ZqJsonValue::KeysCompared() - before) / count;
    }
    // Linear reading gives a ratio near 1, while searching all earlier releases for each new one
    // would give about 4; 1.5 leaves room for small variations between the two sizes.
    EXPECT_LE(feedKeys[1], feedKeys[0] * 1.5)
        << feedKeys[0] << " keys a release at 100, " << feedKeys[1] << " at 400";
    EXPECT_LE(storeKeys[1], storeKeys[0] * 1.5)
        << storeKeys[0] << " keys a version at 100, " << storeKeys[1] << " at 400";
}

}  // namespace
