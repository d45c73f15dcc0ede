// Draws a saved document's pages to PDF, as corvel-host's pdf action does: first a tenth of the
// pages, then all of them, each into the output file. Prints the time to compose the stories,
// the pages drawn per second (processor time of the thread), the peak memory before drawing,
// after the tenth and after all (flat when drawing holds nothing per page), and the PDF's bytes
// per page.
//
//   page_drawing_bench DOCUMENT OUTPUT

#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/composed_text.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/testing/command_journal.h"
#include "host/testing/recorders.h"
#include "host/testing/reset.h"
#include "host/text_model.h"
#include "host_drawing/page_drawing.h"
#include "run_figures.h"

namespace {

double ThreadSeconds() {
    timespec spec{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spec);
    return static_cast<double>(spec.tv_sec) + static_cast<double>(spec.tv_nsec) / 1e9;
}

// Draws the pages into the file; the processor seconds it took, negative on failure.
double Draw(IDataBase* db, const std::vector<host_drawing::DocumentPage>& pages, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return -1;
    host_drawing::PageDrawer drawer(db, {}, [](const std::string& message) {
        std::fprintf(stderr, "page_drawing_bench: %s\n", message.c_str());
    });
    std::string error;
    const double start = ThreadSeconds();
    const bool written = drawer.WritePDF(pages, out, &error);
    const double seconds = ThreadSeconds() - start;
    std::fclose(out);
    if (!written)
        std::fprintf(stderr, "page_drawing_bench: %s\n", error.c_str());
    return written ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: page_drawing_bench DOCUMENT OUTPUT\n");
        return 2;
    }
    host::testing::ResetStandIn();
    host::testing::CommandJournal().SetDetails(false);
    host::testing::SetRecording(false);
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ErrorCode error = kSuccess;
    std::unique_ptr<IDataBase> db = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    if (!db) {
        std::fprintf(stderr, "page_drawing_bench: cannot read %s (error %d)\n", argv[1],
                     static_cast<int>(error));
        return 1;
    }
    const double composeStart = ThreadSeconds();
    InterfacePtr<IStoryList> stories(db.get(), db->GetRootUID(), UseDefaultIID());
    for (int32 n = 0; n < stories->GetStoryCount(); ++n)
        if (InterfacePtr<IFrameListComposer> composer(stories->GetNthStoryRef(n), UseDefaultIID()); composer)
            composer->RecomposeThruLastFrame();
    const double composeSeconds = ThreadSeconds() - composeStart;

    const std::vector<host_drawing::DocumentPage> pages = host_drawing::ListDocumentPages(db.get());
    const std::vector<host_drawing::DocumentPage> tenth(pages.begin(), pages.begin() + pages.size() / 10);
    const long before = bench::PeakKilobytes();
    const double tenthSeconds = Draw(db.get(), tenth, argv[2]);
    const long afterTenth = bench::PeakKilobytes();
    const double allSeconds = Draw(db.get(), pages, argv[2]);
    const long afterAll = bench::PeakKilobytes();
    if (tenthSeconds < 0 || allSeconds < 0)
        return 1;
    const auto size = static_cast<double>(std::filesystem::file_size(argv[2]));
    std::printf(
        "page drawing: %zu pages; stories composed in %.1f s; %zu pages drawn in %.2f s (%.0f pages/s), "
        "all %zu in %.2f s (%.0f pages/s)\n",
        pages.size(), composeSeconds, tenth.size(), tenthSeconds, tenth.size() / tenthSeconds, pages.size(),
        allSeconds, pages.size() / allSeconds);
    std::printf(
        "page drawing: peak memory %.0f MB with the document open, %.0f MB after %zu pages, %.0f MB after "
        "%zu (%.1f KB more a page from the tenth to all); %.1f KB of PDF a page, %.1f MB in all\n",
        before / 1024.0, afterTenth / 1024.0, tenth.size(), afterAll / 1024.0, pages.size(),
        static_cast<double>(afterAll - afterTenth) / static_cast<double>(pages.size() - tenth.size()),
        size / 1024 / static_cast<double>(pages.size()), size / 1e6);
    return 0;
}
