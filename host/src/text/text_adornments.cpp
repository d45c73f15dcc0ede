// Text adornments: the runs of a column handed to the adornments their attributes asked for.

#include "host/text_adornments.h"

#include <algorithm>

#include "composer.h"
#include "host/attributes.h"
#include "host/composed_lines.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/text_model.h"
#include "line_breaking.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

// Splits the placed lines of a column into runs, asks the character attributes of each run which
// adornments they want and lets those draw in priority order. DrawFrame walks a frame's columns,
// and the column functions do the work line by line, refilling one shared line object and one
// shared run object before the adornments read them. RegisterTextAdornmentClasses has to run
// first, since both objects are made by class ID. Requests are kept once for each adornment class:
// a second one is dropped, so the attribute and data of the first stand.
void TextAdornmentRequests::Add(ClassID adornment, ClassID attribute, int32 data) {
    const bool asked = std::any_of(fRequests.begin(), fRequests.end(),
                                   [adornment](const Request& r) { return r.adornment == adornment; });
    if (!asked)
        fRequests.push_back({adornment, attribute, data});
}

namespace host {
namespace {

constexpr ClassID kComposedRunBoss = HostClass(2451);
constexpr ClassID kComposedLineBoss = HostClass(2452);

// Characters of one line that carry one run of the character strand and one point size and
// horizontal scale, each a glyph as wide as the composer's advance.
struct DrawnRun {
    int32 start = 0;
    int32 count = 0;
    PMReal x = 0;  // the pen's position before its first glyph, in the column's inner coordinates
    PMReal size = 0;
    PMReal scale = 1;
    std::vector<PMReal> widths;
};

// The drawing loop writes `bounds` directly for each line; adornments reach it through the
// interface only.
class ComposedLineData final : public CPMUnknown<IComposedLineData> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetBounds() const override { return bounds; }
    PMRect bounds;
};

// A view on a DrawnRun that owns nothing: the drawing loop points it at the current run, line and
// model, and the getters read through those pointers.
class ComposedRunData final : public CPMUnknown<IComposedRunData> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetTextIndex() const override { return run->start; }
    int32 GetCharCount() const override { return run->count; }
    PMReal GetXPosition() const override { return run->x; }
    ITextModel* QueryTextModel() const override {
        // QueryInterface adds a reference, so the caller has to release the result, just as with
        // QueryLine.
        return static_cast<ITextModel*>(model->QueryInterface(PMIID{ITextModel::kDefaultIID}));
    }
    IComposedLineData* QueryLine() const override {
        return static_cast<IComposedLineData*>(line->QueryInterface(PMIID{IComposedLineData::kDefaultIID}));
    }
    void GetSizes(const PMRect& lineBounds, PMReal sizes[4]) const override {
        // In order: ascent, point size, distance from the top of the given bounds down to the
        // baseline, and descent. Only the third depends on the line: a baseline at 112 in bounds
        // whose top is 100 gives 12.
        sizes[0] = kAscentFactor * run->size;
        sizes[1] = run->size;
        sizes[2] = baseline - lineBounds.top;
        sizes[3] = kDescentFactor * run->size;
    }

    // Borrowed pointers, which must be set before a getter is called and must outlive the
    // adornments' Draw calls.
    const DrawnRun* run = nullptr;
    PMReal baseline = 0;
    const ITextModel* model = nullptr;
    const IComposedLineData* line = nullptr;
};

// Walks the characters once, opening a new run where the strand's run ends or the size or scale
// changes, and otherwise adding the character's advance to the last run.
std::vector<DrawnRun> RunsOf(const PlacedLine& line, const IAttributeStrand* strand, MetricsReader& metrics) {
    std::vector<DrawnRun> runs;
    // Starting at the line's own start makes its first character look up the strand.
    int32 strandRunEnd = line.start;
    for (const PlacedCharacter& c : line.characters) {
        const CharMetrics m = metrics.At(c.index);
        const bool newStrandRun = c.index >= strandRunEnd;
        if (newStrandRun) {
            int32 count = 0, runStart = 0;
            const AttributeBossList* overrides = strand->GetLocalOverrides(c.index, &count, &runStart);
            // The count is taken as reaching on from this character: 5 at index 10 means the next
            // lookup is at 15. With no list or a zero count the step is 1, so the next character
            // looks again.
            strandRunEnd = c.index + (overrides && count > 0 ? count : 1);
        }
        // One strand run can still split here. Characters 10 to 14 under the same overrides, with
        // 13 and 14 in another size, give runs of 3 and 2. A new strand run starts a new DrawnRun
        // even when size and scale stay the same.
        if (runs.empty() || newStrandRun || runs.back().size != m.size || runs.back().scale != m.scale)
            runs.push_back({c.index, 0, c.x, m.size, m.scale, {}});
        runs.back().widths.push_back(c.advance);
        ++runs.back().count;
    }
    return runs;
}

// The adornments that the attributes of the run at `index` ask for, in draw order.
std::vector<InterfacePtr<ITextAdornment>> AdornmentsAt(const IAttributeStrand* strand, int32 index) {
    int32 count = 0, runStart = 0;
    const AttributeBossList* overrides =
        strand ? strand->GetLocalOverrides(index, &count, &runStart) : nullptr;
    if (!overrides)
        return {};
    TextAdornmentRequests requests;
    // Each override may add requests to the same collection, so two attributes asking for one
    // adornment class get a single adornment.
    for (int32 n = 0; n < overrides->CountBossesWithData(); ++n) {
        InterfacePtr<IAttrReport> report(
            static_cast<IAttrReport*>(overrides->QueryBossN(n, PMIID{IAttrReport::kDefaultIID})));
        // Attributes that offer no IAttrReport have nothing to ask for and are passed over.
        if (report)
            report->RequestAdornments(&requests);
    }
    std::vector<std::pair<uint32, InterfacePtr<ITextAdornment>>> made;
    for (const TextAdornmentRequests::Request& request : requests.GetRequests()) {
        // A class that cannot be made as an ITextAdornment is left out without stopping the
        // others.
        InterfacePtr<ITextAdornment> adornment = CreateObject2<ITextAdornment>(request.adornment);
        if (!adornment)
            continue;
        uint32 priority = 0;
        adornment->GetDrawPriority(&priority);
        made.emplace_back(priority, std::move(adornment));
    }
    // Lower priorities come first, so higher ones draw later and over them. The sort is stable to
    // keep adornments of equal priority in the order they were requested.
    std::stable_sort(made.begin(), made.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<InterfacePtr<ITextAdornment>> adornments;
    for (auto& entry : made)
        adornments.push_back(std::move(entry.second));
    return adornments;
}

// The widths are handed on as they are; matrices are filled only when the options ask for them and
// stay empty otherwise.
GlyphRunData GlyphsOf(const DrawnRun& run, const TextDrawOptions& options) {
    GlyphRunData glyphs{run.widths, {}};
    if (!options.glyphMatrices)
        return glyphs;
    PMReal offset = 0;
    for (PMReal width : run.widths) {
        // Offsets count from the run's start, not the column's: widths 5, 7 and 6 give 0, 5 and
        // 12. The run's own place comes from GetXPosition.
        glyphs.matrices.push_back(PMMatrix::Translation(offset, 0));
        offset += width;
    }
    return glyphs;
}

}  // namespace

// For callers without composed lines at hand: fetches the column's placed lines from its story and
// passes them to the overload below.
void DrawColumnTextAdornments(const UIDRef& column, const GraphicsData& graphics, int32 drawFlags,
                              const TextDrawOptions& options) {
    if (!graphics.port)
        return;
    InterfacePtr<ITextFrameColumn> frameColumn(column, UseDefaultIID());
    const UIDRef story = frameColumn ? frameColumn->GetTextModelRef() : kInvalidUIDRef;
    if (story.GetDataBase())
        DrawColumnTextAdornments(column, GetPlacedLines(story, column.GetUID()), graphics, drawFlags,
                                 options);
}

// Draws from the lines given, without fetching them again; they must belong to this column, as its
// bounds and matrix are used for them.
void DrawColumnTextAdornments(const UIDRef& column, const std::vector<PlacedLine>& lines,
                              const GraphicsData& graphics, int32 drawFlags, const TextDrawOptions& options) {
    if (!graphics.port || lines.empty())
        return;
    InterfacePtr<ITextFrameColumn> frameColumn(column, UseDefaultIID());
    const UIDRef story = frameColumn ? frameColumn->GetTextModelRef() : kInvalidUIDRef;
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(column, UseDefaultIID());
    InterfacePtr<ITextScanner> scanner(story, UseDefaultIID());
    if (!model || !geometry || !scanner)
        return;
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    if (!strand)
        return;
    const PMRect area = geometry->GetInnerBounds();
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(column);
    MetricsReader metrics(scanner.get());

    InterfacePtr<IComposedLineData> lineData = CreateObject2<IComposedLineData>(kComposedLineBoss);
    InterfacePtr<IComposedRunData> runData = CreateObject2<IComposedRunData>(kComposedRunBoss);
    // These casts hold because the registration below ties each class to exactly these
    // implementations.
    auto* line = static_cast<ComposedLineData*>(lineData.get());
    auto* run = static_cast<ComposedRunData*>(runData.get());
    run->model = model.get();
    run->line = lineData.get();

    for (const PlacedLine& placed : lines) {
        // Only lines with a negative row are drawn here; those carrying a row index are skipped.
        if (placed.row >= 0)
            continue;
        line->bounds = {area.left, placed.top, area.right, placed.bottom};
        run->baseline = placed.baseline;
        // The port's state is saved at the first run that has adornments, so a line without them
        // leaves the port untouched.
        bool stateSaved = false;
        // The vector of runs lives until this loop ends, which keeps the address of `text` good
        // while the adornments draw.
        for (const DrawnRun& text : RunsOf(placed, strand.get(), metrics)) {
            const std::vector<InterfacePtr<ITextAdornment>> adornments =
                AdornmentsAt(strand.get(), text.start);
            if (adornments.empty())
                continue;
            if (!stateSaved) {
                graphics.port->GSave();
                // The baseline shift applies first, then the column's matrix. Adornments thus draw
                // with y = 0 on the baseline, while x stays in the column's inner coordinates, as
                // GetXPosition answers it.
                graphics.port->ConcatMatrix(toPasteboard.After(PMMatrix::Translation(0, placed.baseline)));
                stateSaved = true;
            }
            run->run = &text;
            const GlyphRunData glyphs = GlyphsOf(text, options);
            for (const InterfacePtr<ITextAdornment>& adornment : adornments)
                adornment->Draw(graphics, drawFlags, runData.get(), glyphs);
        }
        // Pairs with the GSave above; without it the next line's matrix would be added to this
        // one's.
        if (stateSaved)
            graphics.port->GRestore();
    }
}

void DrawFrame(const UIDRef& frame, const GraphicsData& graphics, int32 drawFlags,
               const TextDrawOptions& options) {
    InterfacePtr<IGraphicFrameData> frameData(frame, UseDefaultIID());
    InterfacePtr<IHierarchy> textFrame(
        frame.GetDataBase(), frameData ? frameData->GetTextFrameUID() : kInvalidUID, UseDefaultIID());
    // A frame that is no graphic frame, or holds no text frame, ends up here and draws nothing.
    if (!textFrame)
        return;
    // Children that are not text columns drop out in the call, where the ITextFrameColumn query
    // finds nothing.
    for (int32 i = 0; i < textFrame->GetChildCount(); ++i)
        DrawColumnTextAdornments(UIDRef(frame.GetDataBase(), textFrame->GetChildUID(i)), graphics, drawFlags,
                                 options);
}

void RegisterTextAdornmentClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kComposedRunDataImpl, &MakeImplementation<ComposedRunData>},
        {kComposedLineDataImpl, &MakeImplementation<ComposedLineData>},
    };
    static const ClassDescription kClasses[] = {
        {kComposedRunBoss, ClassID{}, {{PMIID{IComposedRunData::kDefaultIID}, kComposedRunDataImpl}}},
        {kComposedLineBoss, ClassID{}, {{PMIID{IComposedLineData::kDefaultIID}, kComposedLineDataImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host
