#pragma once
// Web pages of the maker opened in the user's browser, and a support mail started in the user's
// mail program, both through the system's URL handler; neither waits for nor checks the result.

#include <string>
#include <string_view>

// Opens the URL (Mac Roman text); nothing when it makes no URL or nothing can open it.
void OpenWebLink(const char* url);

// The product page on the maker's web host; with an anchor ("#install"), the page's
// "/products/Corvel/#install".
std::string ProductPageURL(std::string_view anchor = {});

// The host application as a line: its name, version text and build text, a space between each.
std::string HostApplicationLine();

// The "mailto:" URL of a support mail about the product word and version text: the subject
// names the product, the body the operating system, the host and the product's version.
std::string SupportMailURL(const char* productWord, const char* versionText);
// Opens SupportMailURL.
void ComposeSupportMail(const char* productWord, const char* versionText);
