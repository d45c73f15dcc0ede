#pragma once
// Opening a web address in the user's default browser.

// Opens the URL (8-bit text read as Mac Roman) with the system's default handler; nothing when
// the text makes no URL.
void OpenURLInBrowser(const char* url);
