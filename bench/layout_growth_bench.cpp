// Grows one story by pages as a layout lets it: a page of one frame with a master header, and a
// story of enough paragraphs to fill 2,000 pages composed through the idle tasks that add them.
// Prints the pages per second over the first and the last 100 pages (the medians of several
// runs, in processor time) and their ratio, the memory per page, and the time of the report over
// the grown document.
//
//   layout_growth_bench [pages]   (2000 when not given, at least 200)

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "host/cmd_utils.h"
#include "host/composed_text.h"
#include "host/composer_settings.h"
#include "host/document.h"
#include "host/idle_tasks.h"
#include "host/session.h"
#include "host/testing/command_journal.h"
#include "host/testing/recorders.h"
#include "host/testing/reset.h"
#include "host/text_model.h"
#include "host_program/document_report.h"
#include "host_program/layout_builder.h"
#include "host_program/layout_file.h"
#include "run_figures.h"

namespace {

// The thread's processor time: the machine's other work does not lengthen a stretch of 100
// pages, which takes a few milliseconds.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec spec{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spec);
        return time_point(duration(int64_t{spec.tv_sec} * 1000000000 + spec.tv_nsec));
    }
};

// A Letter page with a frame 540 x 720 pt: 50 lines of 14.4 pt, one paragraph each.
constexpr const char* kLayout = R"({"page": {"size": "Letter"},
    "masters": [{"name": "A-Page", "frames": [{"name": "Head", "bounds": [36, 10, 576, 30]}]}],
    "pages": [{"frames": [{"name": "Body", "bounds": [36, 36, 576, 756]}]}],
    "grow": {"story": "Body", "limit": 100000}})";
constexpr int kLinesPerPage = 50;
constexpr int kStretch = 100;
// Runs, each in a new document; the rates printed are their medians.
constexpr int kRuns = 9;

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

struct Growth {
    double seconds = 0;
    double firstRate = 0;  // pages per second over the first stretch
    double lastRate = 0;   // and over the last one
    long kilobytes = 0;    // peak memory taken by the pages
};

// One run in a new document: the layout, the story, then the growth through the idle tasks, as a
// full composition runs them. The document stays open for the report.
bool Grow(int pages, Growth* growth, std::map<std::string, UID>* stories) {
    host::testing::ResetStandIn();
    host::testing::CommandJournal().SetDetails(false);
    host::testing::SetRecording(false);
    IDataBase* db = host::NewDocument();
    host_program::Layout layout;
    std::string error;
    stories->clear();
    const host_program::StoryFileReader none = [](const std::string&, UID*, std::string*) { return false; };
    if (!host_program::ReadLayout("bench.json", kLayout, &layout, &error) ||
        !host_program::BuildLayout(db, layout, none, stories, &error)) {
        std::fprintf(stderr, "layout_growth_bench: %s\n", error.c_str());
        return false;
    }
    // Paragraphs of 60 characters, one line each; the last page ends the text.
    std::u16string text;
    const std::u16string paragraph = std::u16string(59, u'x') + u'\r';
    text.reserve(paragraph.size() * pages * kLinesPerPage);
    for (int n = 0; n < pages * kLinesPerPage; ++n)
        text += paragraph;
    text.pop_back();
    const UID body = stories->at("Body");
    InterfacePtr<ITextModel>(db, body, UseDefaultIID())->Insert(0, text);
    const long memoryBefore = bench::PeakKilobytes();

    // Each page of this layout stands on a spread of its own: counting spreads counts pages
    // without walking them.
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IIdleTaskMgr> idle(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IFrameListComposer>(db, body, UseDefaultIID())->RecomposeThruLastFrame();
    const Clock::time_point start = Clock::now();
    Clock::time_point firstStretch{}, lastStretchStart{};
    while (idle->RunTasks(0, nullptr) == kIdleMoreWork) {
        CmdUtils::ProcessScheduledCmds(0);
        const int32 count = spreads->GetSpreadCount();
        if (count == kStretch + 1 && firstStretch == Clock::time_point{})
            firstStretch = Clock::now();
        if (count == pages - kStretch && lastStretchStart == Clock::time_point{})
            lastStretchStart = Clock::now();
    }
    const Clock::time_point end = Clock::now();
    if (spreads->GetSpreadCount() != pages) {
        std::fprintf(stderr, "layout_growth_bench: %d pages, not %d\n", spreads->GetSpreadCount(), pages);
        return false;
    }
    growth->seconds = Seconds(end - start);
    growth->firstRate = kStretch / Seconds(firstStretch - start);
    growth->lastRate = kStretch / Seconds(end - lastStretchStart);
    growth->kilobytes = bench::PeakKilobytes() - memoryBefore;
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (pages < 2 * kStretch) {
        std::fprintf(stderr, "usage: layout_growth_bench [pages, at least %d]\n", 2 * kStretch);
        return 2;
    }
    std::vector<double> overall, first, last;
    long kilobytes = 0;
    std::map<std::string, UID> stories;
    for (int run = 0; run < kRuns; ++run) {
        Growth growth;
        if (!Grow(pages, &growth, &stories))
            return 1;
        overall.push_back(pages / growth.seconds);
        first.push_back(growth.firstRate);
        last.push_back(growth.lastRate);
        // The first run's pages raise the peak; later runs reuse what it freed.
        if (run == 0)
            kilobytes = growth.kilobytes;
    }
    std::printf(
        "growth to %d pages (medians of %d runs): %.0f pages/s overall, %.0f over the first %d, %.0f over "
        "the last %d\n",
        pages, kRuns, Median(overall), Median(first), kStretch, Median(last), kStretch);
    std::printf("last %d pages take %.2fx the time of the first %d\n", kStretch, Median(first) / Median(last),
                kStretch);
    std::printf("memory: %.1f KB per page (peak %ld KB)\n", static_cast<double>(kilobytes) / pages,
                bench::PeakKilobytes());

    // The report over the last run's document.
    const Clock::time_point reportStart = Clock::now();
    const std::string report = host_program::ReportDocument(host::GetNthOpenDocument(0), stories);
    const double reportSeconds = Seconds(Clock::now() - reportStart);
    std::printf("report: %.3f s, %.0f pages/s, %zu bytes\n", reportSeconds, pages / reportSeconds,
                report.size());
    host::testing::ResetStandIn();
    return 0;
}
