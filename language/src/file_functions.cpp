// Files the functions name: found by path or URL, and read into a value.

#include <sodium.h>

#include <string>

#include "builtin_functions.h"
#include "docmodel/document.h"
#include "foundation/file_stream_agent.h"
#include "foundation/file_uri.h"
#include "foundation/memory_block.h"
#include "foundation/path_text.h"
#include "foundation/resolved_folders.h"
#include "foundation/text_stream.h"
#include "foundation/unicode_codec.h"
#include "language/interpreter.h"
#include "language/name_table.h"
#include "language_run_state.h"

namespace {

constexpr OSErr kNoMemory = -108;
constexpr OSErr kReadFailed = -36;

// The URI of the text (a path of any style or URL text), its aliases resolved: whether it names
// something that exists. A run finds its files through its resolved folders.
bool Exists(URI& uri, const U16String& text, bool download) {
    LanguageRunState& state = CurrentRun();
    const int32 length = static_cast<int32>(text.size());
    if (state.run.folders) {
        state.run.folders->SetURIFromPath(uri, text.data(), length, &state.run.baseFile);
        if (IsFileURI(uri))
            return state.run.folders->Resolve(uri) == ZqResolvedItem::kFile;
    } else {
        SetURIFromPath(uri, text.data(), length, false, &state.run.baseFile);
        ResolveFileURI(uri);
    }
    return execurlexists(uri, download);
}

}  // namespace

bool execurlexists(const URI& uri, bool download) {
    LanguageRunState& state = CurrentRun();
    if (!uri.HasComponent(URI::kScheme))
        return false;
    // Only a regular file is read: a device, a pipe or a socket that field data names could
    // block the import or never end.
    if (IsFileURI(uri))
        return ClassifyFileURI(uri) == ZqResolvedItem::kFile;
    if (download)
        return state.run.document &&
               state.run.document->DownloadURI(uri, state.run.downloadsFolder, state.run.downloadsLimit);
    return uri.VerifyURI() != 0;
}

bool resolvefile(URI& uri, std::u16string_view name, bool download) {
    U16String path(name.data(), name.size());
    ConvertWindowsPath(path);
    if (!IsRelativePath(path.data(), static_cast<int32>(path.size())))
        return Exists(uri, path, download);
    // Each picture folder in turn; the first entry, empty, stands for the base file's folder.
    const U16String& folders = CurrentRun().interpreter.pictureFolders;
    std::size_t start = 0;
    do {
        std::size_t comma = folders.find(u',', start);
        if (comma == U16String::npos)
            comma = folders.size();
        U16String joined;
        JoinPaths(joined, folders.data() + start, static_cast<int32>(comma - start), path.data(),
                  static_cast<int32>(path.size()));
        if (Exists(uri, joined, download))
            return true;
        start = comma + 1;
    } while (start < folders.size());
    return false;
}

int32 readfilecontents(Symbol* symbol, const ZqFile& file, ZqTextEncoding encoding) {
    ZqFileStreamAgent agent(encoding);
    if (const OSErr error = agent.Open(file, ZqFileAgentBase::kRead, 0); error != noErr)
        return error;
    const int64 size = agent.GetLength();
    if (encoding != kZqEncodingUnspecified8Bit) {
        if (!namegrowvalue(symbol, size))
            return kNoMemory;
        ZqTextStream text(&agent, encoding, ZqStream::kFoldLineEnds);
        int64 length = 0;
        for (int32 c = text.GetChar(); c >= 0; c = text.GetChar()) {
            const auto codePoint = static_cast<UTF32TextChar>(c);
            if (!execischaracter(codePoint))
                continue;
            const int32 units = codePoint > 0xFFFF ? 2 : 1;
            if (length + units > symbol->valueCapacity)
                break;
            length += EncodeUTF16(symbol->value + length, units, codePoint);
        }
        symbol->valueLength = length;
        // The end of input leaves the stream failed too; anything else failed the read.
        const int16 state = text.GetState();
        const bool failed =
            (state & ZqStream::kBad) || ((state & ZqStream::kFailed) && !(state & ZqStream::kEnd));
        return failed ? kReadFailed : noErr;
    }
    const std::size_t encoded =
        sodium_base64_encoded_len(static_cast<std::size_t>(size), sodium_base64_VARIANT_ORIGINAL) - 1;
    if (static_cast<int64>(encoded) > kLargestValue || !namegrowvalue(symbol, static_cast<int64>(encoded)))
        return kNoMemory;
    ZqMemoryBlock* bytes = NewMemoryBlock(static_cast<uint64>(size), nullptr);
    if (!bytes)
        return kNoMemory;
    OSErr result = noErr;
    if (agent.Read(bytes->Bytes(), static_cast<int32>(size)) != size) {
        result = kReadFailed;
    } else {
        std::string base64(encoded + 1, '\0');
        sodium_bin2base64(base64.data(), base64.size(), bytes->Bytes(), static_cast<std::size_t>(size),
                          sodium_base64_VARIANT_ORIGINAL);
        for (std::size_t n = 0; n < encoded; ++n)
            symbol->value[n] = static_cast<unsigned char>(base64[n]);
        symbol->valueLength = static_cast<int64>(encoded);
    }
    FreeMemoryBlock(bytes);
    return result;
}
