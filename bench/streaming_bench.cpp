// Streams paragraphs of about 80 characters, each written as three pieces with their own
// character overrides and ended by a paragraph end, through the buffered story into a story
// of the stand-in, as an import writes its output. Prints the paragraphs per second over the
// first and the last 10,000 paragraphs (the medians of several runs), their ratio, and the
// host commands sent per paragraph.
//
//   streaming_bench [paragraphs]   (100000 when not given, at least 20000)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "docmodel/streaming_story.h"
#include "foundation/corvel_ids.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/reset.h"
#include "host/testing/test_plug_in.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "repeated_runs.h"

// The document model reaches its plug-in through GetPlugIn; the benchmark stands in for it.
namespace {
host::testing::TestPlugIn gPlugIn(kCorvelPluginID, PluginDescription{});
}  // namespace
extern "C" PlugIn* GetPlugIn() { return &gPlugIn; }

namespace {

constexpr int kStretch = 10000;
constexpr int kRuns = 3;

// The three pieces of a paragraph: a label, a value and a note, 76 to 84 characters in all.
class ParagraphMaker {
public:
    std::u16string Piece(int which) {
        static const char16_t* const kWords[] = {u"at",     u"data",     u"record", u"publish",   u"page",
                                                 u"column", u"template", u"price",  u"catalogue", u"item"};
        static const std::size_t kLengths[] = {14, 50, 12};
        const std::size_t target = kLengths[which] + Random() % 3;
        std::u16string text;
        while (text.size() < target) {
            text += kWords[Random() % 10];
            text += u' ';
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

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Figures {
    double seconds = 0;
    double firstRate = 0;  // paragraphs per second over the first stretch
    double lastRate = 0;   // over the last one
    double commandsPerParagraph = 0;
};

int32 TextCommands() {
    const ClassID kinds[] = {host::kInsertTextCmdBoss,     host::kDeleteTextCmdBoss,
                             host::kReplaceTextCmdBoss,    host::kApplyTextOverridesCmdBoss,
                             host::kApplyTextStyleCmdBoss, host::kClearTextOverridesCmdBoss};
    int32 count = 0;
    for (ClassID kind : kinds)
        count += host::testing::CommandJournal().Count(kind);
    return count;
}

// One run in a new document; false when the story does not hold what was written.
bool Run(int paragraphs, Figures* figures) {
    host::testing::DocumentBuilder doc;
    const UID storyUID = doc.AddStory(u"");
    ZqDocument* document = new ZqDocument(doc.GetDataBase());
    const TextRange start{0, 0};
    auto* story = new ZqStreamingStory(document, storyUID, &start);
    ZqRelease(document);
    // Sizes and scales of the three pieces; the value keeps the style's own.
    const double kSizes[] = {9, 0, 11};
    const double kScales[] = {0, 0, 0.9};

    ParagraphMaker maker;
    std::size_t written = 0;
    const int32 commandsBefore = TextCommands();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    Clock::time_point stretchStart = begin;
    for (int n = 1; n <= paragraphs; ++n) {
        if (n == paragraphs - kStretch + 1)
            stretchStart = Clock::now();
        for (int piece = 0; piece < 3; ++piece) {
            if (kSizes[piece] != 0)
                story->Character().SetRealAttribute(host::kTextAttrPointSizeBoss, kSizes[piece]);
            else
                story->Character().ClearAttribute(host::kTextAttrPointSizeBoss);
            if (kScales[piece] != 0)
                story->Character().SetRealAttribute(host::kTextAttrXGlyphScaleBoss, kScales[piece]);
            else
                story->Character().ClearAttribute(host::kTextAttrXGlyphScaleBoss);
            std::u16string text = maker.Piece(piece);
            if (piece == 2)
                text += u'\r';
            written += text.size();
            if (!story->InsertText(text.data(), static_cast<int32>(text.size()))) {
                std::fprintf(stderr, "streaming_bench: paragraph %d was refused\n", n);
                return false;
            }
        }
        if (n == kStretch)
            figures->firstRate = kStretch / Seconds(Clock::now() - begin);
        if (n == paragraphs)
            figures->lastRate = kStretch / Seconds(Clock::now() - stretchStart);
    }
    ZqRelease(story);
    figures->seconds = Seconds(Clock::now() - begin);
    figures->commandsPerParagraph = static_cast<double>(TextCommands() - commandsBefore) / paragraphs;

    // Every character went in, the temporary paragraph end is gone, and the last paragraph
    // carries its three runs.
    InterfacePtr<ITextModel> model(doc.GetDataBase(), storyUID, UseDefaultIID());
    InterfacePtr<IAttributeStrand> characters(static_cast<IAttributeStrand*>(
        model->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    if (static_cast<std::size_t>(model->TotalLength()) != written + 1) {
        std::fprintf(stderr, "streaming_bench: the story holds %d characters, %zu written\n",
                     model->TotalLength(), written + 1);
        return false;
    }
    InterfacePtr<ITextScanner> scanner(model.get(), UseDefaultIID());
    int32 paragraphLength = 0;
    const int32 lastParagraph = scanner->FindParagraph(model->TotalLength() - 2, &paragraphLength);
    int32 runs = 0;
    for (int32 at = lastParagraph; at < model->TotalLength() - 1; ++runs) {
        int32 count = 0;
        characters->GetLocalOverrides(at, &count, nullptr);
        at += std::max(count, 1);
    }
    if (runs != 3) {
        std::fprintf(stderr, "streaming_bench: the last paragraph has %d runs\n", runs);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int paragraphs = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (paragraphs < 2 * kStretch) {
        std::fprintf(stderr, "streaming_bench: at least %d paragraphs\n", 2 * kStretch);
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
        "streaming story: %d paragraphs, %.2f s a run; %.0f paragraphs/s over the first %d, %.0f over the "
        "last "
        "%d; ratio %.2f; %.2f host commands a paragraph\n",
        paragraphs, medians.seconds, firstRate, kStretch, lastRate, kStretch, lastRate / firstRate,
        figures.commandsPerParagraph);
    return 0;
}
