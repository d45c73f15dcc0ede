// Reads arbitrary bytes as the news feed into a news store that holds a release list, and
// checks that whatever is stored is a list of releases newer than this one, each with its three
// string fields.

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/json_value.h"
#include "ui/json_store.h"
#include "ui/news_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy, so reads past the end of what was handed over are caught.
    const std::vector<uint8> body(data, data + size);
    ZqNewsStore store;  // never opened: nothing is read or written
    const std::string stored = R"({"versionList":{"3.8":{"title":"Corvel 3.8","pubDate":"","summary":""}}})";
    if (!store.EditHostSection().Parse(stored.data(), stored.size()))
        std::abort();
    ReadNewsFeed(store, body.empty() ? nullptr : body.data(), body.size());
    const ZqJsonValue& list = store.GetVersionList();
    if (const ZqJsonValue::Members* releases = list.GetMembers()) {
        for (const ZqJsonMember& release : *releases) {
            if (NewsVersionValue(release.key.AsString()) <= 3'007'000)
                std::abort();
            for (const char* field : {"title", "pubDate", "summary"})
                if (release.value.GetMember(field).Type() != ZqJsonType::kString)
                    std::abort();
        }
    } else if (list.Type() != ZqJsonType::kNull) {
        std::abort();
    }
    std::string text;
    if (!store.Root().Serialize(text))
        std::abort();
    return 0;
}
