// Appends paragraphs of about 60 characters one at a time to a story threaded through
// page-sized frames, asking after each whether the story is overset, as an import does after
// each record. The frames hold every paragraph, so all of them are laid out. Prints the appends
// per second of processor time over the stretch that ends at 2,000 paragraphs and over the one
// that ends at the last paragraph (the medians of several runs), and their ratio. Processor time,
// not the wall clock: a stretch lasts milliseconds, and on a shared machine one preemption in it
// would be taken for the composer slowing down.
//
//   composer_bench [paragraphs]   (20000 when not given, at least 2000)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "host/cmd_utils.h"
#include "host/layout.h"
#include "host/pm_string.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/reset.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "repeated_runs.h"
#include "run_figures.h"

namespace {

// A page is 612 x 792 pt; the frame leaves a margin of 36 pt: 90 characters of 12 pt a line, so
// each paragraph is one line, and 50 lines of 14.4 pt a frame.
constexpr PMRect kFrameBounds{36, 36, 576, 756};
constexpr int kLinesPerFrame = 50;
constexpr int kFirstMark = 2000;
// The appends timed before each mark.
constexpr int kStretch = 500;
// Runs, each in a new document; the figures printed are their medians.
constexpr int kRuns = 7;

// Words of 2 to 9 letters joined by spaces until the paragraph holds 55 to 65 characters.
class ParagraphMaker {
public:
    std::u16string Next() {
        static const char16_t* const kWords[] = {u"at",     u"data",     u"record", u"publish",   u"page",
                                                 u"column", u"template", u"price",  u"catalogue", u"item"};
        const std::size_t target = 55 + Random() % 11;
        std::u16string text;
        while (text.size() < target) {
            if (!text.empty())
                text += u' ';
            text += kWords[Random() % 10];
        }
        text.resize(target);
        return text;
    }

private:
    unsigned Random() {
        fState = fState * 1103515245u + 12345u;
        return (fState >> 16) & 0x7FFF;
    }
    unsigned fState = 2024;
};

struct Figures {
    int frames = 0;
    double seconds = 0;
    double firstRate = 0;  // appends per second over the stretch that ends at kFirstMark
    double lastRate = 0;   // over the stretch that ends at the last paragraph
};

// One run in a new document; false when a paragraph was not laid out.
bool Run(int paragraphs, Figures* figures) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"");
    // One frame on each page, one more than the paragraphs fill.
    figures->frames = paragraphs / kLinesPerFrame + 1;
    for (int i = 0; i < figures->frames; ++i) {
        if (i > 0)
            doc.AddSpread();
        doc.AddTextFrame(story, kFrameBounds, i);
    }
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    InterfacePtr<ITextModelCmds> cmds(db, story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());

    ParagraphMaker maker;
    const double start = bench::ProcessorSeconds();
    double stretchStart = start;
    for (int n = 1; n <= paragraphs; ++n) {
        if (n == kFirstMark - kStretch + 1 || n == paragraphs - kStretch + 1)
            stretchStart = bench::ProcessorSeconds();
        // The first paragraph fills the story's empty one; each later one starts with the CR
        // that ends the one before.
        std::u16string text = maker.Next();
        if (n > 1)
            text.insert(text.begin(), kTextChar_CR);
        const int32 end = model->GetPrimaryStoryThreadSpan() - 1;
        InterfacePtr<ICommand> insert(
            cmds->InsertCmd(end, boost::shared_ptr<WideString>(new WideString(text)), 0));
        if (CmdUtils::ProcessCommand(insert.get()) != kSuccess || frames->IsOverset()) {
            std::fprintf(stderr, "composer_bench: paragraph %d was not laid out\n", n);
            return false;
        }
        if (n == kFirstMark)
            figures->firstRate = kStretch / (bench::ProcessorSeconds() - stretchStart);
        if (n == paragraphs)
            figures->lastRate = kStretch / (bench::ProcessorSeconds() - stretchStart);
    }
    figures->seconds = bench::ProcessorSeconds() - start;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int paragraphs = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (paragraphs < kFirstMark) {
        std::fprintf(stderr, "composer_bench: at least %d paragraphs\n", kFirstMark);
        return 2;
    }
    Figures figures;
    bench::MedianRates medians;
    if (!bench::RepeatOnStandIn(
            kRuns, &figures, [&](Figures* f) { return Run(paragraphs, f); }, &medians))
        return 1;
    const double firstRate = medians.firstRate;
    const double lastRate = medians.lastRate;
    std::printf(
        "composer: %d paragraphs in %d frames, %.2f s a run; %.0f appends/s at %d, %.0f appends/s at %d; "
        "ratio %.2f\n",
        paragraphs, figures.frames, medians.seconds, firstRate, kFirstMark, lastRate, paragraphs,
        lastRate / firstRate);
    return 0;
}
