// Opens the news store on a file of arbitrary bytes, asks every query and the start-up decision,
// and closes it after a change: the file written back must load again and answer the change.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/folders.h"
#include "ui/json_store.h"
#include "ui/web_portal.h"

namespace {

// A home folder of the fuzzer's own, made once.
const std::string& NewsFile() {
    static const std::string path = [] {
        char home[] = "/tmp/news_store_fuzzer.XXXXXX";
        if (!::mkdtemp(home))
            std::abort();
        host::SetHomeFolder(home);
        IDFile file;
        if (!ZqJsonStore::BuildPath(file, ZqNewsStore::kFileName, "Corvel") || !file.MakeFile(true))
            std::abort();
        return std::string(home) + "/.local/share/Zq Software/Corvel/news.json";
    }();
    return path;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFile(NewsFile(), data, size);
    ZqNewsStore store;
    store.Open();
    store.GetLastTime();
    store.GetLastVersion();
    store.GetLastShownVersion();
    const std::string latest = store.GetLatestVersionKey();
    // The start-up decision: a check due at once, or one to seven days after lastTime.
    const uint64 next = NextNewsCheckTicks(store);
    const uint64 lastTime = store.GetLastTime();
    if (next != 0 && lastTime < ~uint64{0} - 8 * 864'000'000'000 &&
        (next <= lastTime || next - lastTime > 8 * 864'000'000'000))
        std::abort();
    ZqNewsStore::HasUnseenNews();
    store.SetLastShownVersion(latest);
    store.Close();
    if (store.IsChanged())
        std::abort();

    ZqNewsStore again;
    again.Open();
    if (!again.IsLoaded() || again.GetLastShownVersion() != latest || again.GetLatestVersionKey() != latest)
        std::abort();
    again.Close();
    return 0;
}
