/*
 * Keeps libcurl's process-wide setup and teardown in step, and builds the text that transfers send
 * or report. InitCURLOnce and UnloadCURL share one flag under a spin lock, so that repeated calls
 * run the global setup once and teardown follows only a setup that succeeded. The user agent is
 * cached on first use and dropped by UnloadCURL. The remaining functions turn codes into text or
 * ask the host application about running tasks.
 */
#include "foundation/download_support.h"

#include <mutex>

#include "foundation/curl_library.h"
#include "host/application.h"
#include "host/threading.h"

namespace {

struct CURLGlobalState {
    IDThreading::spin_mutex lock;
    bool initialised = false;
    // Null for libcurl's own.
    CURLcode (*init)(long flags) = nullptr;
    // Each pointer falls back to libcurl separately, so a replaced init with a null cleanup is
    // still paired with libcurl's own cleanup.
    void (*cleanup)() = nullptr;
};

CURLGlobalState gCURL;
std::string gUserAgent;  // empty until first needed

const char* ReasonPhrase(long status) {
    struct Reason {
        long status;
        const char* phrase;
    };
    static constexpr Reason kReasons[] = {
        {200, "OK"},
        {301, "Moved Permanently"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {410, "Gone"},
        {418, "I'm a teapot"},
        {503, "Service Unavailable"},
    };
    for (const Reason& reason : kReasons) {
        if (reason.status == status)
            return reason.phrase;
    }
    return nullptr;
}

// Takes libcurl's enumeration constants, not numbers such as 11 for 1.1.
const char* HTTPVersionText(long version) {
    switch (version) {
    case CURL_HTTP_VERSION_1_0:
        return "1.0";
    case CURL_HTTP_VERSION_1_1:
        return "1.1";
    case CURL_HTTP_VERSION_2_0:
        return "2.0";
    case CURL_HTTP_VERSION_3:
        return "3.0";
    default:
        return "?.?";
    }
}

}  // namespace

CURLcode InitCURLOnce() {
    const ZqCURLLibrary* curl = LoadCURL();
    if (!curl)
        return CURLE_FAILED_INIT;
    std::lock_guard guard(gCURL.lock);
    if (gCURL.initialised)
        return CURLE_OK;
    const CURLcode result = gCURL.init ? gCURL.init(CURL_GLOBAL_ALL) : curl->global_init(CURL_GLOBAL_ALL);
    // A failed setup leaves the flag false, so the next call tries again.
    gCURL.initialised = result == CURLE_OK;
    return result;
}

void UnloadCURL() noexcept {
    {
        std::lock_guard guard(gCURL.lock);
        if (gCURL.initialised && gCURL.cleanup)
            gCURL.cleanup();
        else if (const ZqCURLLibrary* curl = gCURL.initialised ? LoadCURL() : nullptr)
            curl->global_cleanup();
        gCURL.initialised = false;
    }
    // The swap releases the string's storage, and the empty value makes GetCURLUserAgent build it
    // anew.
    std::string().swap(gUserAgent);
}

const std::string& GetCURLUserAgent() {
    if (!gUserAgent.empty())
        return gUserAgent;
    gUserAgent = "InDesign";
    if (IApplication* application = GetExecutionContextApplication())
        gUserAgent += "/" + application->GetVersionString().GetUTF8String();
    return gUserAgent;
}

// Name "Sync" with version "2" appends " (Sync/2)"; a version without a name is ignored. The local
// string may go at return because libcurl copies string options.
CURLcode SetCURLUserAgent(CURL* handle, const char* name, const char* version) {
    std::string agent = GetCURLUserAgent();
    if (name) {
        agent += " (";
        agent += name;
        if (version) {
            agent += '/';
            agent += version;
        }
        agent += ')';
    }
    const ZqCURLLibrary* curl = LoadCURL();
    return curl ? curl->easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str()) : CURLE_FAILED_INIT;
}

void CURLErrorText(std::string& out, CURLcode code, long proxyCode) {
    out.clear();
    if (code == CURLE_OK)
        return;
    out = CURLCodeText(code);
    if (code == CURLE_PROXY)
        out += " [proxy error " + std::to_string(proxyCode) + "]";
}

// Status 404 over HTTP/1.1 gives "HTTP/1.1 404 Not Found"; a status missing from the table ends at
// its number, with no trailing space.
void FormatHTTPStatusLine(std::string* out, long status, long version) {
    if (!out)
        return;
    *out = "HTTP/";
    *out += HTTPVersionText(version);
    *out += ' ';
    *out += std::to_string(status);
    if (const char* phrase = ReasonPhrase(status)) {
        *out += ' ';
        *out += phrase;
    }
}

bool IsStatusTextProgress() {
    IApplication* application = GetExecutionContextApplication();
    IStatusText* statusText = application ? application->GetStatusText() : nullptr;
    return statusText && statusText->GetActiveTaskCount() > 0;
}

// Clearing the flag makes the next InitCURLOnce run the new init; no cleanup runs here for an
// earlier setup.
void ReplaceCURLGlobalFunctions(CURLcode (*init)(long flags), void (*cleanup)()) {
    std::lock_guard guard(gCURL.lock);
    gCURL.init = init;
    gCURL.cleanup = cleanup;
    gCURL.initialised = false;
}
