// Feeds URL texts to the naming of downloads: the target path in a downloads folder and the
// file-name sanitiser. The first byte chooses the folder depth (its low two bits: 0, 1, 2 or all
// levels) and whether the query is ignored (bit 2); the rest is the URL as UTF-8. Nothing is
// created on disk. A target outside the folder, or a name the host could not hold, aborts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "docmodel/downloads.h"
#include "foundation/uri_parts.h"
#include "foundation/zq_file.h"

namespace {

std::size_t UTF8Bytes(std::u16string_view units) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            bytes += 4;
            ++i;
        } else {
            bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        }
    }
    return bytes;
}

void CheckSafeName(std::u16string_view name) {
    if (UTF8Bytes(name) > 255)
        std::abort();
    for (const char16_t unit : name) {
        if (unit < 0x20 || std::u16string_view(u"\"*/:<>?\\|").find(unit) != std::u16string_view::npos)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4097)
        return 0;
    static const int32 kDepths[] = {0, 1, 2, 32767};
    const int32 depth = kDepths[data[0] & 3];
    const bool ignoreQuery = (data[0] & 4) != 0;
    URI uri;
    uri.SetURI(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    ZqFile folder;
    static const std::u16string kFolder = u"/";
    folder.SetFromAFile(IDFile(adobe::afl::APath(adobe::afl::AString(kFolder))));
    IDFile target;
    if (MakeDownloadTargetPath(target, uri, ignoreQuery, &folder, depth) == 0) {
        const std::u16string_view path = target.GetPath().GetText().View();
        if (path.size() < 2 || path[0] != u'/')
            std::abort();
        // Below the folder, each name stands as it was appended: none empty, "." or "..".
        std::size_t start = 1;
        int32 names = 0;
        while (start <= path.size()) {
            std::size_t end = path.find(u'/', start);
            if (end == std::u16string_view::npos)
                end = path.size();
            const std::u16string_view name = path.substr(start, end - start);
            if (name.empty() || name == u"." || name == u"..")
                std::abort();
            CheckSafeName(name);
            ++names;
            start = end + 1;
        }
        // The host folder, at most depth - 1 path folders, and the file.
        if (names > (depth == 0 ? 1 : depth + 1))
            std::abort();
    }

    std::vector<adobe::afl::AString> segments;
    GetURIPathSegments(segments, uri);
    for (adobe::afl::AString& segment : segments) {
        uint8 changed = 0;
        SanitizeFileName(segment, &changed);
        CheckSafeName(segment.View());
    }
    return 0;
}
