// Grows one story by pages as a layout lets it: a page of one frame with a master header, and a
// story of enough paragraphs to fill 2,000 pages composed through the idle tasks that add them.
// Prints the pages per second over the first and the last 100 pages and their ratio, the
// memory per page, and the time of the report over the grown document.
//
//   layout_growth_bench [pages]   (2000 when not given, at least 200)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/cmd_utils.h"
#include "host/composed_text.h"
#include "host/composer_settings.h"
#include "host/document.h"
#include "host/idle_tasks.h"
#include "host/session.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/recorders.h"
#include "host/testing/reset.h"
#include "host/text_model.h"
#include "host_program/document_report.h"
#include "host_program/layout_builder.h"
#include "host_program/layout_file.h"
#include "run_figures.h"

namespace {

using Clock = std::chrono::steady_clock;

// A Letter page with a frame 540 x 720 pt: 50 lines of 14.4 pt, one paragraph each.
constexpr const char* kLayout = R"({"page": {"size": "Letter"},
    "masters": [{"name": "A-Page", "frames": [{"name": "Head", "bounds": [36, 10, 576, 30]}]}],
    "pages": [{"frames": [{"name": "Body", "bounds": [36, 36, 576, 756]}]}],
    "grow": {"story": "Body", "limit": 100000}})";
constexpr int kLinesPerPage = 50;
constexpr int kStretch = 100;

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (pages < 2 * kStretch) {
        std::fprintf(stderr, "usage: layout_growth_bench [pages, at least %d]\n", 2 * kStretch);
        return 2;
    }
    host::testing::ResetStandIn();
    host::testing::CommandJournal().SetDetails(false);
    host::testing::SetRecording(false);
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    host_program::Layout layout;
    std::string error;
    std::map<std::string, UID> stories;
    const host_program::StoryFileReader none = [](const std::string&, UID*, std::string*) { return false; };
    if (!host_program::ReadLayout("bench.json", kLayout, &layout, &error) ||
        !host_program::BuildLayout(db, layout, none, &stories, &error)) {
        std::fprintf(stderr, "layout_growth_bench: %s\n", error.c_str());
        return 1;
    }
    // Paragraphs of 60 characters, one line each; the last page ends the text.
    std::u16string text;
    const std::u16string paragraph = std::u16string(59, u'x') + u'\r';
    for (int n = 0; n < pages * kLinesPerPage; ++n)
        text += paragraph;
    text.pop_back();
    const UID body = stories.at("Body");
    InterfacePtr<ITextModel>(db, body, UseDefaultIID())->Insert(0, text);
    const long memoryBefore = bench::PeakKilobytes();

    // The idle tasks compose and add pages one at a time, as a full composition runs them.
    InterfacePtr<IPageList> pageList(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IIdleTaskMgr> idle(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IFrameListComposer>(db, body, UseDefaultIID())->RecomposeThruLastFrame();
    const Clock::time_point start = Clock::now();
    Clock::time_point firstStretch{}, lastStretchStart{};
    while (idle->RunTasks(0, nullptr) == kIdleMoreWork) {
        CmdUtils::ProcessScheduledCmds(0);
        const int32 count = pageList->GetPageCount();
        if (count == kStretch + 1 && firstStretch == Clock::time_point{})
            firstStretch = Clock::now();
        if (count == pages - kStretch && lastStretchStart == Clock::time_point{})
            lastStretchStart = Clock::now();
    }
    const Clock::time_point end = Clock::now();
    if (pageList->GetPageCount() != pages) {
        std::fprintf(stderr, "layout_growth_bench: %d pages, not %d\n", pageList->GetPageCount(), pages);
        return 1;
    }
    const double first = kStretch / Seconds(firstStretch - start);
    const double last = kStretch / Seconds(end - lastStretchStart);
    const double kilobytesPerPage = static_cast<double>(bench::PeakKilobytes() - memoryBefore) / pages;
    std::printf("growth to %d pages: %.0f pages/s overall, %.0f over the first %d, %.0f over the last %d\n",
                pages, pages / Seconds(end - start), first, kStretch, last, kStretch);
    std::printf("last %d pages take %.2fx the time of the first %d\n", kStretch, first / last, kStretch);
    std::printf("memory: %.1f KB per page (peak %ld KB)\n", kilobytesPerPage, bench::PeakKilobytes());

    const Clock::time_point reportStart = Clock::now();
    const std::string report = host_program::ReportDocument(db, stories);
    const double reportSeconds = Seconds(Clock::now() - reportStart);
    std::printf("report: %.3f s, %.0f pages/s, %zu bytes\n", reportSeconds, pages / reportSeconds,
                report.size());
    host::testing::ResetStandIn();
    return 0;
}
