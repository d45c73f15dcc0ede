#pragma once
// Between paths, files and file URIs of the host's URI class. Functions that convert to
// files answer File Manager numbers (-54 for a URI that is not a file URI); the others answer
// false or leave their output empty.

#include "foundation/u16_string.h"
#include "foundation/zq_file.h"
#include "host/files.h"
#include "host/uri.h"

// The scheme is exactly "file".
bool IsFileURI(const URI& uri);
// Clears the URI and makes it scheme "file", an empty authority and the path.
void SetFileURIPath(URI& uri, const adobe::afl::AString& path);

// Sets the URI from URL text as it stands, or from a path of any style as a file URI
// (relative paths against the base's folder, "~/" against the home folder, colon paths
// through /Volumes). Trailing white space is ignored; an all-white text clears the URI, and
// so does "~/..." when the home folder's path does not fit. With `trailingSlash` a colon
// path's result ends in '/'.
void SetURIFromPath(URI& uri, const UTF16TextChar* text, int32 length, bool trailingSlash,
                    const ZqFile* base);
// As SetURIFromPath, relative texts against a folder given by its POSIX path (null: no base).
void SetURIFromPathInFolder(URI& uri, const UTF16TextChar* text, int32 length, bool trailingSlash,
                            const U16String* baseFolder);
// The POSIX path of the folder that relative texts start from: the base itself when it is a
// folder, else the folder holding it; false when it cannot be made.
bool GetBaseFolderPath(const ZqFile& base, U16String& path);

// For a file URI: resolves the aliases in its path and writes the resolved path back.
void ResolveFileURI(URI& uri);

// The whole URI text with its escapes decoded; empty when the URI has no scheme.
void GetURIText(const URI& uri, U16String& text);
// The path component; in colon style as a colon path led by the volume's name.
void GetURIFilePath(adobe::afl::AString& path, const URI& uri, bool colonStyle);
// A file URI's path (GetURIFilePath), any other URI's text; answers whether it was a file URI.
bool GetURIPath(const URI& uri, U16String& path, bool colonStyle);
// Clears the file; -54 for a URI that is not a file URI, else the result of setting the file
// from the URI's path.
OSErr GetFileFromURI(const URI& uri, ZqFile& file);

// Whether the file of a file URI exists; *isFolder (when given) whether it is a folder.
bool URIFileExists(const URI& uri, bool* isFolder);
bool SetURIFromIDFile(URI& uri, const IDFile& file);
bool GetIDFileFromURI(const URI& uri, IDFile& file);
