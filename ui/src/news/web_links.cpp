/*
 * Builds the product page and support mail addresses and hands them to the system's URL opener.
 * For a mail, SystemLine and HostApplicationLine describe the user's setup, SupportMailURL encodes
 * that text into an address, and ComposeSupportMail opens it. No state is kept between calls.
 */
#include "news/web_links.h"

#include <cstdio>

#include "foundation/browser.h"
#include "host/application.h"
#include "host/files.h"
#include "host/session.h"
#include "host/url_text.h"
#include "news/corvel_release.h"

namespace {

constexpr char kProductPagePath[] = "/products/Corvel";
constexpr char kSupportRequest[] =
    "<Please describe your support issue here and attach any related documents (zipped, please) to "
    "this email. Thanks!>";

// The operating system as the mail names it: "Mac OS X 14.6.1, ".
std::string SystemLine() {
    // Without a system info object the version reads 0.0.0 and the mail can still be written.
    InterfacePtr<ISystemInfo> system(GetExecutionContextSession(), UseDefaultIID());
    const int32 major = system ? system->GetMajorVersion() : 0;
    const int32 minorAndPatch = system ? system->GetMinorAndPatchVersion() : 0;
    char text[64];
    // Minor and patch share one number, the patch being its last decimal digit: 61 gives "6.1".
    std::snprintf(text, sizeof text, "Mac OS X %d.%d.%d, ", major, minorAndPatch / 10, minorAndPatch % 10);
    return text;
}

}  // namespace

void OpenWebLink(const char* url) { OpenURLInBrowser(url); }

std::string ProductPageURL(std::string_view anchor) {
    std::string url = std::string("https://") + kCorvelWebHost + kProductPagePath;
    if (!anchor.empty())
        url.append("/").append(anchor);
    return url;
}

std::string HostApplicationLine() {
    const IApplication* application = GetExecutionContextApplication();
    if (!application)
        return {};
    return application->GetApplicationName().GetUTF8String() + " " +
           application->GetVersionString().GetUTF8String() + " " +
           application->GetBuildString().GetUTF8String();
}

std::string SupportMailURL(const char* productWord, const char* versionText) {
    const std::string subject = std::string(productWord) + " Support ";
    const std::string body = SystemLine() + HostApplicationLine() + ", " + productWord + " " + versionText +
                             "\n\n\n" + kSupportRequest + "\n";
    // Subject and body are converted separately, so the "?" and "&" that divide the fields stay
    // outside the conversion.
    return std::string("mailto:") + kCorvelSupportAddress + "?subject=" + FileUtils::UTF8ToURL(subject, '/') +
           "&body=" + FileUtils::UTF8ToURL(body, '/');
}

void ComposeSupportMail(const char* productWord, const char* versionText) {
    // The temporary string lives until the call returns, so the pointer stays valid throughout it.
    OpenWebLink(SupportMailURL(productWord, versionText).c_str());
}
