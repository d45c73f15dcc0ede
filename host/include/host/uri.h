#pragma once
// The host's URI: scheme, authority, path and query (and a fragment, kept only so that the
// whole text survives), each held in its escaped form. Texts come in and go out as UTF-16;
// the escaping is written down in host/src/files/README.md.

#include <optional>
#include <string>

#include "host/files.h"
#include "host/pm_string.h"

class URI {
public:
    enum Component : int32 { kScheme = 0, kAuthority = 1, kPath = 2, kQuery = 3 };

    URI() = default;
    explicit URI(const WideString& text) { SetURIW(text); }

    void Clear();
    // Takes a whole URI text apart. Characters that may not stand in a URI are escaped
    // (their UTF-8 bytes as %XX); escapes already in the text are kept.
    void SetURIW(const WideString& text);
    void SetURI(const std::string& text);
    // The whole text, escaped.
    WideString GetURIW() const;
    std::string GetURI() const;

    // Sets one component from plain text: everything that may not stand in it, '%' and '+'
    // included, is escaped.
    void SetComponent(Component which, const WideString& text);
    // One component with its escapes decoded (runs of escapes that form UTF-8 as UTF-8,
    // other escaped bytes as Latin-1); empty when the component is missing.
    WideString GetComponent(Component which) const;
    bool16 HasComponent(Component which) const;

    // Whether the URI is well formed, judged from its text alone (nothing is fetched): it has
    // a scheme; an authority names a host (an empty one only for file URIs), a port of
    // digits; http, https, ftp and ftps URIs have one; a URI without an authority has a path;
    // '[' and ']' stand only around a host's address.
    bool16 VerifyURI() const;

    friend bool operator==(const URI& a, const URI& b) { return a.GetURI() == b.GetURI(); }

private:
    std::optional<std::string> fParts[4];
    std::optional<std::string> fFragment;
};

// The URI utilities (90628): files and file URIs both ways.
class IURIUtils {
public:
    enum { kDefaultIID = 90628 };
    virtual ~IURIUtils() = default;
    // Method 3: the file URI of a file (file:// and the escaped path; a '/' ends the path of
    // an existing folder). False for an unset file.
    virtual bool16 IDFileToURI(const IDFile& file, URI& uri) const = 0;
    // Method 4: the file that a file URI names (an empty or "localhost" authority). False
    // for any other URI.
    virtual bool16 URIToIDFile(const URI& uri, IDFile& file) const = 0;
};

namespace URICommonUtils {

// A URI text for display: its escapes decoded, runs of escaped bytes that form UTF-8 as UTF-8
// and any other escaped byte as Latin-1.
WideString URIEncodingToWideString(const std::string& uriText);

}  // namespace URICommonUtils

namespace host {

// The process's URI utilities (they hold no state).
const IURIUtils* QueryURIUtils();

}  // namespace host
