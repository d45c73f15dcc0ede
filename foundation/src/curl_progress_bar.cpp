/*
 * Shows the progress of a transfer in a progress bar or, in status mode, as text in the
 * application's status area. Setting the task text also sets the earliest time of the next update.
 * The transfer's callback mostly returns early until then; afterwards it shows a percentage, or a
 * turning spinner while the total is unknown, and moves that time on by a quarter of a second.
 */
#include "foundation/curl_progress_bar.h"

#include <algorithm>
#include <string>

#include "host/application.h"
#include "host/clock.h"
#include "host/string_utils.h"
#include "host/uri.h"

namespace {

constexpr int64 kUpdateInterval = 250'000'000;     // nanoseconds between two updates
constexpr int64 kStatusTextDelay = 2'000'000'000;  // before the first percentage in the status area

int64 Now() { return host::GetClock().MonotonicNanoseconds(); }

IStatusText* StatusText() {
    IApplication* application = GetExecutionContextApplication();
    return application ? application->GetStatusText() : nullptr;
}

void ShowStatusText(const PMString& text) {
    if (IStatusText* statusText = StatusText())
        statusText->SetStatusText(text);
}

PMString SystemText(const std::string& text) {
    PMString result(text.c_str());
    result.SetTranslatable(kFalse);
    return result;
}

// The total must be above zero, which the caller checks. Multiplying in long double keeps large
// byte counts from overflowing, and the cap keeps the result within int32. Fractions are dropped:
// 2 of 3 bytes give 66.
int32 Percentage(curl_off_t done, curl_off_t total) {
    const long double ratio = static_cast<long double>(std::max<curl_off_t>(done, 0)) * 100 / total;
    return static_cast<int32>(std::min<long double>(ratio, 1'000'000));
}

}  // namespace

ZqCURLProgressBar::ZqCURLProgressBar(const PMString& title, const PMString& taskText, bool statusMode)
    : RangeProgressBar(statusMode ? PMString() : title, 0, 100), fStatusMode(statusMode) {
    SetDownloadTaskText(taskText);
}

ZqCURLProgressBar::ZqCURLProgressBar(const PMString& title, const std::string& uri,
                                     const PMString& textFormat, bool statusMode)
    : RangeProgressBar(statusMode ? PMString() : title, 0, 100), fStatusMode(statusMode) {
    const WideString decoded = URICommonUtils::URIEncodingToWideString(uri);
    PMString text(decoded.GrabUTF16Buffer(), decoded.Length());
    // Only status mode uses the format, with the decoded address as its parameter; otherwise the
    // address stands alone.
    if (statusMode) {
        PMString uriText = text;
        text = textFormat;
        StringUtils::ReplaceStringParameters(&text, uriText);
    }
    text.SetTranslatable(kFalse);
    SetDownloadTaskText(text);
}

ZqCURLProgressBar::~ZqCURLProgressBar() {
    if (!fStatusMode)
        return;
    if (IStatusText* statusText = StatusText())
        statusText->ClearStatusText();
}

void ZqCURLProgressBar::SetDownloadTaskText(const PMString& text) {
    // In status mode the text stays for two seconds before a percentage may replace it; otherwise
    // the next callback may update at once.
    fNextUpdate = Now();
    if (fStatusMode) {
        ShowStatusText(text);
        fNextUpdate += kStatusTextDelay;
    } else {
        SetTaskText(text);
    }
}

void CURLProgressCallback(ZqCURLProgressBar* bar, curl_off_t done, curl_off_t total) {
    if (!bar || !bar->HasWindow())
        return;
    const int64 now = Now();
    // The final update need not wait for its time once a percentage has been recorded.
    const bool completeAfterAPercentage = done >= total && bar->fLastPercentage >= 0;
    if (now < bar->fNextUpdate && !completeAfterAPercentage)
        return;
    if (total > 0) {
        const int32 percentage = Percentage(done, total);
        if (percentage != bar->fLastPercentage) {
            // In status mode a first percentage of 100 is not shown, so a short transfer keeps its
            // text; it is still recorded as the last one.
            if (!bar->fStatusMode)
                bar->SetPosition(percentage);
            else if (percentage != 100 || bar->fLastPercentage >= 0)
                ShowStatusText(SystemText(std::to_string(percentage) + "%"));
            bar->fLastPercentage = percentage;
        }
    } else {
        static constexpr char kSpinner[] = {'/', '-', '\\', '|'};
        ShowStatusText(SystemText(std::string(1, kSpinner[bar->fSpinnerStep])));
        bar->fSpinnerStep = (bar->fSpinnerStep + 1) % 4;
    }
    bar->fNextUpdate = now + kUpdateInterval;
}
