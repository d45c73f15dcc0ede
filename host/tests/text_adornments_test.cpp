// Text adornments: runs that carry an attribute whose report asks for an adornment are handed
// to it with their place, measures and glyphs, in the line's drawing coordinates; the recording
// port keeps what was drawn and plays it on; UI colours answer their RGB.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/attributes.h"
#include "host/graphics_port.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/swatches.h"
#include "host/testing/document_builder.h"
#include "host/text_adornments.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

using host::testing::DocumentBuilder;

constexpr ClassID kTagAttribute{0x7E0400};
constexpr ClassID kTagAdornment{0x7E0401};
constexpr ImplementationID kTagIdentityImpl{0x7E0410};
constexpr ImplementationID kTagReportImpl{0x7E0411};
constexpr ImplementationID kTagAdornmentImpl{0x7E0412};

// A character attribute of a plug-in's: one byte of value; its report asks for the adornment
// unless the value is 0.
class TagIdentity final : public CPMUnknown<IAttributeIdentity> {
public:
    using CPMUnknown::CPMUnknown;
    ClassID GetAttributeClass() const override { return kTagAttribute; }
    std::string GetValueBytes() const override { return fBytes; }
    void SetValueBytes(const std::string& bytes) override { fBytes = bytes; }

private:
    std::string fBytes = std::string(1, '\0');
};

class TagReport final : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsParagraphAttribute() const override { return kFalse; }
    PMIID GetValueIID() const override { return PMIID{IAttributeIdentity::kDefaultIID}; }
    void RequestAdornments(TextAdornmentRequests* requests) const override {
        InterfacePtr<IAttributeIdentity> value(this, UseDefaultIID());
        if (value->GetValueBytes() != std::string(1, '\0'))
            requests->Add(kTagAdornment, kTagAttribute, 0);
    }
    void AppendDescription(PMString*) const override {}
};

// What the adornment was handed, run by run.
struct Drawn {
    int32 start = 0;
    int32 count = 0;
    PMReal x = 0;
    PMRect lineBounds;
    PMReal sizes[4] = {};
    std::vector<PMReal> widths;
    std::vector<PMMatrix> matrices;
    int32 flags = 0;
};
std::vector<Drawn> gDrawn;

// Draws a line under its run, from its origin to the end of its glyphs.
class TagAdornment final : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    void GetDrawPriority(uint32* priority) const override { *priority = 1; }
    void Draw(const host::GraphicsData& graphics, int32 flags, IComposedRunData* run,
              const GlyphRunData& glyphs) override {
        Drawn drawn;
        drawn.start = run->GetTextIndex();
        drawn.count = run->GetCharCount();
        drawn.x = run->GetXPosition();
        InterfacePtr<IComposedLineData> line(run->QueryLine());
        drawn.lineBounds = line->GetBounds();
        run->GetSizes(drawn.lineBounds, drawn.sizes);
        drawn.widths = glyphs.widths;
        drawn.matrices = glyphs.matrices;
        drawn.flags = flags;
        InterfacePtr<ITextModel> model(run->QueryTextModel());
        EXPECT_TRUE(model);
        PMReal width = 0;
        for (PMReal w : glyphs.widths)
            width += w;
        graphics.port->NewPath();
        graphics.port->MoveTo(drawn.x, 1);
        graphics.port->LineTo(drawn.x + width, 1);
        graphics.port->Stroke();
        gDrawn.push_back(std::move(drawn));
    }
};

struct TextAdornments : ::testing::Test {
    void SetUp() override {
        static const ImplementationInfo kImplementations[] = {
            {kTagIdentityImpl, &host::MakeImplementation<TagIdentity>},
            {kTagReportImpl, &host::MakeImplementation<TagReport>},
            {kTagAdornmentImpl, &host::MakeImplementation<TagAdornment>},
        };
        static const ClassDescription kClasses[] = {
            {kTagAttribute,
             ClassID{},
             {{PMIID{IAttributeIdentity::kDefaultIID}, kTagIdentityImpl},
              {PMIID{IAttrReport::kDefaultIID}, kTagReportImpl}}},
            {kTagAdornment, ClassID{}, {{PMIID{ITextAdornment::kDefaultIID}, kTagAdornmentImpl}}},
        };
        ASSERT_TRUE(host::RegisterImplementations(kImplementations));
        ASSERT_TRUE(host::RegisterClasses(kClasses));
        gDrawn.clear();
    }

    // A story in a frame of 120 x 100 pt at (100, 200) on the first spread (12 pt type: 6 pt a
    // character, 20 characters a line).
    UID MakeStory(std::u16string_view text) {
        story = builder.AddStory(text);
        frame = builder.AddTextFrame(story, {100, 200, 220, 300});
        return story;
    }
    void Apply(int32 start, int32 length, IPMUnknown* attribute) {
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(model->QueryStrand(
                                           host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})))
            ->ApplyOverrides(start, length, list);
    }
    void Tag(int32 start, int32 length, char value) {
        InterfacePtr<IAttributeIdentity> tag(static_cast<IAttributeIdentity*>(
            CreateObject(kTagAttribute, PMIID{IAttributeIdentity::kDefaultIID})));
        tag->SetValueBytes(std::string(1, value));
        Apply(start, length, tag.get());
    }
    void PointSize(int32 start, int32 length, PMReal size) {
        InterfacePtr<ITextAttrRealNumber> attribute(static_cast<ITextAttrRealNumber*>(
            CreateObject(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
        attribute->Set(size);
        Apply(start, length, attribute.get());
    }
    std::vector<host::PortCall> Draw(int32 flags = host::kDrawForScreen, host::TextDrawOptions options = {}) {
        InterfacePtr<IGraphicsPort> port = host::NewRecordingPort();
        host::DrawFrame(UIDRef(db, frame), {port.get(), {}}, flags, options);
        return InterfacePtr<host::IPortRecording>(port.get(), UseDefaultIID())->GetCalls();
    }

    DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    UID story = kInvalidUID;
    UID frame = kInvalidUID;
};

TEST_F(TextAdornments, EachTaggedRunIsHandedItsPlaceMeasuresAndGlyphs) {
    // Line 1 "aaa bbb ccc ddd eee " (the last word does not fit), line 2 "fff\r".
    MakeStory(u"aaa bbb ccc ddd eee fff");
    Tag(4, 3, 1);   // bbb: one run
    Tag(8, 2, 1);   // cc, then d of another value: two runs side by side
    Tag(10, 3, 2);  // c d...
    Tag(16, 7, 1);  // eee fff: split by the line end
    PointSize(16, 1, 24);
    const std::vector<host::PortCall> calls = Draw();
    ASSERT_EQ(gDrawn.size(), 6u);
    struct Expected {
        int32 start, count;
        PMReal x, size;
    };
    // Column x starts at -60 (the frame's inner bounds are centred on it).
    const Expected expected[] = {
        {4, 3, -60 + 24, 12},  {8, 2, -60 + 48, 12},   {10, 3, -60 + 60, 12},
        {16, 1, -60 + 96, 24}, {17, 3, -60 + 108, 12}, {20, 3, -60, 12},
    };
    for (std::size_t i = 0; i < gDrawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gDrawn[i].start, expected[i].start);
        EXPECT_EQ(gDrawn[i].count, expected[i].count);
        EXPECT_DOUBLE_EQ(gDrawn[i].x, expected[i].x);
        EXPECT_EQ(gDrawn[i].widths,
                  std::vector<PMReal>(static_cast<std::size_t>(expected[i].count), expected[i].size / 2));
        EXPECT_TRUE(gDrawn[i].matrices.empty());
        EXPECT_EQ(gDrawn[i].flags, host::kDrawForScreen);
    }
    // The sizes: the run's ascent and point size, the line's ascent, the run's descent. The
    // first line's largest size is 24, so it is 28.8 high with its baseline 19.2 down.
    const PMRect line1 = gDrawn[0].lineBounds;
    EXPECT_DOUBLE_EQ(line1.left, -60);
    EXPECT_DOUBLE_EQ(line1.right, 60);
    EXPECT_NEAR(line1.bottom - line1.top, 28.8, 1e-9);
    const PMReal sizes12[] = {9.6, 12, 19.2, 2.4};
    const PMReal sizes24[] = {19.2, 24, 19.2, 4.8};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(gDrawn[0].sizes[k], sizes12[k], 1e-9) << k;
        EXPECT_NEAR(gDrawn[3].sizes[k], sizes24[k], 1e-9) << k;
    }
    EXPECT_NEAR(gDrawn[5].sizes[2], 9.6, 1e-9);  // the second line is all 12 pt

    // Per line: the state saved, the line's baseline moved to y = 0 on the pasteboard, the
    // adornments' drawing, the state restored.
    ASSERT_EQ(calls.size(), 2 + 4 * 5 + 1 + 2 + 4 + 1u);
    EXPECT_EQ(calls[0].op, host::PortCall::kGSave);
    EXPECT_EQ(calls[1].op, host::PortCall::kConcatMatrix);
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(UIDRef(db, builder.GetFirstColumn(frame)));
    const PMPoint origin = toPasteboard.Transform({0, line1.top + 19.2});
    EXPECT_EQ(calls[1].args, (std::vector<PMReal>{1, 0, 0, 1, origin.x, origin.y}));
    EXPECT_DOUBLE_EQ(origin.x, 160);
    EXPECT_EQ(calls[2].Describe(), "newpath");
    EXPECT_EQ(calls[3].Describe(), "moveto -36 1");
    EXPECT_EQ(calls[22].op, host::PortCall::kGRestore);
    EXPECT_EQ(calls.back().op, host::PortCall::kGRestore);
}

TEST_F(TextAdornments, MatricesFlagsAndRunsThatAskForNothing) {
    MakeStory(u"ab\tcd");
    Tag(0, 1, 0);  // a value whose report asks for nothing
    Tag(1, 4, 1);  // b, the tab, c and d
    Draw(host::kDrawForPrint, {.glyphMatrices = true});
    ASSERT_EQ(gDrawn.size(), 1u);
    EXPECT_EQ(gDrawn[0].flags, host::kDrawForPrint);
    // The tab reaches the stop at 36 from the column's edge.
    EXPECT_EQ(gDrawn[0].widths, (std::vector<PMReal>{6, 24, 6, 6}));
    ASSERT_EQ(gDrawn[0].matrices.size(), 4u);
    EXPECT_EQ(gDrawn[0].matrices[2], PMMatrix::Translation(30, 0));
}

TEST_F(TextAdornments, AStoryWithoutAdornmentsDrawsNothing) {
    MakeStory(u"plain text");
    PointSize(0, 5, 20);
    EXPECT_TRUE(Draw().empty());
    EXPECT_TRUE(gDrawn.empty());
}

// Plays calls into a text, as a drawing port would draw them.
struct TextPlayer : host::PortPlayer {
    void Play(const host::PortCall& call) override { played += call.Describe() + '\n'; }
    std::string played;
};

TEST(RecordingPort, RecordsInOrderAndPlaysOn) {
    InterfacePtr<IGraphicsPort> port = host::NewRecordingPort();
    InterfacePtr<host::IPortRecording> recording(port.get(), UseDefaultIID());
    ASSERT_TRUE(recording);
    TextPlayer player;
    recording->SetPlayer(&player);
    port->GSave();
    port->ConcatMatrix(PMMatrix::Translation(2, 3));
    port->SetRGBColor(1, 0.5, 0);
    port->SetOpacity(0.8, kFalse);
    port->SetLineWidth(0.5);
    port->SetLineCap(2);
    port->SetLineJoin(0);
    port->NewPath();
    port->MoveTo(1.5, -9);
    port->LineTo(0, 0.25);
    port->ClosePath();
    port->Stroke();
    port->GRestore();
    const std::string expected =
        "gsave\nconcat 1 0 0 1 2 3\nsetrgbcolor 1 0.5 0\nsetopacity 0.8 0\nsetlinewidth 0.5\n"
        "setlinecap 2\nsetlinejoin 0\nnewpath\nmoveto 1.5 -9\nlineto 0 0.25\nclosepath\nstroke\ngrestore\n";
    EXPECT_EQ(host::DescribeCalls(recording->GetCalls()), expected);
    EXPECT_EQ(player.played, expected);

    // A port that only plays keeps nothing.
    recording->ClearCalls();
    recording->SetKeepCalls(false);
    port->Stroke();
    EXPECT_TRUE(recording->GetCalls().empty());
    EXPECT_EQ(player.played, expected + "stroke\n");
}

TEST(UIColors, AnswerTheirRGBUpToIndex32) {
    DocumentBuilder builder;
    InterfacePtr<IUIColorUtils> colors = UtilsBoss::QueryUtils<IUIColorUtils>();
    PMReal red = -1, green = -1, blue = -1;
    ASSERT_TRUE(colors->GetUIColorRGB(32, &red, &green, &blue));
    EXPECT_DOUBLE_EQ(red, 230 / 255.0);
    EXPECT_DOUBLE_EQ(green, 0);
    EXPECT_DOUBLE_EQ(blue, 90 / 255.0);
    ASSERT_TRUE(colors->GetUIColorRGB(1, &red, &green, &blue));
    EXPECT_EQ(std::vector<PMReal>({red, green, blue}), (std::vector<PMReal>{1, 0, 0}));
    for (int32 index : {-1, 33}) {
        EXPECT_FALSE(colors->GetUIColorRGB(index, &red, &green, &blue)) << index;
        EXPECT_EQ(colors->GetUIColorUID(index, builder.GetDataBase()), kInvalidUID) << index;
    }
    const UID color32 = colors->GetUIColorUID(32, builder.GetDataBase());
    EXPECT_NE(color32, kInvalidUID);
    EXPECT_EQ(colors->GetUIColorIndex(color32, builder.GetDataBase()), 32);
}

}  // namespace
