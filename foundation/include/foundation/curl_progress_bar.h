#pragma once
// ZqCURLProgressBar: the host progress bar that libcurl's transfer-progress callback feeds,
// either as a progress window from 0 to 100 or, in status-text mode, as text in the host's
// status area. Progress bars belong to the main thread.

#include <curl/curl.h>

#include <string>

#include "host/pm_string.h"
#include "host/progress.h"

class ZqCURLProgressBar : public RangeProgressBar {
public:
    // A bar from 0 to 100 with the title (none in status-text mode), showing the task text.
    ZqCURLProgressBar(const PMString& title, const PMString& taskText, bool statusMode);
    // A bar for a download from the URI (its escaped text): the task text is the URI decoded for
    // display; in status-text mode it is the format with that text put in for ^1.
    ZqCURLProgressBar(const PMString& title, const std::string& uri, const PMString& textFormat,
                      bool statusMode);
    // In status-text mode, clears the status text.
    ~ZqCURLProgressBar() override;

    // Shows the text: in status-text mode in the status area, where no percentage follows for
    // 2 seconds (a download that ends sooner shows none); otherwise as the bar's task text.
    void SetDownloadTaskText(const PMString& text);
    bool IsStatusMode() const { return fStatusMode; }

private:
    friend void CURLProgressCallback(ZqCURLProgressBar* bar, curl_off_t done, curl_off_t total);

    int32 fSpinnerStep = 0;
    int32 fLastPercentage = -1;
    int64 fNextUpdate = 0;  // monotonic nanoseconds
    bool fStatusMode;
};

// Reports `done` of `total` bytes (total 0: unknown) to the bar, at most every 250 ms except
// for the completion of a transfer: a percentage in the window or the status area, or a
// spinner character in the status area while the size is unknown. The caller's libcurl
// callback then asks the bar whether the user cancelled.
void CURLProgressCallback(ZqCURLProgressBar* bar, curl_off_t done, curl_off_t total);
