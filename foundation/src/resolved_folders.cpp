/*
 * Resolves file URIs and says whether each names a file, a folder, something else or nothing,
 * keeping folders already walked so that later URIs in them need only a leaf lookup. Resolve
 * splits the path at its last slash, gets the folder through FindFolder and looks the leaf up
 * there; where that shortcut does not apply, it takes the full walk of ResolveFileURI and
 * ClassifyFileURI. ResolveKnown adds a cache of whole URIs in front of Resolve. SetURIFromPath
 * separately keeps the path of the last base it was given.
 */
#include "foundation/resolved_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "foundation/file_uri.h"

namespace {

using Units = std::u16string_view;

// The reference bytes and the leaf must match exactly, case included. Two spellings of one file
// therefore count as different, which only costs the caller a fresh derivation of the base path.
bool SameSpec(const ZqFileSpec& a, const ZqFileSpec& b) {
    return std::memcmp(a.GetFolderRef().hidden, b.GetFolderRef().hidden, sizeof(FSRef::hidden)) == 0 &&
           Units(a.GetLeaf(), a.GetLeafLength()) == Units(b.GetLeaf(), b.GetLeafLength());
}

// A leaf the folder's walk would take as a plain name: not empty, not "." or "..", short enough.
bool IsPlainLeaf(Units leaf) {
    return !leaf.empty() && leaf != u"." && leaf != u".." &&
           leaf.size() <= static_cast<std::size_t>(ZqFileSpec::kMaxNameLength) &&
           leaf.find(u'\0') == Units::npos;
}

ZqResolvedItem ItemOfMode(uint16 mode) {
    if (S_ISREG(mode))
        return ZqResolvedItem::kFile;
    return S_ISDIR(mode) ? ZqResolvedItem::kFolder : ZqResolvedItem::kOther;
}

}  // namespace

// Asks the file system afresh and uses no cache. An empty path, a path that gives no reference and
// a failed catalog lookup all read as kMissing.
ZqResolvedItem ClassifyFileURI(const URI& uri) {
    if (!IsFileURI(uri))
        return ZqResolvedItem::kMissing;
    adobe::afl::AString path;
    GetURIFilePath(path, uri, false);
    const std::string real = WideString(path.View()).GetUTF8String();
    FSRef ref{};
    Boolean isFolder = false;
    if (real.empty() || FSPathMakeRef(reinterpret_cast<const UInt8*>(real.c_str()), &ref, &isFolder) != noErr)
        return ZqResolvedItem::kMissing;
    if (isFolder)
        return ZqResolvedItem::kFolder;
    FSCatalogInfo info{};
    if (FSGetCatalogInfo(&ref, kFSCatInfoPermissions, &info, nullptr, nullptr, nullptr) != noErr)
        return ZqResolvedItem::kMissing;
    return ItemOfMode(info.permissions.mode);
}

void ZqResolvedFolders::SetURIFromPath(URI& uri, const UTF16TextChar* text, int32 length,
                                       const ZqFile* base) {
    if (!base) {
        ::SetURIFromPath(uri, text, length, false, nullptr);
        return;
    }
    // The path is derived again only when the base changes. A base without a path is remembered as
    // well, through fBaseHasPath, so the failing derivation is not repeated for each URI.
    if (!fBaseKnown || !SameSpec(fBase, base->GetSpec())) {
        fBase = base->GetSpec();
        fBasePath.clear();
        fBaseHasPath = GetBaseFolderPath(*base, fBasePath);
        fBaseKnown = true;
    }
    SetURIFromPathInFolder(uri, text, length, false, fBaseHasPath ? &fBasePath : nullptr);
}

// The key is the folder path without its closing slash, so "/a.txt" asks for the empty text, which
// is walked as the root. The answer points into fFolders and must not be used once its entry is
// erased.
const ZqResolvedFolders::Folder* ZqResolvedFolders::FindFolder(const std::u16string& text) {
    if (const auto found = fFolders.find(text); found != fFolders.end())
        return &found->second;
    // The walk a whole path takes, up to the folder; a folder that cannot be walked now is not
    // kept, so that it is walked again when it is named again.
    const std::u16string walked = text.empty() ? std::u16string(u"/") : text;
    ZqFileSpec spec;
    bool isFolder = false;
    Folder folder;
    if (spec.SetFromPath(walked.data(), static_cast<int32>(walked.size()), nullptr, true) != noErr ||
        spec.ResolveAlias(&isFolder, nullptr) != noErr || !isFolder || spec.GetFSRef(folder.ref) != noErr ||
        !spec.GetPath(folder.path, true))
        return nullptr;
    return &fFolders.emplace(text, std::move(folder)).first->second;
}

// For "/a/b.txt" the folder key is "/a" and the leaf is "b.txt". On success the URI is rewritten
// to the folder's resolved path plus the leaf.
ZqResolvedItem ZqResolvedFolders::Resolve(URI& uri) {
    if (!IsFileURI(uri))
        return ZqResolvedItem::kMissing;
    // Kept in a local because `path` and `leaf` are views into it and are still needed after the
    // lookup.
    const WideString component = uri.GetComponent(URI::kPath);
    const Units path = component.View();
    const std::size_t slash = path.rfind(u'/');
    // A path without a slash, or one that ends in a slash, gives an empty leaf, which IsPlainLeaf
    // refuses, so it takes the full walk.
    const Units leaf = slash == Units::npos ? Units() : path.substr(slash + 1);
    const Folder* folder = !path.empty() && path[0] == u'/' && IsPlainLeaf(leaf)
                               ? FindFolder(std::u16string(path.substr(0, slash)))
                               : nullptr;
    if (folder) {
        // The name as the file system holds it: a POSIX name's ':' is '/' there.
        std::u16string name(leaf);
        std::replace(name.begin(), name.end(), u':', u'/');
        FSRef item{};
        const OSErr error =
            FSMakeFSRefUnicode(&folder->ref, name.size(), name.data(), kTextEncodingUnknown, &item);
        FSCatalogInfo info{};
        if (error == noErr &&
            FSGetCatalogInfo(&item, kFSCatInfoPermissions, &info, nullptr, nullptr, nullptr) != noErr)
            info.permissions.mode = S_IFLNK;  // gone meanwhile: the full walk says what it is
        // An alias leaf leads elsewhere, and a missing folder was removed or replaced since it
        // was walked: both take the full walk.
        if (error == fnfErr || (error == noErr && !S_ISLNK(info.permissions.mode))) {
            // The URI is rewritten even when the leaf is missing, since its folder is known. The
            // POSIX `leaf` is appended here, not `name`, whose colons have been exchanged for
            // slashes.
            U16String resolved = folder->path;
            if (resolved.empty() || resolved.back() != u'/')
                resolved += u'/';
            resolved.append(leaf);
            SetFileURIPath(uri, adobe::afl::AString(std::u16string_view(resolved)));
            return error == fnfErr ? ZqResolvedItem::kMissing : ItemOfMode(info.permissions.mode);
        }
        // An error other than fnfErr puts the kept folder in doubt, so it is forgotten and walked
        // again next time. A symbolic link leaf arrives here with noErr and leaves the entry in
        // place.
        if (error != noErr)
            fFolders.erase(std::u16string(path.substr(0, slash)));
    }
    // This rewrites the URI first, so the classification below is of the resolved path.
    ResolveFileURI(uri);
    return ClassifyFileURI(uri);
}

// Only files are remembered: once a URI has resolved to a file, it is answered from the map
// without asking the disk again. Folders and missing items go through Resolve each time.
ZqResolvedItem ZqResolvedFolders::ResolveKnown(URI& uri) {
    // Copied before Resolve rewrites the URI, so that the key is the URI as named and the value
    // its resolved form.
    std::string named = uri.GetURI();
    if (const auto found = fKnownFiles.find(named); found != fKnownFiles.end()) {
        uri = found->second;
        return ZqResolvedItem::kFile;
    }
    const ZqResolvedItem item = Resolve(uri);
    if (item == ZqResolvedItem::kFile)
        fKnownFiles.emplace(std::move(named), uri);
    return item;
}
