#pragma once
// libcurl, opened on the first transfer rather than with the plug-in. Most sessions download
// nothing, and libcurl with the libraries it brings (TLS, Kerberos, LDAP, SSH, ...) was most of
// the dynamic linking that loading a plug-in cost. Callers reach libcurl's functions through the
// table below; <curl/curl.h> still gives its types and constants.

#include <curl/curl.h>

#include <string>

// The libcurl functions Corvel calls, as the library opened at run time has them.
struct ZqCURLLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_url) url;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_get) url_get;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_free) free;
    decltype(&curl_strnequal) strnequal;
};

// libcurl's functions: the first call, from any thread, opens the library and resolves every
// function; later calls answer the same table. Null when the library cannot be opened or lacks
// one of the functions, with the reason in `error` when given; the next call tries again.
const ZqCURLLibrary* LoadCURL(std::string* error = nullptr);

// The functions of the libcurl last loaded, for code that holds a libcurl handle (which only a
// loaded libcurl makes) or a URL handle.
const ZqCURLLibrary& LoadedCURL();

// libcurl's text for a code; when libcurl cannot be opened, the reason it cannot.
std::string CURLCodeText(CURLcode code);

// Tests open another library in libcurl's place (null restores libcurl's own name); what was
// loaded is forgotten, and the next LoadCURL opens the library named.
void ReplaceCURLLibraryName(const char* name);
