#pragma once
// Taking URIs apart for the download cache.

#include <string>
#include <vector>

#include "host/files.h"
#include "host/uri.h"

// The path component is not empty and ends with '/'.
bool URIEndsWithSlash(const URI& uri);
// A file URI as it is; any other URI as the local file URI "file:/" + host + path (one
// trailing '/' dropped) that stands for it in the cache.
void MakeLocalFileURI(URI& local, const URI& uri);
// The authority without user information (up to its last '@') and without a port; a
// bracketed IPv6 host stays whole.
void GetURIHost(adobe::afl::AString& host, const URI& uri);
void GetURIQuery(adobe::afl::AString& query, const URI& uri);
// The path cut at each '/': one leading '/' per segment is skipped, empty segments stay.
void GetURIPathSegments(std::vector<adobe::afl::AString>& segments, const URI& uri);
// The URI text with each "%2B" turned back into '+'.
void GetURIString(std::string& text, const URI& uri);
