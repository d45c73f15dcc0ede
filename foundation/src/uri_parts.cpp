/*
 * Takes URIs apart into host, query and path segments, and rebuilds a URI with another scheme as a
 * file URI. The functions work on components read from the URI, except GetURIString, which works
 * on its escaped text.
 */
#include "foundation/uri_parts.h"

#include <string_view>

#include "foundation/file_uri.h"

bool URIEndsWithSlash(const URI& uri) {
    const WideString path = uri.GetComponent(URI::kPath);
    return !path.empty() && path[path.Length() - 1] == u'/';
}

void MakeLocalFileURI(URI& local, const URI& uri) {
    if (IsFileURI(uri)) {
        local = uri;
        return;
    }
    // The host becomes the first folder of the path: host "server" with path "/a/b/" gives
    // "/server/a/b". The path is complete before local is cleared, so local and uri may be the
    // same object.
    adobe::afl::AString host;
    GetURIHost(host, uri);
    std::u16string path = u"/";
    path += host.View();
    path += uri.GetComponent(URI::kPath).View();
    if (path.size() > 1 && path.back() == u'/')
        path.pop_back();
    // Built from components, so that decoded characters such as '?' stay in the path.
    local.Clear();
    local.SetComponent(URI::kScheme, WideString(u"file"));
    local.SetComponent(URI::kPath, WideString(path));
}

void GetURIHost(adobe::afl::AString& host, const URI& uri) {
    std::u16string authority(uri.GetComponent(URI::kAuthority).View());
    if (const std::size_t at = authority.rfind(u'@'); at != std::u16string::npos)
        authority.erase(0, at + 1);
    // A bracketed host keeps its brackets and loses what follows them. Otherwise the last colon
    // starts a port unless a dot comes after it: "me@host:80" gives "host", but "a:b.c" stays
    // whole.
    if (authority.starts_with(u'[')) {
        if (const std::size_t close = authority.find(u']'); close != std::u16string::npos)
            authority.erase(close + 1);
    } else if (const std::size_t colon = authority.rfind(u':');
               colon != std::u16string::npos && authority.find(u'.', colon) == std::u16string::npos) {
        authority.erase(colon);
    }
    host = adobe::afl::AString(authority);
}

void GetURIQuery(adobe::afl::AString& query, const URI& uri) {
    query = adobe::afl::AString(uri.GetComponent(URI::kQuery).View());
}

// Empty segments are kept: "/a/b/" gives "a", "b" and "", and "/" gives a single empty one. An
// empty path gives none.
void GetURIPathSegments(std::vector<adobe::afl::AString>& segments, const URI& uri) {
    segments.clear();
    const WideString component = uri.GetComponent(URI::kPath);
    const std::u16string_view path = component.View();
    std::size_t position = 0;
    while (position < path.size()) {
        if (path[position] == u'/')
            ++position;
        std::size_t end = path.find(u'/', position);
        if (end == std::u16string_view::npos)
            end = path.size();
        segments.emplace_back(path.substr(position, end - position));
        position = end;
    }
}

void GetURIString(std::string& text, const URI& uri) {
    const std::string escaped = uri.GetURI();
    text.clear();
    text.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // Only the uppercase form matches, so "a%2Bb" becomes "a+b" while "%2b" and other escapes
        // stay.
        if (escaped.compare(i, 3, "%2B") == 0) {
            text += '+';
            i += 2;
            continue;
        }
        text += escaped[i];
    }
}
