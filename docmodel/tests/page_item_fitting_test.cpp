// Fitting pictures to frames, and sizing frames to their pictures or text in one dimension.

#include <cmath>

#include <gtest/gtest.h>

#include "host/attributes.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/graphic_attributes.h"
#include "host/text_frame_options.h"
#include "host/text_model.h"
#include "page_item_settings_fixture.h"

namespace {

using host::testing::CommandJournal;

class FittingFixture : public SettingsFixture {
protected:
    // The picture's scales.
    std::pair<PMReal, PMReal> ScalesOf(UID picture) const {
        InterfacePtr<ITransform> transform(Db(), picture, UseDefaultIID());
        return {transform->GetItemScaleX(), transform->GetItemScaleY()};
    }
    PMRect SpreadBounds(UID item) const { return host::InnerBoundsInSpread(UIDRef(Db(), item)); }
    std::vector<double> FrameBounds(UID frame) {
        PMReal bounds[4] = {};
        EXPECT_TRUE(GetFrameBounds(Item(frame), bounds));
        return {bounds[0], bounds[1], bounds[2], bounds[3]};
    }
    // Fits the frame's height to its content, with margins but no minimum, within the layout's
    // limits.
    int32 HeightFollows(UID frame, PMReal verticalMargin = 0) {
        return Item(frame).FitByDimension(false, false, true, false, false, 0, 0, verticalMargin, 0);
    }
};

void ExpectScales(std::pair<PMReal, PMReal> actual, PMReal x, PMReal y) {
    EXPECT_NEAR(actual.first, x, 1e-9);
    EXPECT_NEAR(actual.second, y, 1e-9);
}

TEST_F(FittingFixture, ContentScaleKeepsThePicturesTopLeft) {
    const UID frame = doc.AddGraphicFrame({0, 0, 100, 100});
    const UID picture = doc.AddPicture(frame, 40, 10);
    Item(frame).SetContentScale(2, 3);
    ExpectScales(ScalesOf(picture), 2, 3);
    EXPECT_EQ(SpreadBounds(picture), (PMRect{0, 0, 80, 30}));
    Item(frame).SetContentScale(kUnsetDimension, 1);
    ExpectScales(ScalesOf(picture), 2, 1);
    // A frame without a picture: nothing.
    const UID empty = doc.AddGraphicFrame({0, 0, 100, 100});
    CommandJournal().Clear();
    Item(empty).SetContentScale(2, 2);
    Item(empty).ApplyFitting(kFitContentMode);
    EXPECT_TRUE(CommandJournal().Entries().empty());
    EXPECT_EQ(Item(empty).GetContentRef(), kInvalidUIDRef);
}

TEST_F(FittingFixture, FittingModesScaleThenCentre) {
    struct Case {
        FittingMode mode;
        PMReal x, y;
    };
    // A 40 x 10 picture in a 100 x 50 frame: 2.5 across, 5 down.
    const Case cases[] = {{kFitContentMode, 2.5, 5},
                          {kFitContentProportionallyMode, 2.5, 2.5},
                          {kFillFrameProportionallyMode, 5, 5},
                          {kCenterContentMode, 1, 1}};
    for (const Case& c : cases) {
        const UID frame = doc.AddGraphicFrame({0, 0, 100, 50});
        const UID picture = doc.AddPicture(frame, 40, 10);
        Item(frame).ApplyFitting(c.mode);
        ExpectScales(ScalesOf(picture), c.x, c.y);
        const PMPoint centre = SpreadBounds(picture).GetCenter();
        EXPECT_NEAR(centre.x, 50, 1e-9) << c.mode;
        EXPECT_NEAR(centre.y, 25, 1e-9) << c.mode;
    }
    // Any other mode does nothing.
    const UID frame = doc.AddGraphicFrame({0, 0, 100, 50});
    doc.AddPicture(frame, 40, 10);
    CommandJournal().Clear();
    Item(frame).ApplyFitting(static_cast<FittingMode>(6));
    Item(frame).ApplyFitting(static_cast<FittingMode>(1));
    EXPECT_TRUE(CommandJournal().Entries().empty());
}

TEST_F(FittingFixture, TargetsFollowThePicturesTurnAndTheFramesScale) {
    struct Case {
        PMReal width, height;  // the picture's
        PMMatrix pictureTurn;
        PMMatrix frameScale;
        PMReal x, y;
    };
    const Case cases[] = {
        // Turned by 90 degrees, a 100 x 50 frame is a 50 x 100 target.
        {40, 10, PMMatrix::Rotation(90), PMMatrix(), 1.25, 10},
        // Scales are kept within 0.001 and 10.
        {1e6, 2.5, PMMatrix(), PMMatrix(), 0.001, 10},
        // A flipped frame is as large as an unflipped one.
        {40, 10, PMMatrix(), PMMatrix::Scale(-1, 1), 2.5, 5},
        {40, 10, PMMatrix(), PMMatrix::Scale(2, 2), 5, 10},
    };
    for (const Case& c : cases) {
        const UID frame = doc.AddGraphicFrame({0, 0, 100, 50});
        doc.SetMatrix(frame, PMMatrix::Translation(50, 25).After(c.frameScale));
        const UID picture = doc.AddPicture(frame, c.width, c.height);
        doc.SetMatrix(picture, InterfacePtr<ITransform>(Db(), picture, UseDefaultIID())
                                   ->GetInnerToParentMatrix()
                                   .After(c.pictureTurn));
        Item(frame).FitContentToFrame(false);
        ExpectScales(ScalesOf(picture), c.x, c.y);
    }
    // A picture without width keeps its horizontal scale; no infinite scale reaches the host.
    const UID frame = doc.AddGraphicFrame({0, 0, 100, 50});
    const UID picture = doc.AddPicture(frame, 0, 10);
    Item(frame).FitContentToFrame(false);
    ExpectScales(ScalesOf(picture), 1, 5);
    Item(frame).FillFrameProportionally();
    ExpectScales(ScalesOf(picture), 1, 5);
    const UID empty = doc.AddPicture(doc.AddGraphicFrame({0, 0, 100, 50}), 0, 0);
    Item(empty).FitContentToFrame(true);
    ExpectScales(ScalesOf(empty), 1, 1);
}

TEST_F(FittingFixture, APictureFitsTheFramesWidthAndTheFrameItsHeight) {
    const UID frame = doc.AddGraphicFrame({10, 20, 220, 120});
    const UID picture = doc.AddPicture(frame, 100, 40);
    CommandJournal().Clear();
    EXPECT_EQ(Item(frame).FitByDimension(false, true, true, false, false, 5, 0, 3, 0), 0);
    ExpectScales(ScalesOf(picture), 2, 2);
    EXPECT_EQ(FrameBounds(frame), (std::vector<double>{10, 20, 220, 20 + 80 + 6}));
    // Scaling and sizing happen in one sequence.
    const auto& entries = CommandJournal().Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().kind, host::testing::JournalEntry::kSequenceBegin);
    EXPECT_EQ(entries.back().kind, host::testing::JournalEntry::kSequenceEnd);

    // A scale beyond 10 is used as 10.
    const UID small = doc.AddGraphicFrame({0, 0, 210, 100});
    const UID tiny = doc.AddPicture(small, 10, 10);
    EXPECT_EQ(Item(small).FitByDimension(false, true, false, false, false, 5, 0, 0, 0), 0);
    ExpectScales(ScalesOf(tiny), 10, 10);
}

TEST_F(FittingFixture, TheStrokeCountsByItsAlignment) {
    struct Case {
        bool aligned;
        int64 alignment;
        PMReal width;
    };
    const Case cases[] = {{false, 0, 54}, {true, 0, 54}, {true, 2, 50}, {true, 1, 58}};
    for (const Case& c : cases) {
        const UID frame = doc.AddGraphicFrame({0, 0, 100, 100});
        doc.AddPicture(frame, 50, 20);
        Set(frame, {{host::kStrokeWeightAttr, 4}});
        if (c.aligned)
            Set(frame, {Int(host::kStrokeAlignmentAttr, c.alignment)});
        EXPECT_EQ(Item(frame).FitByDimension(true, false, false, false, false, 0, 0, 0, 0), 0);
        EXPECT_EQ(FrameBounds(frame)[2], c.width) << c.alignment;
    }
    // A weight that cannot be read counts as none.
    const UID frame = doc.AddGraphicFrame({0, 0, 100, 100});
    doc.AddPicture(frame, 50, 20);
    Set(frame, {{host::kStrokeWeightAttr, 4}});
    host::testing::FailGraphicAttributeRead(host::kStrokeWeightAttr);
    EXPECT_EQ(Item(frame).FitByDimension(true, false, false, false, false, 0, 0, 0, 0), 0);
    EXPECT_EQ(FrameBounds(frame)[2], 50);
}

TEST_F(FittingFixture, LimitsMinimaAndWhatDoesNotApply) {
    // Limited to its size, a frame that would have to grow keeps that size.
    const UID frame = doc.AddGraphicFrame({0, 0, 100, 100});
    doc.AddPicture(frame, 150, 60);
    EXPECT_EQ(Item(frame).FitByDimension(true, false, true, false, true, 0, 0, 0, 0), -2);
    EXPECT_EQ(FrameBounds(frame), (std::vector<double>{0, 0, 100, 60}));
    // A minimum within the limit holds.
    EXPECT_EQ(Item(frame).FitByDimension(false, false, true, false, false, 0, 0, 0, 80), 0);
    EXPECT_EQ(FrameBounds(frame)[3], 80);

    // A frame above its spread's origin comes down to it, keeping its size, whatever else it
    // answers (here: it has no picture).
    const UID high = doc.AddGraphicFrame({-10, -20, 90, 30});
    EXPECT_EQ(Item(high).FitByDimension(false, false, false, false, false, 0, 0, 0, 0), -1);
    EXPECT_EQ(FrameBounds(high), (std::vector<double>{0, 0, 100, 50}));

    struct Case {
        const char* what;
        UID frame;
        bool fitsWidth, fitsHeight;
        int32 status;
    };
    const UID notGraphic = doc.AddGraphicFrame({0, 0, 10, 10});
    doc.SetItemFlag(notGraphic, IItemFlags::kNotGraphicFrame);
    const Case cases[] = {
        {"both dimensions", frame, true, true, -3},
        {"no picture", doc.AddGraphicFrame({0, 0, 10, 10}), true, false, -1},
        {"no graphic frame", notGraphic, true, false, 0},
        {"no graphic-frame data", doc.AddGroup({doc.AddGraphicFrame({0, 0, 10, 10})}), true, false, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Item(c.frame).FitByDimension(true, c.fitsWidth, false, c.fitsHeight, false, 0, 0, 0, 0),
                  c.status)
            << c.what;
}

TEST_F(FittingFixture, ATextFramesHeightFollowsItsText) {
    // "abc\r" at 12 pt: to the baseline 9.6, and the descent of "abc" 2.4.
    const UID story = doc.AddStory(u"abc");
    const UID frame = doc.AddTextFrame(story, {10, 10, 110, 210});
    InterfacePtr<ITextInset>(Db(), TextFrameOf(frame), UseDefaultIID())->SetInset({0, 3, 0, 1});
    Set(frame, {{host::kStrokeWeightAttr, 2}, Int(host::kStrokeAlignmentAttr, 1)});
    EXPECT_EQ(HeightFollows(frame, 2), 0);
    EXPECT_NEAR(FrameBounds(frame)[3], 10 + 2 * 2 + 2 * 2 + 12 + 3 + 1, 1e-9);
    EXPECT_FALSE(Item(frame).IsOverset());

    // Text that no longer fits cannot make its frame grow.
    InterfacePtr<ITextModel>(Db(), story, UseDefaultIID())->Insert(3, u"\rdef");
    SetPointSize(story, 4, 1, 20);
    EXPECT_EQ(HeightFollows(frame), -2);

    // The deepest run of the last line counts; after the edit the frame is composed again.
    const UID tallStory = doc.AddStory(u"abc\rdef");
    const UID tall = doc.AddTextFrame(tallStory, {10, 10, 110, 210});
    SetPointSize(tallStory, 4, 1, 20);
    EXPECT_EQ(HeightFollows(tall), 0);
    // Line 1 is 14.4 high; line 2 (20 pt) has its baseline 16 below and a descent of 4.
    EXPECT_NEAR(FrameBounds(tall)[3], 10 + 14.4 + 16 + 4, 1e-9);
    // Fitted exactly, the frame still holds all its text.
    EXPECT_FALSE(Item(tall).IsOverset());

    // An empty line is at least 2 points high.
    const UID emptyStory = doc.AddStory(u"");
    const UID emptyFrame = doc.AddTextFrame(emptyStory, {0, 300, 100, 400});
    SetPointSize(emptyStory, 0, 1, 1);
    EXPECT_EQ(HeightFollows(emptyFrame, 1), 0);
    EXPECT_NEAR(FrameBounds(emptyFrame)[3], 300 + 2 + 2, 1e-9);
}

TEST_F(FittingFixture, TextFramesThatCannotFollowTheirText) {
    // Text that goes on into the next frame.
    const UID story = doc.AddStory(u"aaaa bbbb cccc dddd eeee ffff gggg");
    const UID first = doc.AddTextFrame(story, {0, 0, 60, 20});
    const UID second = doc.AddTextFrame(story, {0, 100, 60, 400});
    EXPECT_EQ(HeightFollows(first), -2);
    EXPECT_EQ(FrameBounds(first)[3], 20);
    EXPECT_EQ(HeightFollows(second), 0);

    const UID columns = doc.AddTextFrame(doc.AddStory(u"text"), {0, 0, 100, 100}, 0, 2);
    const UID single = doc.AddTextFrame(doc.AddStory(u"text"), {0, 0, 100, 100});
    const UID third = doc.AddTextFrame(story, {0, 500, 60, 600});  // shows nothing
    struct Case {
        const char* what;
        UID frame;
        bool widthFollows, fitsWidth, heightFollows, fitsHeight;
        int32 status;
    };
    const Case cases[] = {
        {"both follow", single, true, false, true, false, -3},
        {"no text", third, false, false, true, false, -1},
        {"width follows", single, true, false, false, false, -3},
        {"content fits", single, false, false, true, true, -3},
        {"two columns", columns, false, false, true, false, -3},
        {"nothing asked", single, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Item(c.frame).FitByDimension(c.widthFollows, c.fitsWidth, c.heightFollows, c.fitsHeight,
                                               false, 0, 0, 0, 0),
                  c.status)
            << c.what;
        EXPECT_EQ(FrameBounds(c.frame)[3] - FrameBounds(c.frame)[1], 100) << c.what;
    }
}

}  // namespace
