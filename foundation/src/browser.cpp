/*
 * Reads the URL's bytes as Mac Roman, makes a CFURL of them and has Launch Services open it; text
 * that yields no URL opens nothing.
 */
#include "foundation/browser.h"

#include "host/core_foundation.h"

void OpenURLInBrowser(const char* url) {
    CFStringRef text = CFStringCreateWithCString(nullptr, url, kCFStringEncodingMacRoman);
    if (!text)
        return;
    CFURLRef link = CFURLCreateWithString(nullptr, text, nullptr);
    if (link) {
        LSOpenCFURLRef(link, nullptr);
        CFRelease(link);
    }
    CFRelease(text);
}
