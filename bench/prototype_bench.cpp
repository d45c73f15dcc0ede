// Runs a catalog prototype over generated records into a story of the stand-in, as an import
// runs it: ten fields, plain and styled puts, an if, a repeat over the sub-fields of one field,
// a marked put and a picture placed from a file for every record. Prints the records per
// second over the first and the last 10,000 records, their ratio, the host commands a record
// and the peak memory, for each record count given, with the stand-in's recorders off.
//
//   prototype_bench [records...]   (10000 and 100000 when not given)

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/story.h"
#include "foundation/alert_handler.h"
#include "foundation/delimited_text.h"
#include "foundation/import_options.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/plug_in.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/recorders.h"
#include "host/testing/reset.h"
#include "host/testing/temp_folder.h"
#include "host/text_model.h"
#include "language/exec.h"
#include "language/interpreter.h"
#include "language/language_run.h"
#include "language/parse_context.h"
#include "language/story_reader.h"
#include "language/xdocument.h"
#include "language/xstory.h"
#include "run_figures.h"

namespace {

// After loading the plug-in, main writes one picture file and calls Run for each record count. Run
// builds a new document with a prototype story and a target story, parses the prototype, then lets
// execrecord take records from an in-memory stream until it stops answering 0. The rates, the
// command count and the output length come back through Figures, while alerts reach main through a
// handler that only counts them.
constexpr int kStretch = 10000;

std::u16string Code(std::u16string_view code) { return u"\u00AB" + std::u16string(code) + u"\u00BB"; }

// Fields: a code, a name, a price, a flag, sub-fields of sizes, a description, a note, a unit,
// a section and a picture path.
std::string Records(int count, const std::string& picture) {
    std::string data;
    data.reserve(static_cast<std::size_t>(count) * 160);
    for (int n = 1; n <= count; ++n) {
        const std::string number = std::to_string(n);
        // Record 1500 has price 503.0 (1500 % 997, then 1500 % 100 unpadded), flag "new" and
        // Section 3. No field is quoted, so the picture path must hold no comma or CR.
        data += "A" + number + ",Item " + number + "," + std::to_string(n % 997) + "." +
                std::to_string(n % 100) + "," + (n % 3 == 0 ? "new" : "") + ",S\x1dM\x1dL\x1dXL," +
                "A sturdy thing for every day number " + number + ",Note " + number + ",pcs,Section " +
                std::to_string(n / 500) + "," + picture + "\r";
    }
    return data;
}

struct Figures {
    double firstRate = 0;
    double lastRate = 0;
    double commandsPerRecord = 0;
    // Runs from just before the first record to after the final flush; parsing and building the
    // data are left out.
    double seconds = 0;
    int32 outputLength = 0;
};

// Answers -1 to every alert. Only warnings and internal errors raise the count, and main fails a
// run whose count is not zero.
class QuietAlerts final : public CZqAlertHandler {
public:
    int32 ShowError(const AlertText&) override { return -1; }
    int32 ShowWarning(const AlertText&) override {
        ++warnings;
        return -1;
    }
    int32 ShowInternalError(const AlertText&) override {
        ++warnings;
        return -1;
    }
    int warnings = 0;
};

bool Run(int records, const std::string& picture, Figures* figures) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
    // The repeat's 4 matches the four sub-fields Records writes into e. Flag d is filled in every
    // third record and empty in the others, so the if meets both.
    const std::u16string prototype =
        Code(u"put a") + u"\t" + Code(u"put styled \"<cTypeface:Bold>\" & b & \"<cTypeface:>\"") + u"\t" +
        Code(u"put c") + u" " + Code(u"put h") + Code(u"if d then") + Code(u"put \" (\" & d & \")\"") +
        Code(u"end if") + u"\t" + Code(u"repeat with cnt = 1 to 4") + Code(u"put subfield cnt of e & \" \"") +
        Code(u"end repeat") + Code(u"put i marked \"S\"") + u" " + Code(u"put f") + u" " +
        Code(u"set filename of picture 1 to j") + u"\r";
    const UID prototypeUID = builder.AddStory(prototype);
    // size() - 1 is the index of the prototype's closing CR. The frame must be there before
    // parsing, as the last code names picture 1 and GetLength is read after this.
    builder.AddPicture(
        host::NewInlineFrame(db, prototypeUID, static_cast<int32>(prototype.size()) - 1, 30, 30), 5, 5);
    const UID targetUID = builder.AddStory(u"");
    builder.AddTextFrame(targetUID, {0, 0, 400, 600});
    ZqCounted<ZqStory> source = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), prototypeUID));
    // A named object lasts until Run returns; an unnamed temporary would end on this line.
    const LanguageRun run;
    ParseContext context{};
    if (parseInit(&context) != 0 || parseStory(&context, source.get(), 0, source->GetLength()) != 0 ||
        execinit() != 0) {
        std::fprintf(stderr, "prototype_bench: the prototype does not parse\n");
        return false;
    }
    RunOptions options;
    // The defaults come first, or they could overwrite the character set chosen next.
    SetImportOptionsDefaults(&options.options);
    options.options.delimited.characterSet = kZqCharacterSetUTF8;
    if (execdecls(&context, &options) != 0)
        return false;
    const std::string data = Records(records, picture);
    // The agent gets pointers into data and the stream a pointer to the agent. Locals die in
    // reverse order, so this order of declaration keeps each source alive longer than its reader.
    ZqMemoryStreamAgent bytes(data.data(), data.data() + data.size(), kZqEncodingUTF8);
    ZqDelimitedTextStream stream(std::make_unique<ZqTextStream>(&bytes, kZqEncodingUTF8, 1),
                                 options.options.delimited);
    const TextRange start{0, 0};
    ZqCounted<XStory> target = ZqCounted<XStory>::Adopt(new XStory(document.get(), targetUID, &start));
    if (execprep(target.get(), &context, options.options, nullptr, &stream) != 0)
        return false;
    // The journal's total runs on across record counts, so a run's commands are a difference,
    // taken after the setup has sent its own.
    const int32 commandsBefore = host::testing::CommandJournal().Total();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    Clock::time_point stretchStart = begin;
    int n = 0;
    // Any answer but 0 ends the loop, whether the data ran out or a record failed; the check of n
    // against records below tells these apart.
    while (execrecord() == 0) {
        ++n;
        if (n == kStretch)
            figures->firstRate = kStretch / std::chrono::duration<double>(Clock::now() - begin).count();
        // With 100000 records the last stretch starts after record 90000. With exactly 10000 this
        // never matches, and stretchStart stays at begin.
        if (n == records - kStretch)
            stretchStart = Clock::now();
    }
    // Taken before execfinish and the flush, so their cost shows in seconds but not in this rate.
    figures->lastRate = kStretch / std::chrono::duration<double>(Clock::now() - stretchStart).count();
    execfinish();
    // The flush comes before the time, command total and length are read, so all three include
    // text still held back.
    target->Flush(kFlushHeldText);
    figures->seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    figures->commandsPerRecord =
        static_cast<double>(host::testing::CommandJournal().Total() - commandsBefore) / records;
    InterfacePtr<ITextModel> model(db, targetUID, UseDefaultIID());
    figures->outputLength = model->TotalLength();
    // Execution was given the parsed context, so it is freed before that context.
    execfree();
    parseFree(&context);
    if (n != records) {
        std::fprintf(stderr, "prototype_bench: %d of %d records ran\n", n, records);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = bench::RecordCounts(argc, argv, 1);
    if (!GetPlugIn() || !GetPlugIn()->Load(nullptr)) {
        std::fprintf(stderr, "prototype_bench: the plug-in does not load\n");
        return 1;
    }
    host::testing::TempFolder folder;
    const std::vector<uint8> png = host::testing::PNGBytes(40, 30);
    // The size is passed explicitly because PNG bytes contain zeros, which would cut short a C
    // string.
    const std::string picture =
        folder.MakeFile("p.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    for (const int records : counts) {
        // Below one stretch firstRate would stay 0 and the ratio would divide by it. An argument
        // that is no number becomes 0 in atoi and ends here too.
        if (records < kStretch) {
            std::fprintf(stderr, "prototype_bench: at least %d records\n", kStretch);
            return 2;
        }
        QuietAlerts alerts;
        CZqAlertHandler* previous = SetAlertHandler(&alerts);
        host::testing::CommandJournal().SetDetails(false);
        host::testing::SetRecording(false);
        Figures figures;
        // The process's peak never falls, so after a larger count this already holds that run's
        // peak; give counts in ascending order.
        const long before = bench::PeakKilobytes();
        const bool ran = Run(records, picture, &figures);
        // Restored before the result is checked, so no path out leaves the handler pointing at the
        // local alerts.
        SetAlertHandler(previous);
        if (!ran || alerts.warnings > 0) {
            std::fprintf(stderr, "prototype_bench: the run failed (%d warnings)\n", alerts.warnings);
            return 1;
        }
        // A ratio below 1 means the run slowed as the story grew: 5000 records/s at first and 4000
        // at the end give 0.80.
        std::printf(
            "prototype run: %d records, %.2f s; %.0f records/s over the first %d, %.0f over the last %d; "
            "ratio "
            "%.2f; %.1f host commands a record; peak memory %.1f MB (%.1f MB before), output %d characters\n",
            records, figures.seconds, figures.firstRate, kStretch, figures.lastRate, kStretch,
            figures.lastRate / figures.firstRate, figures.commandsPerRecord, bench::PeakKilobytes() / 1024.0,
            before / 1024.0, figures.outputLength);
    }
    // The plug-in unloads before the host's class tables go at exit.
    GetPlugIn()->Unload();
    return 0;
}
