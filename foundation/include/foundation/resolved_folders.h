#pragma once
// The folders of the files one import names, each resolved once. An import that places a
// picture per record names the same few folders again and again; walking every folder of each
// path (and asking each whether it is an alias) costs a dozen file-system calls a folder. A
// ZqResolvedFolders walks a folder the first time a path names it, aliases resolved, and keeps
// it; a later path in that folder costs only a look at its leaf, so a file that appears, goes
// away or is replaced during the import is seen at once. Folders are kept as they were found
// for the object's life: one import. Files that an import only reads, such as pictures named
// again and again, can be looked up through ResolveKnown: each file is looked at once.

#include <string>
#include <unordered_map>

#include "foundation/u16_string.h"
#include "foundation/zq_file.h"
#include "host/file_manager.h"
#include "host/uri.h"

// What a resolved file URI names.
enum class ZqResolvedItem {
    kMissing,  // nothing, or the URI is no file URI
    kFile,     // a regular file
    kFolder,
    kOther,  // a device, a pipe or a socket
};

class ZqResolvedFolders {
public:
    // As SetURIFromPath (foundation/file_uri.h) without a trailing slash, the base's folder
    // found once for as long as the base stays the same file.
    void SetURIFromPath(URI& uri, const UTF16TextChar* text, int32 length, const ZqFile* base);
    // As ResolveFileURI, then what the URI names. The leaf is looked at every time; its folder
    // is walked once. A leaf that is itself an alias is resolved in full each time.
    ZqResolvedItem Resolve(URI& uri);
    // As Resolve, except that a URI Resolve once found a regular file for answers the same
    // again, without asking the file system: for the files an import reads but never writes.
    // What was missing, or not a file, is looked at again each time.
    ZqResolvedItem ResolveKnown(URI& uri);

private:
    struct Folder {
        FSRef ref{};
        U16String path;  // POSIX, aliases resolved
    };
    const Folder* FindFolder(const std::u16string& text);

    std::unordered_map<std::u16string, Folder> fFolders;  // by the folder's text as named
    std::unordered_map<std::string, URI> fKnownFiles;     // resolved files, by the URI as named
    ZqFileSpec fBase;
    bool fBaseKnown = false;
    bool fBaseHasPath = false;
    U16String fBasePath;
};

// What the file of a resolved file URI is, asked of the file system as it stands.
ZqResolvedItem ClassifyFileURI(const URI& uri);
