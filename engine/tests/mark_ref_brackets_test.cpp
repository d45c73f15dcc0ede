// Mark references are drawn with a bracket at each end: where the reference starts and ends,
// whatever runs and lines it spans, at the height of its type, and never on printed pages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/custom_text_attributes.h"
#include "host/attributes.h"
#include "host/graphics_port.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/strands.h"
#include "host/testing/document_builder.h"
#include "host/text_adornments.h"
#include "host/text_model.h"

namespace {

// One stroked bracket: the line it was drawn on (counting the lines drawn on from 0) and its
// four points in the line's drawing coordinates.
struct Bracket {
    int32 line = 0;
    std::vector<PMPoint> points;
};

// A start bracket at x, C above the baseline with arms D long, and an end bracket whose
// vertical stroke stands at x.
std::vector<PMPoint> Start(PMReal x, PMReal c) {
    const PMReal d = 0.2 * c;
    return {{x + d, -c}, {x, -c}, {x, 0.25}, {x + d, 0.25}};
}
std::vector<PMPoint> End(PMReal x, PMReal c) {
    const PMReal d = 0.2 * c;
    return {{x - d, 0.25}, {x, 0.25}, {x, -c}, {x - d, -c}};
}

struct MarkRefBrackets : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(GetPlugIn()->Load(nullptr));
        MakeStory();
    }
    // 12 pt type: 6 pt a character, 20 characters a line of the 120 pt frame; the column's x
    // runs from -60. "aaa bbb ccc ddd eee " is the first line, "fff" and the story's closing
    // paragraph end (23) the second.
    void MakeStory() {
        story = builder.AddStory(u"aaa bbb ccc ddd eee fff");
        frame = builder.AddTextFrame(story, {100, 200, 220, 300});
    }
    void TearDown() override { GetPlugIn()->Unload(); }

    void Apply(int32 start, int32 length, IPMUnknown* attribute) {
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(model->QueryStrand(
                                           host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})))
            ->ApplyOverrides(start, length, list);
    }
    void Refer(int32 start, int32 length, int32 markChar = 'A', bool16 optionS = kFalse) {
        InterfacePtr<ITextAttrMarkRef> ref(
            static_cast<ITextAttrMarkRef*>(CreateObject(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
        ref->Set(markChar, kTrue, kTrue, optionS, 0, kFalse, WideString());
        Apply(start, length, ref.get());
    }
    void PointSize(int32 start, int32 length, PMReal size) {
        InterfacePtr<ITextAttrRealNumber> attribute(static_cast<ITextAttrRealNumber*>(
            CreateObject(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
        attribute->Set(size);
        Apply(start, length, attribute.get());
    }
    std::vector<host::PortCall> Calls(int32 flags = host::kDrawForScreen,
                                      host::TextDrawOptions options = {}) {
        InterfacePtr<IGraphicsPort> port = host::NewRecordingPort();
        host::DrawFrame(UIDRef(db, frame), {port.get(), {}}, flags, options);
        return InterfacePtr<host::IPortRecording>(port.get(), UseDefaultIID())->GetCalls();
    }
    std::vector<Bracket> Brackets(host::TextDrawOptions options = {}) {
        std::vector<Bracket> brackets;
        int32 line = -1;
        for (const host::PortCall& call : Calls(host::kDrawForScreen, options)) {
            if (call.op == host::PortCall::kConcatMatrix)
                ++line;
            else if (call.op == host::PortCall::kNewPath)
                brackets.push_back({line, {}});
            else if (call.op == host::PortCall::kMoveTo || call.op == host::PortCall::kLineTo)
                brackets.back().points.push_back({call.args[0], call.args[1]});
        }
        return brackets;
    }
    void ExpectBrackets(const std::vector<Bracket>& expected, host::TextDrawOptions options = {}) {
        const std::vector<Bracket> drawn = Brackets(options);
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].line, expected[i].line) << i;
            ASSERT_EQ(drawn[i].points.size(), 4u) << i;
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_NEAR(drawn[i].points[k].x, expected[i].points[k].x, 1e-9) << i << ' ' << k;
                EXPECT_NEAR(drawn[i].points[k].y, expected[i].points[k].y, 1e-9) << i << ' ' << k;
            }
        }
    }

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    UID story = kInvalidUID;
    UID frame = kInvalidUID;
};

constexpr PMReal kC12 = 12 - 0.375;  // the bracket's height for 12 pt type

TEST_F(MarkRefBrackets, ARunInALineGetsBothBracketsInTheUIColourAndStrokeState) {
    Refer(4, 3);  // bbb: x -36 to -18
    ExpectBrackets({{0, Start(-36, kC12)}, {0, End(-18, kC12)}});
    // The same points with a matrix per glyph.
    ExpectBrackets({{0, Start(-36, kC12)}, {0, End(-18, kC12)}}, {.glyphMatrices = true});

    const std::vector<host::PortCall> calls = Calls();
    ASSERT_GE(calls.size(), 9u);
    std::string state;
    for (std::size_t i = 2; i < 8; ++i)
        state += calls[i].Describe() + '\n';
    EXPECT_EQ(state,
              "gsave\nsetrgbcolor 0.9019607843137255 0 0.35294117647058826\nsetopacity 0.8 0\n"
              "setlinewidth 0.5\nsetlinecap 2\nsetlinejoin 0\n");
    // The adornment restores what it saved, then the line's state is restored.
    EXPECT_EQ(calls[calls.size() - 2].op, host::PortCall::kGRestore);
    EXPECT_EQ(calls.back().op, host::PortCall::kGRestore);
}

TEST_F(MarkRefBrackets, AReferenceIsBracketedAtItsEndsAcrossRunsAndLines) {
    struct Case {
        const char* what;
        void (*apply)(MarkRefBrackets&);
        std::vector<Bracket> expected;
    };
    const Case cases[] = {
        {"over the line end: the start on the first line, the end on the second",
         [](MarkRefBrackets& t) { t.Refer(16, 6); },
         {{0, Start(36, kC12)}, {1, End(-48, kC12)}}},
        {"split into runs by a point size: one pair",
         [](MarkRefBrackets& t) {
             t.Refer(4, 6);
             t.PointSize(6, 2, 12);
         },
         {{0, Start(-36, kC12)}, {0, End(0, kC12)}}},
        {"a neighbour differing only in optionS is the same reference",
         [](MarkRefBrackets& t) {
             t.Refer(4, 3);
             t.Refer(7, 3, 'A', kTrue);
         },
         {{0, Start(-36, kC12)}, {0, End(0, kC12)}}},
        {"touching references of different kinds: a pair each",
         [](MarkRefBrackets& t) {
             t.Refer(4, 3, 'A');
             t.Refer(7, 3, 'B');
         },
         {{0, Start(-36, kC12)}, {0, End(-18, kC12)}, {0, Start(-18, kC12)}, {0, End(0, kC12)}}},
        {"a kind of 0 is no reference: its neighbour is bracketed",
         [](MarkRefBrackets& t) {
             t.Refer(4, 3, 'A');
             t.Refer(7, 3, 0);
         },
         {{0, Start(-36, kC12)}, {0, End(-18, kC12)}}},
        {"ending before the thread's closing paragraph end",
         [](MarkRefBrackets& t) { t.Refer(20, 3); },
         {{0, Start(-60, kC12)}, {0, End(-42, kC12)}}},
        {"holding the closing paragraph end: the end bracket stands before it",
         [](MarkRefBrackets& t) { t.Refer(20, 4); },
         {{0, Start(-60, kC12)}, {0, End(-42, kC12)}}},
        {"the closing paragraph end alone draws nothing", [](MarkRefBrackets& t) { t.Refer(23, 1); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeStory();
        c.apply(*this);
        ExpectBrackets(c.expected);
    }
}

TEST_F(MarkRefBrackets, BracketsFollowTheTypeSizeAndNeverShrinkBelowThreePoints) {
    Refer(0, 3);
    PointSize(0, 3, 24);  // aaa: 12 pt a character
    Refer(4, 3, 'B');
    PointSize(4, 3, 2);  // bbb: 1 pt a character, in a line of 24 pt type
    Refer(20, 3, 'C');
    PointSize(20, 4, 2);  // fff and the paragraph end: a line of 2 pt type
    ExpectBrackets({{0, Start(-60, 23.625)},
                    {0, End(-24, 23.625)},
                    // Type smaller than its line's is bracketed up to the line's ascent.
                    {0, Start(-18, 0.8 * 24 - 0.375)},
                    {0, End(-15, 0.8 * 24 - 0.375)},
                    {1, Start(-60, 3)},
                    {1, End(-57, 3)}});
}

TEST_F(MarkRefBrackets, PrintedAndExportedPagesShowNone) {
    Refer(4, 3);
    for (int32 flags :
         {host::kDrawForPrint, host::kDrawForExport, host::kDrawForScreen | host::kDrawForPrint}) {
        for (const host::PortCall& call : Calls(flags))
            EXPECT_NE(call.op, host::PortCall::kStroke) << flags;
    }
}

TEST_F(MarkRefBrackets, OnlyAReferenceToAKindAsksForThem) {
    InterfacePtr<ITextAttrMarkRef> ref(
        static_cast<ITextAttrMarkRef*>(CreateObject(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
    InterfacePtr<IAttrReport> report(ref.get(), UseDefaultIID());
    TextAdornmentRequests none;
    report->RequestAdornments(&none);
    EXPECT_TRUE(none.GetRequests().empty());
    ref->Set('A', kFalse, kFalse, kFalse, 0, kFalse, WideString());
    TextAdornmentRequests requests;
    report->RequestAdornments(&requests);
    EXPECT_EQ(requests.GetRequests(),
              (std::vector<TextAdornmentRequests::Request>{{ClassID{0xA6718}, kTAMarkRefBoss, 0}}));
    // Marks and sub-story names ask for nothing.
    for (ClassID cls : {kTAMarkBoss, kTASubStoryBoss}) {
        InterfacePtr<IAttrReport> other(
            static_cast<IAttrReport*>(CreateObject(cls, PMIID{IAttrReport::kDefaultIID})));
        TextAdornmentRequests asked;
        other->RequestAdornments(&asked);
        EXPECT_TRUE(asked.GetRequests().empty());
    }
}

}  // namespace
