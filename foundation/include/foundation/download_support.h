#pragma once
// The pieces around libcurl that do not depend on what is downloaded: libcurl's one-time
// global initialisation and its clean-up when the plug-in unloads, the HTTP user agent, and
// texts for libcurl's error codes and for HTTP status lines.

#include <curl/curl.h>

#include <string>

// Initialises libcurl once per process, from any thread: the first call that succeeds is the
// only one that reaches curl_global_init; later calls answer CURLE_OK. A failed
// initialisation answers libcurl's code (CURLE_FAILED_INIT when libcurl cannot be opened,
// CURLCodeText saying why) and is tried again by the next call.
CURLcode InitCURLOnce();
// At plug-in unload: cleans libcurl up when it was initialised and forgets the user agent.
void UnloadCURL() noexcept;

// "InDesign/" and the host application's version, built on first use (main thread only);
// "InDesign" alone when the session has no application.
const std::string& GetCURLUserAgent();
// Sets the handle's user agent: GetCURLUserAgent, then, when a name is given, " (name/version)"
// (without "/version" when no version is given). Answers curl_easy_setopt's code.
CURLcode SetCURLUserAgent(CURL* handle, const char* name, const char* version);

// Empty for CURLE_OK; otherwise libcurl's text for the code, and for a proxy error the
// proxy's code as " [proxy error N]".
void CURLErrorText(std::string& out, CURLcode code, long proxyCode);
// "HTTP/1.1 404 Not Found": the version as libcurl's CURLINFO_HTTP_VERSION reports it ("?.?"
// for one it does not know), the status, and the reason phrase of the common statuses.
// Nothing for a null out.
void FormatHTTPStatusLine(std::string* out, long status, long version);

// Whether the host shows task progress in its status area now (one or more active tasks there),
// so that a download reports there rather than in a progress window.
bool IsStatusTextProgress();

// Tests replace libcurl's global initialisation and clean-up (null restores libcurl's own);
// either way libcurl counts as not initialised afterwards.
void ReplaceCURLGlobalFunctions(CURLcode (*init)(long flags), void (*cleanup)());
