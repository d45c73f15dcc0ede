// The core's custom text attributes in the host's exchange formats, beside the host's own: a
// story of paragraphs each holding a mark, a mark reference and a sub-story name is exported
// and read back as host tagged text and as ICML; so is the same text with a point-size override
// per paragraph, and the text plain. Prints, per story and format, the seconds of the export and
// of the import, the attribute runs and the runs per second; then the cost of a run over the
// plain text, and the core's cost per run as a multiple of the point size's. One story and
// format alone prints its peak memory too. The draw mode draws frames showing mark-reference
// runs into a recording port, as a layout view on screen draws them, and prints the runs per
// second and the calls recorded.
//
//   custom_attributes_bench exchange [paragraphs]          (100000 when not given)
//   custom_attributes_bench story STORY FORMAT [paragraphs] (one story and format: STORY is
//                                                            core, size or plain, FORMAT
//                                                            tagged or icml; for peak memory)
//   custom_attributes_bench draw [frames] [runs]            (400 frames, 20000 runs)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/custom_text_attributes.h"
#include "host/attributes.h"
#include "host/graphics_port.h"
#include "host/icml.h"
#include "host/import_providers.h"
#include "host/layout.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/strands.h"
#include "host/tagged_text.h"
#include "host/testing/byte_sink.h"
#include "host/testing/document_builder.h"
#include "host/testing/recorders.h"
#include "host/testing/story_imports.h"
#include "host/text_adornments.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "run_figures.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

enum class Kind { kCore, kSize, kPlain };
enum class Format { kTagged, kICML };

// Runs of attributed text a paragraph holds.
int RunsPerParagraph(Kind kind) { return kind == Kind::kCore ? 3 : kind == Kind::kSize ? 1 : 0; }

// The story as tagged text: each paragraph about 50 characters, with its runs.
std::u16string TaggedStory(Kind kind, int paragraphs) {
    std::u16string text = u"<UNICODE-MAC>\r";
    text.reserve(static_cast<std::size_t>(paragraphs) * 120);
    for (int n = 1; n <= paragraphs; ++n) {
        const std::string number = std::to_string(n);
        const std::u16string entry(number.begin(), number.end());
        switch (kind) {
        case Kind::kCore:
            text += u"<cZqMark:E>Entry " + entry +
                    u"<cZqMark:> see <cZqMarkRef:E,fp,,>first entry<cZqMarkRef:>" +
                    u" in <cZqSubStory:Part " + entry + u">the part<cZqSubStory:>\r";
            break;
        case Kind::kSize:
            text += u"<cSize:14>Entry " + entry + u"<cSize:> see first entry in the part\r";
            break;
        case Kind::kPlain:
            text += u"Entry " + entry + u" see first entry in the part\r";
            break;
        }
    }
    return text;
}

UIDRef Import(IDataBase* db, ClassID provider, const std::string& bytes) {
    ErrorCode result = kFailure;
    const UIDRef story = host::testing::ImportStoryBytes(db, provider, bytes, &result);
    return result == kSuccess ? story : UIDRef();
}

std::string Bytes(const std::u16string& tagged) {
    const std::vector<uint8> bytes = host::TaggedTextFileBytes(tagged);
    return std::string(bytes.begin(), bytes.end());
}

// The character runs of a story that carry an override of `cls`.
int RunsOf(const UIDRef& story, ClassID cls) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    int runs = 0;
    const int32 length = model->TotalLength();
    for (int32 at = 0; at < length;) {
        int32 count = 0, runStart = 0;
        const AttributeBossList* overrides = strand->GetLocalOverrides(at, &count, &runStart);
        if (overrides && overrides->ContainsClass(cls))
            ++runs;
        at = runStart + std::max(count, 1);
    }
    return runs;
}

struct Trip {
    double exportSeconds = 0;
    double importSeconds = 0;
    std::size_t bytes = 0;
    int runsBack = 0;  // runs of the checked class in the story read back
};

// Exports the story and reads the export back into a new story.
bool RoundTrip(IDataBase* db, const UIDRef& story, Format format, ClassID checked, Trip* trip) {
    std::string bytes;
    const Clock::time_point start = Clock::now();
    if (format == Format::kTagged) {
        std::u16string text;
        if (!host::WriteTaggedText(story, &text))
            return false;
        bytes = Bytes(text);
    } else {
        host::testing::ByteSink buffer;
        std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&buffer);
        if (UtilsBoss::QueryUtils<IICMLExportUtils>()->ExportStoryAsICML(UIDList(story), stream.get()) !=
            kSuccess)
            return false;
        stream->Flush();
        bytes = std::move(buffer.bytes);
    }
    const Clock::time_point exported = Clock::now();
    const UIDRef back = Import(
        db, format == Format::kTagged ? host::kTaggedTextImportProviderBoss : host::kICMLImportProviderBoss,
        bytes);
    trip->importSeconds = Seconds(Clock::now() - exported);
    trip->exportSeconds = Seconds(exported - start);
    trip->bytes = bytes.size();
    if (!back.GetDataBase())
        return false;
    trip->runsBack = checked == ClassID{} ? 0 : RunsOf(back, checked);
    return true;
}

const char* Name(Kind kind) { return kind == Kind::kCore ? "core" : kind == Kind::kSize ? "size" : "plain"; }
const char* Name(Format format) { return format == Format::kTagged ? "tagged text" : "ICML"; }

// One story through one format, in a document of its own; the seconds of the whole trip.
bool RunStory(Kind kind, Format format, int paragraphs, Trip* trip) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UIDRef story =
        Import(db, host::kTaggedTextImportProviderBoss, Bytes(TaggedStory(kind, paragraphs)));
    if (!story.GetDataBase()) {
        std::fprintf(stderr, "custom_attributes_bench: the %s story does not import\n", Name(kind));
        return false;
    }
    const ClassID checked = kind == Kind::kCore   ? kTAMarkRefBoss
                            : kind == Kind::kSize ? host::kTextAttrPointSizeBoss
                                                  : ClassID{};
    if (!RoundTrip(db, story, format, checked, trip)) {
        std::fprintf(stderr, "custom_attributes_bench: the %s story does not go through %s\n", Name(kind),
                     Name(format));
        return false;
    }
    if (kind != Kind::kPlain && trip->runsBack != paragraphs) {
        std::fprintf(stderr, "custom_attributes_bench: %d of %d runs came back through %s\n", trip->runsBack,
                     paragraphs, Name(format));
        return false;
    }
    return true;
}

void PrintTrip(Kind kind, Format format, int paragraphs, const Trip& trip) {
    const int runs = RunsPerParagraph(kind) * paragraphs;
    const double seconds = trip.exportSeconds + trip.importSeconds;
    std::printf(
        "%-5s %-11s %d paragraphs, %d runs: export %.3f s, import %.3f s, %.0f runs/s, %.1f MB exchanged\n",
        Name(kind), Name(format), paragraphs, runs, trip.exportSeconds, trip.importSeconds,
        runs > 0 ? runs / seconds : 0.0, trip.bytes / 1e6);
}

int Exchange(int paragraphs) {
    for (Format format : {Format::kTagged, Format::kICML}) {
        Trip trips[3];
        for (Kind kind : {Kind::kPlain, Kind::kSize, Kind::kCore}) {
            Trip& trip = trips[static_cast<int>(kind)];
            if (!RunStory(kind, format, paragraphs, &trip))
                return 1;
            PrintTrip(kind, format, paragraphs, trip);
        }
        // A run's cost: what its story takes over the plain text, per run.
        const auto perRun = [&](Kind kind) {
            const Trip& t = trips[static_cast<int>(kind)];
            const Trip& plain = trips[static_cast<int>(Kind::kPlain)];
            return (t.exportSeconds + t.importSeconds - plain.exportSeconds - plain.importSeconds) /
                   (RunsPerParagraph(kind) * paragraphs);
        };
        const double core = perRun(Kind::kCore), size = perRun(Kind::kSize);
        std::printf(
            "%s: %.2f us a core run, %.2f us a point-size run over the plain text: ratio %.2fx (goal 1.5x)\n",
            Name(format), core * 1e6, size * 1e6, core / size);
    }
    return 0;
}

// Frames of one column each, on a page each, showing paragraphs that each hold one mark
// reference; each drawn into a recording port as a layout view on screen draws it.
int Draw(int frameCount, int runs) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    std::u16string tagged = u"<UNICODE-MAC>\r";
    for (int n = 1; n <= runs; ++n)
        tagged += u"See <cZqMarkRef:E,fp,,>the entry<cZqMarkRef:> here\r";
    const UIDRef story = Import(db, host::kTaggedTextImportProviderBoss, Bytes(tagged));
    if (!story.GetDataBase())
        return 1;
    // Lines of 14.4 pt: frames tall enough for their share of the paragraphs and one line more.
    const int perFrame = (runs + frameCount - 1) / frameCount;
    const PMRect bounds{36, 36, 576, 36 + 14.4 * (perFrame + 1) + 1};
    std::vector<UID> frames;
    for (int i = 0; i < frameCount; ++i) {
        if (i > 0)
            doc.AddSpread(1, 612, bounds.bottom + 36);
        frames.push_back(doc.AddTextFrame(story.GetUID(), bounds, i));
    }
    InterfacePtr<IFrameList> frameList(story, UseDefaultIID());
    if (frameList->IsOverset()) {
        std::fprintf(stderr, "custom_attributes_bench: the frames do not show every run\n");
        return 1;
    }
    InterfacePtr<IGraphicsPort> port = host::NewRecordingPort();
    InterfacePtr<host::IPortRecording> recording(port.get(), UseDefaultIID());
    std::size_t calls = 0;
    const Clock::time_point start = Clock::now();
    for (UID frame : frames) {
        host::DrawFrame(UIDRef(db, frame), {port.get(), PMMatrix()}, host::kDrawForScreen);
        calls += recording->GetCalls().size();
        recording->ClearCalls();
    }
    const double seconds = Seconds(Clock::now() - start);
    std::printf(
        "draw: %d frames, %d mark-reference runs, %.3f s, %.0f runs/s, %zu calls recorded; peak memory %.1f "
        "MB\n",
        frameCount, runs, seconds, runs / seconds, calls, bench::PeakKilobytes() / 1024.0);
    return calls > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!GetPlugIn() || !GetPlugIn()->Load(nullptr)) {
        std::fprintf(stderr, "custom_attributes_bench: the core does not load\n");
        return 1;
    }
    host::testing::SetRecording(false);
    const std::string mode = argc > 1 ? argv[1] : "exchange";
    int result = 2;
    if (mode == "exchange") {
        result = Exchange(argc > 2 ? std::atoi(argv[2]) : 100000);
    } else if (mode == "story" && argc > 3) {
        const std::string kind = argv[2], format = argv[3];
        const Kind k = kind == "core" ? Kind::kCore : kind == "size" ? Kind::kSize : Kind::kPlain;
        const Format f = format == "icml" ? Format::kICML : Format::kTagged;
        const int paragraphs = argc > 4 ? std::atoi(argv[4]) : 100000;
        Trip trip;
        result = RunStory(k, f, paragraphs, &trip) ? 0 : 1;
        if (result == 0) {
            PrintTrip(k, f, paragraphs, trip);
            std::printf("peak memory %.1f MB\n", bench::PeakKilobytes() / 1024.0);
        }
    } else if (mode == "draw") {
        result = Draw(argc > 2 ? std::atoi(argv[2]) : 400, argc > 3 ? std::atoi(argv[3]) : 20000);
    } else {
        std::fprintf(stderr, "usage: custom_attributes_bench exchange|story STORY FORMAT|draw ...\n");
    }
    GetPlugIn()->Unload();
    return result;
}
