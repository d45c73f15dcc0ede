// Feeds path and URI texts to every converter between them. The first byte chooses the
// options (trailing slash, colon style, forced POSIX style); the rest is UTF-16 in the
// machine's order. Lookups touch the real file system only to read it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/file_identity.h"
#include "foundation/file_uri.h"
#include "foundation/path_text.h"
#include "foundation/uri_parts.h"
#include "foundation/url_text.h"
#include "foundation/zq_file.h"

namespace {

// Nothing here checks a result, so only a crash, a hang or a sanitizer report fails the input.
// GetURIText must come first, because GetURIPath takes the text it filled.
void TakeURIApart(URI& uri, bool colonStyle) {
    U16String text;
    GetURIText(uri, text);
    GetURIPath(uri, text, colonStyle);
    adobe::afl::AString part;
    GetURIFilePath(part, uri, colonStyle);
    GetURIHost(part, uri);
    GetURIQuery(part, uri);
    std::vector<adobe::afl::AString> segments;
    GetURIPathSegments(segments, uri);
    std::string whole;
    GetURIString(whole, uri);
    URIEndsWithSlash(uri);
    URI local;
    MakeLocalFileURI(local, uri);
    ZqFile file;
    GetFileFromURI(uri, file);
    URIFileExists(uri, nullptr);
    ResolveFileURI(uri);
    // The URI's own wide text goes through the constructor as well, a second way in beside
    // SetURIW.
    URI reparsed(uri.GetURIW());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // At least the options byte is needed; the upper limit leaves 4096 bytes of text, or 2048
    // units.
    if (size < 1 || size > 4097)
        return 0;
    const uint8_t options = data[0];
    const bool trailingSlash = options & 1;
    const bool colonStyle = options & 2;
    const bool posixOnly = options & 4;
    // An odd last byte is dropped: 6 bytes of input give 5 / 2 = 2 units. The bytes are copied
    // because data + 1 may not be aligned for char16_t.
    std::u16string text((size - 1) / 2, u'\0');
    std::memcpy(text.data(), data + 1, text.size() * sizeof(char16_t));
    const UTF16TextChar* units = text.data();
    const int32 length = static_cast<int32>(text.size());

    bool hasColon = false;
    IsPOSIXStylePath(units, length, &hasColon);
    IsRelativePath(units, length);
    IsURLText(units, length);
    GetFileTypeOfPath(units, length);
    U16String joined;
    // Split in the middle, so 5 units join as 2 and 3, and a single unit joins an empty first
    // half.
    JoinPaths(joined, units, length / 2, units + length / 2, length - length / 2);
    U16String windows(text.begin(), text.end());
    ConvertWindowsPath(windows);
    adobe::afl::AString decoded;
    DecodePercentEscapes(decoded, units, length);

    ZqFile base;
    base.SetPath(u"/tmp", 4);
    ZqFileSpec spec;
    // A spec left set despite an error is queried too.
    if (spec.SetFromPath(units, length, &base.GetSpec(), posixOnly) == noErr || spec.IsSet()) {
        U16String path;
        spec.GetPath(path, true);
        spec.GetName(path);
        spec.Exists();
    }
    spec.AppendPath(units, length, !colonStyle);
    // The file is both the target and its own base, so SetURIFromPath below may no longer start
    // from /tmp.
    base.SetRelativePath(windows, base);

    URI uri;
    SetURIFromPath(uri, units, length, trailingSlash, &base);
    TakeURIApart(uri, colonStyle);
    // The same object is reused, now with the raw text as a URI instead of a path.
    uri.SetURIW(WideString(std::u16string_view(text)));
    TakeURIApart(uri, colonStyle);
    return 0;
}
