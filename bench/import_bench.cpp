// Imports a ten-field catalog prototype over generated delimited files through the facade, as
// corvel-host does: the file, its text stream, the run agent, the reports and the tear-down
// included. Prints, for each record count, the records per second over the whole import and
// over the first and the last 10,000 records, their ratio, the host commands a record and the
// peak memory, with the stand-in's recorders off. The prototype, an empty story file and the
// data files stay in FOLDER, for scripts/bench to run corvel-host on the same files.
//
//   import_bench FOLDER [records...]   (10000 and 100000 when not given)

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalog.h"
#include "engine/corvel_facade.h"
#include "engine/import_callbacks.h"
#include "engine_testing/quiet_import.h"
#include "engine_testing/text_files.h"
#include "host/files.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/temp_folder.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "repeated_runs.h"
#include "run_figures.h"

namespace {

constexpr int kStretch = 10000;

struct Figures {
    double seconds = 0;
    double firstRate = 0;
    double lastRate = 0;
    double commandsPerRecord = 0;
    int32 records = 0;
    int32 outputLength = 0;
    // Heap the import left in use: the story's text with its runs and whatever else it kept.
    double heldMegabytes = 0;
};

double HeapInUseMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// Times the stretches of records as the run agent reports them.
class TimingProgress final : public IDataImportProgress {
public:
    using Clock = std::chrono::steady_clock;
    explicit TimingProgress(int32 records) : fRecords(records) {}
    void SetRecordRange(int32, int32) override {}
    void SetCurrentRecord(int32 record, int32) override {
        if (record == fSeen)
            return;
        fSeen = record;
        if (record == 1)
            fBegin = Clock::now();
        if (record == kStretch + 1)
            firstRate = kStretch / Seconds(fBegin);
        if (record == fRecords - kStretch + 1)
            fLastStart = Clock::now();
    }
    void SetPhase(int32 phase) override {
        if (phase != 8)
            return;
        lastRate = kStretch / Seconds(fLastStart);
        // With just one stretch of records, it is the first as well.
        if (firstRate == 0)
            firstRate = lastRate;
    }
    bool16 IsCancelled() override { return kFalse; }
    void SetSourceName(const PMString&) override {}
    PMString GetSourceName() override { return {}; }
    void SetSourceFile(const ZqFile&) override {}

    double firstRate = 0;
    double lastRate = 0;

private:
    static double Seconds(Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    }
    int32 fRecords;
    int32 fSeen = 0;
    Clock::time_point fBegin;
    Clock::time_point fLastStart;
};

bool Run(int32 records, const std::filesystem::path& data, Figures* figures) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    const UID prototype = builder.AddStory(bench::CatalogParagraphs(bench::kCatalogPrototype));
    const UID target = builder.AddStory(u"");
    builder.AddTextFrame(target, {36, 36, 576, 756});
    ImportOptions options = engine_testing::QuietImportOptions();
    options.delimited.subfieldSeparator = '|';
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    std::unique_ptr<IPMStream> stream =
        StreamUtil::CreateFileStreamRead(host::testing::FileAtPath(data.string()));
    if (!facade || !stream) {
        std::fprintf(stderr, "import_bench: %s\n", facade ? "cannot read the data file" : "no facade");
        return false;
    }
    engine_testing::QuietImportAgent agent;
    TimingProgress progress(records);
    const int32 commandsBefore = host::testing::CommandJournal().Total();
    const double heapBefore = HeapInUseMegabytes();
    const auto begin = std::chrono::steady_clock::now();
    const int32 status = facade->Import(UIDRef(db, target), {}, UIDRef(db, prototype), {}, stream.get(),
                                        options, 0, &agent, &progress);
    figures->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (status != 0 || !agent.errors.empty() || agent.records != records) {
        std::fprintf(stderr, "import_bench: status 0x%X, %zu errors, %d of %d records\n",
                     static_cast<unsigned>(status), agent.errors.size(), agent.records, records);
        return false;
    }
    figures->heldMegabytes = HeapInUseMegabytes() - heapBefore;
    figures->firstRate = progress.firstRate;
    figures->lastRate = progress.lastRate;
    figures->records = agent.records;
    figures->commandsPerRecord =
        static_cast<double>(host::testing::CommandJournal().Total() - commandsBefore) / records;
    InterfacePtr<ITextModel> model(db, target, UseDefaultIID());
    figures->outputLength = model->TotalLength();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: import_bench FOLDER [records...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::vector<int> counts = bench::RecordCounts(argc, argv, 2);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!bench::WriteFile(folder / "prototype.txt", bench::kCatalogPrototype) ||
        !bench::WriteFile(folder / "empty.txt", "")) {
        std::fprintf(stderr, "import_bench: cannot write into %s\n", folder.c_str());
        return 1;
    }
    int code = 0;
    for (const int records : counts) {
        if (records < kStretch) {
            std::fprintf(stderr, "import_bench: at least %d records\n", kStretch);
            code = 2;
            break;
        }
        const std::filesystem::path data = folder / ("records_" + std::to_string(records) + ".csv");
        if (!bench::WriteFile(data, bench::CatalogRecords(records))) {
            std::fprintf(stderr, "import_bench: cannot write %s\n", data.c_str());
            code = 1;
            break;
        }
        Figures figures;
        bench::MedianRates medians;
        const long before = bench::PeakKilobytes();
        if (!bench::RepeatOnStandIn(
                3, &figures,
                [&](Figures* each) {
                    // Each run's fresh stand-in gets the plug-in's registrations again.
                    if (!GetPlugIn() || !GetPlugIn()->Load(nullptr)) {
                        std::fprintf(stderr, "import_bench: the plug-in does not load\n");
                        return false;
                    }
                    const bool ran = Run(records, data, each);
                    GetPlugIn()->Unload();
                    return ran;
                },
                &medians)) {
            code = 1;
            break;
        }
        std::printf(
            "import: %d records, %.2f s, %.0f records/s; %.0f records/s over the first %d, %.0f over the "
            "last %d, ratio %.2f; %.1f host commands a record; peak memory %.1f MB (%.1f MB before), "
            "%.1f MB held by the document after the import, output %d characters\n",
            records, medians.seconds, records / medians.seconds, medians.firstRate, kStretch,
            medians.lastRate, kStretch, medians.lastRate / medians.firstRate, figures.commandsPerRecord,
            bench::PeakKilobytes() / 1024.0, before / 1024.0, figures.heldMegabytes, figures.outputLength);
    }
    return code;
}
