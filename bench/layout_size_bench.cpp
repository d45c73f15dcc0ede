// Reads and builds layouts of many items, each in a new document: frames on one page, masters
// with a frame each, and pages with a frame each. Prints the processor time per item at each
// count (the least of three runs or more) and how much more an item costs at the largest count
// than at the smallest: laying out is linear when that stays near 1 (the target is 1.5 at most).
//
//   layout_size_bench [counts...]   (10000 100000 when not given; scripts/bench gives 1000 too)

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/document.h"
#include "host/testing/command_journal.h"
#include "host/testing/recorders.h"
#include "host/testing/reset.h"
#include "host_program/layout_builder.h"
#include "host_program/layout_file.h"
#include "run_figures.h"

namespace {

std::string Frame(const std::string& name) {
    return R"({"name": ")" + name + R"(", "bounds": [36, 36, 72, 72]})";
}

// Layouts of `count` items of one kind.
struct Kind {
    const char* name;
    std::function<std::string(int count)> layout;
};

const Kind kKinds[] = {
    {"frames on one page",
     [](int count) {
         std::string frames;
         for (int n = 0; n < count; ++n)
             frames += (n ? ", " : "") + Frame("F" + std::to_string(n));
         return R"({"pages": [{"frames": [)" + frames + "]}]}";
     }},
    {"masters with a frame each",
     [](int count) {
         std::string masters;
         for (int n = 0; n < count; ++n)
             masters += std::string(n ? ", " : "") + R"({"name": "M-)" + std::to_string(n) +
                        R"(", "frames": [)" + Frame("H" + std::to_string(n)) + "]}";
         return R"({"masters": [)" + masters + "]}";
     }},
    {"pages with a frame each",
     [](int count) {
         std::string pages;
         for (int n = 0; n < count; ++n)
             pages += std::string(n ? ", " : "") + R"({"frames": [)" + Frame("P" + std::to_string(n)) + "]}";
         return R"({"pages": [)" + pages + "]}";
     }},
};

// The processor seconds of reading and building the layout in a new document; negative when
// either fails.
double LayOut(const std::string& text) {
    host::testing::ResetStandIn();
    host::testing::CommandJournal().SetDetails(false);
    host::testing::SetRecording(false);
    IDataBase* db = host::NewDocument();
    const double start = bench::ProcessorSeconds();
    host_program::Layout layout;
    std::map<std::string, UID> stories;
    std::string error;
    const host_program::StoryFileReader none = [](const std::string&, UID*, std::string*) { return false; };
    if (!host_program::ReadLayout("bench.json", text, &layout, &error) ||
        !host_program::BuildLayout(db, layout, none, &stories, &error)) {
        std::fprintf(stderr, "layout_size_bench: %s\n", error.c_str());
        return -1;
    }
    return bench::ProcessorSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = bench::RecordCounts(argc, argv, 1);
    for (const Kind& kind : kKinds) {
        std::vector<double> perItem;
        for (const int count : counts) {
            const std::string text = kind.layout(count);
            const double seconds = bench::LeastSeconds([&] { return LayOut(text); });
            if (seconds < 0)
                return 1;
            perItem.push_back(seconds / count);
            std::printf("layout of %d %s: %.2f s, %.1f us an item\n", count, kind.name, seconds,
                        perItem.back() * 1e6);
        }
        std::printf("layout of %s: an item at %d costs %.2fx one at %d (target 1.5x at most)\n", kind.name,
                    counts.back(), perItem.back() / perItem.front(), counts.front());
    }
    host::testing::ResetStandIn();
    return 0;
}
