// Locked prototypes: what a lock and a decipher cost, and what a locked prototype adds to an
// import.
//
//   lock_bench cipher BYTES
//     Locks a prototype story whose ICML takes about BYTES bytes and deciphers it back into a
//     new story, three times each: prints the median wall-clock and processor times of both,
//     the lock's time beyond the password hash's fixed cost (a lock of a one-line story), and
//     the peak memory of the process (one size a process, so that each peak is its own).
//   lock_bench import FOLDER [records...]   (10000 and 100000 when not given)
//     Imports the catalog over generated records through the document's prototype, unlocked
//     and locked in turn, three times each on a fresh stand-in: prints both medians, wall clock
//     and processor time, their ratio, and the decipher that the locked import adds.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalog.h"
#include "engine/corvel_facade.h"
#include "engine/prototype_lock.h"
#include "engine_testing/quiet_import.h"
#include "host/document.h"
#include "host/icml.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/testing/byte_sink.h"
#include "host/testing/document_builder.h"
#include "host/testing/temp_folder.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "repeated_runs.h"
#include "run_figures.h"

namespace {

// Wall-clock and processor seconds of one measured step.
struct Times {
    double wall = 0;
    double processor = 0;
};

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <class Step>
Times Measure(const Step& step) {
    const double processor = ProcessorSeconds();
    const auto begin = std::chrono::steady_clock::now();
    step();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(),
            ProcessorSeconds() - processor};
}

Times MedianTimes(const std::vector<Times>& runs) {
    std::vector<double> wall, processor;
    for (const Times& t : runs) {
        wall.push_back(t.wall);
        processor.push_back(t.processor);
    }
    return {bench::Median(wall), bench::Median(processor)};
}

PMString Password() {
    PMString password("bench password");
    password.SetTranslatable(kFalse);
    return password;
}

InterfacePtr<IDocument> DocumentOf(IDataBase* db) {
    return InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID());
}

std::size_t ICMLSize(IDataBase* db, UID story) {
    host::testing::ByteSink sink;
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&sink);
    UtilsBoss::QueryUtils<IICMLExportUtils>()->ExportStoryAsICML(UIDList(db, story), stream.get());
    return sink.bytes.size();
}

// A story of `paragraphs` numbered paragraphs, every other word in a character style of its own
// so that the ICML holds runs as a styled prototype's does.
UID MakeStory(host::testing::DocumentBuilder& builder, int paragraphs) {
    IDataBase* db = builder.GetDataBase();
    std::u16string text;
    std::vector<int32> styled;
    for (int n = 0; n < paragraphs; ++n) {
        if (n % 2 == 0)
            styled.push_back(static_cast<int32>(text.size()));
        for (char c : "Item " + std::to_string(n) + " costs \xAB" + "put price\xBB today.")
            text += static_cast<char16_t>(static_cast<unsigned char>(c));
        text += u'\r';
    }
    const UID story = builder.AddStory(text);
    const UID strong = host::NewStyle(db, host::StyleKind::kCharacter, u"Strong");
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    InterfacePtr<IAttributeStrand> characters(static_cast<IAttributeStrand*>(
        model->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    for (const int32 start : styled)
        characters->ApplyStyle(start, 4, strong);
    return story;
}

bool Fail(const char* what, int32 code) {
    std::fprintf(stderr, "lock_bench: %s: 0x%X\n", what, static_cast<unsigned>(code));
    return false;
}

bool RunCipher(long bytes) {
    if (!GetPlugIn() || !GetPlugIn()->Load(nullptr))
        return Fail("the plug-in does not load", 0);
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<IDocument> document = DocumentOf(db);
    // The paragraphs that make about `bytes` of ICML, measured on a sample.
    const UID sample = MakeStory(builder, 200);
    const double perParagraph =
        static_cast<double>(ICMLSize(db, sample) - ICMLSize(db, MakeStory(builder, 0))) / 200;
    const int paragraphs = std::max(1, static_cast<int>(static_cast<double>(bytes) / perParagraph));
    const UID story = MakeStory(builder, paragraphs);
    const UID line = MakeStory(builder, 1);
    const std::size_t icml = ICMLSize(db, story);
    const long peakBefore = bench::PeakKilobytes();

    std::vector<Times> locks, fixed, deciphers;
    for (int run = 0; run < 3; ++run) {
        int32 status = 0;
        fixed.push_back(
            Measure([&] { status = LockPrototypeStory(document.get(), UIDRef(db, line), Password()); }));
        if (status != 0)
            return Fail("locking one line", status);
        locks.push_back(
            Measure([&] { status = LockPrototypeStory(document.get(), UIDRef(db, story), Password()); }));
        if (status != 0)
            return Fail("locking", status);
        // Deciphering reads the document's prototype lock, whatever story it names.
        UIDRef back;
        deciphers.push_back(Measure([&] { status = DecipherLockedPrototype(&back, db, document.get()); }));
        if (status != 0)
            return Fail("deciphering", status);
        if (ICMLSize(db, back.GetUID()) != icml)
            return Fail("the deciphered story differs in size", 0);
        InterfacePtr<ITextModel> model(back, UseDefaultIID());
        model->Delete(0, model->TotalLength() - 1);
    }
    const Times lock = MedianTimes(locks), hash = MedianTimes(fixed), decipher = MedianTimes(deciphers);
    std::printf(
        "lock: %.2f MB of ICML (%d paragraphs); lock %.3f s wall, %.3f s processor (%.3f s beyond the "
        "password hash's %.3f s); decipher %.3f s wall, %.3f s processor, %.1f MB/s; peak memory %.1f MB "
        "(%.1f MB before)\n",
        static_cast<double>(icml) / 1e6, paragraphs, lock.wall, lock.processor, lock.wall - hash.wall,
        hash.wall, decipher.wall, decipher.processor, static_cast<double>(icml) / 1e6 / decipher.wall,
        bench::PeakKilobytes() / 1024.0, peakBefore / 1024.0);
    GetPlugIn()->Unload();
    return true;
}

// One import of the catalog through the document's prototype, locked or not.
bool RunImport(const std::filesystem::path& data, int records, bool locked, Times* times) {
    if (!GetPlugIn() || !GetPlugIn()->Load(nullptr))
        return Fail("the plug-in does not load", 0);
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    const UID prototype = builder.AddStory(bench::CatalogParagraphs(bench::kCatalogPrototype));
    builder.AddTextFrame(prototype, {36, 36, 576, 300});
    const UID target = builder.AddStory(u"");
    builder.AddTextFrame(target, {36, 336, 576, 756});
    if (const int32 status = facade->SetPrototypeStory(UIDRef(db, prototype), kTrue); status != 0)
        return Fail("setting the prototype", status);
    if (locked) {
        if (const int32 status = facade->SetPrototypeLock(DocumentOf(db).get(), Password(), kTrue);
            status != 0)
            return Fail("locking", status);
    }
    ImportOptions options = engine_testing::QuietImportOptions();
    options.delimited.subfieldSeparator = '|';
    std::unique_ptr<IPMStream> stream =
        StreamUtil::CreateFileStreamRead(host::testing::FileAtPath(data.string()));
    engine_testing::QuietImportAgent agent;
    int32 status = 0;
    *times = Measure([&] {
        status = facade->ImportWithDocumentPrototype(UIDRef(db, target), {}, stream.get(), options, 0, &agent,
                                                     nullptr);
    });
    GetPlugIn()->Unload();
    if (status != 0 || agent.records != records)
        return Fail(locked ? "the locked import" : "the import", status);
    return true;
}

// What deciphering the catalog's locked prototype takes, once.
bool DecipherCatalog(Times* times) {
    if (!GetPlugIn() || !GetPlugIn()->Load(nullptr))
        return Fail("the plug-in does not load", 0);
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    const UID prototype = builder.AddStory(bench::CatalogParagraphs(bench::kCatalogPrototype));
    InterfacePtr<IDocument> document = DocumentOf(db);
    int32 status = LockPrototypeStory(document.get(), UIDRef(db, prototype), Password());
    UIDRef back;
    if (status == 0)
        *times = Measure([&] { status = DecipherLockedPrototype(&back, db, document.get()); });
    GetPlugIn()->Unload();
    return status == 0 || Fail("deciphering the catalog", status);
}

int Imports(const std::filesystem::path& folder, const std::vector<int>& counts) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    Times decipher;
    host::testing::ResetStandIn();
    host::testing::CommandJournal().SetDetails(false);
    host::testing::SetRecording(false);
    if (!DecipherCatalog(&decipher))
        return 1;
    for (const int records : counts) {
        const std::filesystem::path data = folder / ("records_" + std::to_string(records) + ".csv");
        if (!bench::WriteFile(data, bench::CatalogRecords(records))) {
            std::fprintf(stderr, "lock_bench: cannot write %s\n", data.c_str());
            return 1;
        }
        std::vector<Times> unlocked, locked;
        for (int run = 0; run < 3; ++run) {
            for (const bool lock : {false, true}) {
                host::testing::ResetStandIn();
                host::testing::CommandJournal().SetDetails(false);
                host::testing::SetRecording(false);
                Times times;
                if (!RunImport(data, records, lock, &times))
                    return 1;
                (lock ? locked : unlocked).push_back(times);
            }
        }
        host::testing::ResetStandIn();
        const Times u = MedianTimes(unlocked), l = MedianTimes(locked);
        std::printf(
            "locked import: %d records; unlocked %.2f s wall, %.2f s processor; locked %.2f s wall, %.2f s "
            "processor; locked / unlocked %.3f wall, %.3f processor; the decipher it adds %.4f s wall, %.4f "
            "s "
            "processor; peak memory %.1f MB\n",
            records, u.wall, u.processor, l.wall, l.processor, l.wall / u.wall, l.processor / u.processor,
            decipher.wall, decipher.processor, bench::PeakKilobytes() / 1024.0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "cipher" && argc == 3 && std::atol(argv[2]) > 0) {
        host::testing::ResetStandIn();
        host::testing::CommandJournal().SetDetails(false);
        host::testing::SetRecording(false);
        const bool ran = RunCipher(std::atol(argv[2]));
        host::testing::ResetStandIn();
        return ran ? 0 : 1;
    }
    if (mode == "import" && argc >= 3)
        return Imports(argv[2], bench::RecordCounts(argc, argv, 3));
    std::fprintf(stderr, "usage: lock_bench cipher BYTES | lock_bench import FOLDER [records...]\n");
    return 2;
}
