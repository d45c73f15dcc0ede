// Applying page-item info records to frames: the object style (made where missing), the
// graphic attributes, the transformation, the text wrap, and the text and picture frames' own
// options; a cleared record changes nothing.

#include <gtest/gtest.h>

#include "foundation/pm_string_helpers.h"
#include "host/arrowheads.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/picture_import.h"
#include "host/testing/command_journal.h"
#include "host/text_frame_options.h"
#include "page_item_settings_fixture.h"

namespace {

using host::testing::CommandJournal;

// Marks a value the record does not give. It differs from 0, which counts as a real setting, as
// the stroke weight of 0 further down shows.
constexpr double kUnset = kUnsetInfoValue;

// Adds readers that ask the host's interfaces for an item's state, so that what Apply did can be
// checked without going through Load. A test sets up frames through doc, applies a record, then
// looks at these readers, at single attributes or at the command journal. The journal is shared
// state, so tests that count from a certain point clear it there first.
class ApplyFixture : public SettingsFixture {
protected:
    // Hands the matrix back by value, because the interface pointer it comes from is a temporary
    // that is released at the end of the statement.
    PMMatrix MatrixOf(UID item) const {
        return InterfacePtr<ITransform>(Db(), item, UseDefaultIID())->GetInnerToParentMatrix();
    }
    // The order is left, top, right, bottom, the same as in the boxes given to AddGraphicFrame. A
    // failed read marks the test as failed but does not stop it, and the four numbers start from
    // 0.
    std::vector<double> BoundsOf(UID item) {
        PMReal bounds[4] = {0, 0, 0, 0};
        EXPECT_TRUE(GetFrameBounds(Item(item), bounds));
        return {bounds[0], bounds[1], bounds[2], bounds[3]};
    }
    // The inset sits on the text frame that belongs to the page item, not on the page item itself,
    // hence the step through TextFrameOf. The sides come as left, top, right, bottom.
    PMRect InsetsOf(UID frame) const {
        return InterfacePtr<ITextInset>(Db(), TextFrameOf(frame), UseDefaultIID())->GetInset();
    }
    // Counts styles at any depth by starting at the root group. Groups do not count, so making one
    // style inside two new groups raises the result by 1, not 3.
    int32 ObjectStyleCount() const {
        InterfacePtr<IStyleGroupManager> list(QueryObjectStyles());
        return CountStyles(list->GetRootGroupUID());
    }
    // Walks the tree depth first. A child that is not a style is taken as a group and adds what it
    // holds, so an empty group adds 0 and ends the descent.
    int32 CountStyles(UID group) const {
        InterfacePtr<IStyleTreeNode> node(Db(), group, UseDefaultIID());
        int32 count = 0;
        for (int32 i = 0; i < node->GetChildCount(); ++i) {
            InterfacePtr<IStyleTreeNode> child(node->QueryChild(i));
            count += child->GetKind() == IStyleTreeNode::kStyle ? 1 : CountStyles(node->GetChildUID(i));
        }
        return count;
    }
    // Gives kInvalidUID for a frame that refers to no style, which is how a test below sees that
    // nothing was applied.
    UID StyleOf(UID frame) const {
        return InterfacePtr<IObjectStyleRef>(Db(), frame, UseDefaultIID())->GetObjectStyleUID();
    }
    // Passes the length along with the text, so the view needs no terminating zero.
    static void Name(FixedName& name, std::u16string_view text) {
        name.Set(text.data(), static_cast<int32>(text.size()));
    }
};

// Each of the three record kinds is applied to the frame kind it is meant for. The first frame is
// both scaled and turned, since that is what would be lost if Apply rebuilt the matrix from unset
// fields.
TEST_F(ApplyFixture, AClearedRecordChangesNothing) {
    const UID frame = doc.AddGraphicFrame({100, 100, 200, 150});
    doc.SetMatrix(frame,
                  PMMatrix::Translation(150, 125).After(PMMatrix::Rotation(20).After(PMMatrix::Scale(2, 2))));
    const UID text = doc.AddTextFrame(doc.AddStory(u"text"), {0, 0, 100, 50});
    const UID pictureFrame = doc.AddGraphicFrame({0, 300, 100, 400});
    doc.AddPicture(pictureFrame, 40, 40);
    const PMMatrix before = MatrixOf(frame);
    // Cleared after the setup, so that the entries checked below can come only from the three
    // Apply calls.
    CommandJournal().Clear();
    ZqPageItemInfo page;
    ZqTextItemInfo textRecord;
    ZqImageItemInfo image;
    EXPECT_EQ(page.Apply(Item(frame)), 0);
    EXPECT_EQ(textRecord.Apply(Item(text)), 0);
    EXPECT_EQ(image.Apply(Item(pictureFrame)), 0);
    // No command at all: the scaled frame keeps its scale and rotation.
    EXPECT_TRUE(CommandJournal().Entries().empty());
    // Compared exactly, with no tolerance: a matrix taken apart and put together again could
    // differ in its last digits, an untouched one cannot.
    EXPECT_EQ(MatrixOf(frame), before);
}

TEST_F(ApplyFixture, AMissingStyleIsMadeWithItsGroupsThenFoundByItsPath) {
    const UID textDefault = ObjectStyle(u"Basic Text");
    // Text frames get a default style of their own here, so the check of the based-on style can
    // tell that default from the list's.
    host::SetDefaultObjectStyle(Db(), host::ObjectStyleDefault::kTextFrame, textDefault);
    const UID frame = doc.AddTextFrame(doc.AddStory(u"text"), {0, 0, 100, 50});
    ZqTextItemInfo record;
    // U+E00B parts the steps of the path: group Boxes, group Red inside it, then style Framed. The
    // escape takes exactly four hex digits, so the F of Framed stays a letter of the name.
    record.objectStyle = u"Boxes\uE00BRed\uE00BFramed";
    const int32 styles = ObjectStyleCount();
    EXPECT_EQ(record.Apply(Item(frame)), 0);
    InterfacePtr<IStyleGroupManager> list(QueryObjectStyles());
    const UID made = list->FindByPath(
        MakePMStringFromUTF16(record.objectStyle.data(), static_cast<int32>(record.objectStyle.size())));
    // Stops the test here if the path leads nowhere, because the checks that follow open the style
    // by this UID.
    ASSERT_NE(made, kInvalidUID);
    EXPECT_EQ(StyleOf(frame), made);
    EXPECT_EQ(InterfacePtr<IStyleTreeNode>(Db(), made, UseDefaultIID())->GetBasedOnUID(), textDefault);
    EXPECT_EQ(ObjectStyleCount(), styles + 1);
    // One command for Boxes and one for Red. The journal is not cleared in this test, so the same
    // count of 2 after the second Apply means that no group was made again.
    EXPECT_EQ(CommandJournal().Count(host::kNewStyleGroupCmdBoss), 2);

    // Applied again, the style is found by its path.
    const UID other = doc.AddTextFrame(doc.AddStory(u"more"), {0, 100, 100, 150});
    EXPECT_EQ(record.Apply(Item(other)), 0);
    EXPECT_EQ(StyleOf(other), made);
    EXPECT_EQ(ObjectStyleCount(), styles + 1);
    EXPECT_EQ(CommandJournal().Count(host::kNewStyleGroupCmdBoss), 2);

    // A picture record's new style is based on the list's default; a page item's on its own
    // default when the list has one.
    const UID graphic = doc.AddGraphicFrame({0, 200, 50, 250});
    ZqImageItemInfo image;
    image.objectStyle = u"Pictures";
    // The frame holds no picture, yet the record's style is still made and put on it.
    image.Apply(Item(graphic));
    EXPECT_EQ(InterfacePtr<IStyleTreeNode>(Db(), StyleOf(graphic), UseDefaultIID())->GetBasedOnUID(),
              list->GetDefaultStyleUID());
}

// The name stands in groups A and B, so it does not say which style is meant. Apply picks neither
// and makes a new Framed directly under the root.
TEST_F(ApplyFixture, APlainNameSharedByTwoStylesMakesAThird) {
    ObjectStyle(u"Framed", ObjectStyleGroup(u"A"));
    ObjectStyle(u"Framed", ObjectStyleGroup(u"B"));
    const UID frame = doc.AddGraphicFrame({0, 0, 50, 50});
    ZqPageItemInfo record;
    record.objectStyle = u"Framed";
    record.Apply(Item(frame));
    InterfacePtr<IStyleGroupManager> list(QueryObjectStyles());
    const UID made = StyleOf(frame);
    // A path of one step names a child of the root, so it finds the new style and not the ones
    // inside A and B.
    EXPECT_EQ(made, list->FindByPath(PMString("Framed")));
    EXPECT_EQ(InterfacePtr<IStyleTreeNode>(Db(), made, UseDefaultIID())->GetParentUID(),
              list->GetRootGroupUID());

    // A style that cannot be made is not applied, and the host's error is cleared.
    host::testing::FailCommand(host::kCreateObjectStyleCmdBoss, 99);
    record.objectStyle = u"Never";
    const UID second = doc.AddGraphicFrame({0, 0, 50, 50});
    // The 99 from the failed command does not come back: a style that could not be made leaves the
    // status of Apply at 0, unlike a failed text wrap change, whose code is returned.
    EXPECT_EQ(record.Apply(Item(second)), 0);
    EXPECT_EQ(StyleOf(second), kInvalidUID);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

// A weight of 0 holds back the stroke's colour, tint, alignment and type. The weight itself, the
// fill, the end cap, the gap and the flag are written all the same.
TEST_F(ApplyFixture, AStrokeOfNoWeightKeepsItsFill) {
    const UID frame = doc.AddGraphicFrame({0, 0, 50, 50});
    ZqPageItemInfo record;
    // A set value, not an unset one: the frame must end up with an explicit weight of 0.
    record.strokeWeight = 0;
    record.strokeColor.SetBuiltIn(kColorBlack);
    record.strokeTint = 0.5;
    record.strokeAlignment = 1;
    record.strokeType.SetBuiltIn(2);
    record.fillColor.SetBuiltIn(kColorCyan);
    record.fillTint = 0.3;
    record.endCap = 2;
    record.gapColor.SetBuiltIn(kColorPaper);
    record.gapTint = 0.25;
    // The flag's value counts only together with its Set field, because both 0 and 1 are real
    // values and neither could mean unset.
    record.graphicFlag = 1;
    record.graphicFlagSet = 1;
    EXPECT_EQ(record.Apply(Item(frame)), 0);
    // The attributes travel together in one command, however many of them the record sets.
    EXPECT_EQ(CommandJournal().Count(host::kApplyGraphicAttributesCmdBoss), 1);
    // Both start at -1, a value that none of the checks expects, so a read that succeeded without
    // writing its result could not pass.
    PMReal real = -1;
    int64 integer = -1;
    EXPECT_TRUE(ReadReal(frame, host::kStrokeWeightAttr, &real) && real == 0);
    EXPECT_TRUE(ReadInteger(frame, host::kFillColorAttr, &integer) && integer == Swatch("C=100 M=0 Y=0 K=0"));
    // Tints are fractions in the record and percentages in the host: 0.3 becomes 30 here, and the
    // gap tint 0.25 becomes 25.
    EXPECT_TRUE(ReadReal(frame, host::kFillTintAttr, &real) && real == 30);
    EXPECT_TRUE(ReadInteger(frame, host::kEndCapAttr, &integer) && integer == 2);
    EXPECT_TRUE(ReadInteger(frame, host::kGapColorAttr, &integer) && integer == Swatch("Paper"));
    EXPECT_TRUE(ReadReal(frame, host::kGapTintAttr, &real) && real == 25);
    EXPECT_TRUE(ReadInteger(frame, host::kGraphicFlagAttr, &integer) && integer == 1);
    // A false answer means that the attribute is not on the frame at all, which is stricter than
    // finding it there with some neutral value.
    for (ClassID skipped : {host::kStrokeColorAttr, host::kStrokeAlignmentAttr, host::kStrokeTypeAttr})
        EXPECT_FALSE(ReadInteger(frame, skipped, &integer)) << static_cast<uint32>(skipped);
    EXPECT_FALSE(ReadReal(frame, host::kStrokeTintAttr, &real));

    // With a weight, the stroke's own settings go too.
    record.strokeWeight = 2;
    // The same record is used again, so the weight is the one thing that differs from the first
    // round.
    record.Apply(Item(frame));
    EXPECT_TRUE(ReadInteger(frame, host::kStrokeColorAttr, &integer) && integer == Swatch("Black"));
    EXPECT_TRUE(ReadInteger(frame, host::kStrokeAlignmentAttr, &integer) && integer == 1);
    EXPECT_TRUE(ReadReal(frame, host::kStrokeTintAttr, &real) && real == 50);
    // The attribute packs two numbers into 64 bits: the stroke style's UID in the lower half and
    // its type in the upper half. Built-in type 2 of the record has type 3 in the host, so the
    // shift leaves 3.
    EXPECT_TRUE(ReadInteger(frame, host::kStrokeTypeAttr, &integer) && (integer >> 32) == 3);
}

// Covers settings that depend on the record's shape: a corner effect with its size for a bevelled
// frame, arrowheads for a line.
TEST_F(ApplyFixture, CornersAndArrowheads) {
    const UID frame = doc.AddGraphicFrame({0, 0, 50, 50});
    ZqPageItemInfo record;
    record.shape = ZqBasePageItemInfo::kBevelCornerShape;
    record.cornerSize = 8;
    record.startArrowheadSet = 1;  // not a line: arrowheads do not count
    record.Apply(Item(frame));
    int64 integer = 0;
    PMReal real = 0;
    EXPECT_TRUE(ReadInteger(frame, host::kCornerEffectAttr, &integer) &&
                integer == static_cast<int64>(host::kBevelCornerEffect));
    // The record's corner size is twice the host's, so 8 is written as 4. Load doubles it again on
    // the way back.
    EXPECT_TRUE(ReadReal(frame, host::kCornerSizeAttr, &real) && real == 4);
    EXPECT_FALSE(ReadInteger(frame, host::kStartArrowheadAttr, &integer));

    const UID line = doc.AddLine({0, 0}, {100, 0});
    // Both ends begin with an arrowhead. Otherwise neither the removal at the start nor the
    // untouched end could be told from a line that never had one.
    Set(line, {Int(host::kStartArrowheadAttr, host::kFirstArrowheadClass),
               Int(host::kEndArrowheadAttr, host::kFirstArrowheadClass)});
    ZqPageItemInfo arrows;
    arrows.shape = ZqBasePageItemInfo::kLineShape;
    // An empty name removes the arrowhead; an unknown one changes nothing; names ignore case.
    arrows.startArrowheadSet = 1;
    arrows.endArrowheadSet = 1;
    Name(arrows.endArrowhead, u"No Such Arrow");
    arrows.Apply(Item(line));
    // Removal writes 0 into the attribute and does not take the attribute away, so the read still
    // succeeds.
    EXPECT_TRUE(ReadInteger(line, host::kStartArrowheadAttr, &integer) && integer == 0);
    EXPECT_TRUE(ReadInteger(line, host::kEndArrowheadAttr, &integer) &&
                integer == host::kFirstArrowheadClass);
    // Differs from the host's name in case only. The class found is the first arrowhead's plus 7,
    // as the classes run on from the first one.
    Name(arrows.endArrowhead, u"circle SOLID");
    arrows.Apply(Item(line));
    EXPECT_TRUE(ReadInteger(line, host::kEndArrowheadAttr, &integer) &&
                integer == host::kFirstArrowheadClass + 7);
}

TEST_F(ApplyFixture, TransformsKeepTheScaleAndTheTopLeft) {
    // Flipped in place: the same box on the page.
    const UID frame = doc.AddGraphicFrame({100, 100, 200, 150});
    ZqPageItemInfo flip;
    flip.flipHorizontal = 1;
    flip.Apply(Item(frame));
    EXPECT_EQ(BoundsOf(frame), (std::vector<double>{100, 100, 200, 150}));
    // The flip shows up as a negative horizontal scale. It is made about the middle of the frame,
    // so the box checked above stays where it was.
    EXPECT_NEAR(MatrixOf(frame).GetXScale(), -1, 1e-9);

    // The rotation the frame has, give or take a turn, changes nothing.
    const UID turned = doc.AddGraphicFrame({100, 100, 200, 150});
    // The host's angle has the opposite sign to the record's, so a host rotation of -30 is a
    // record rotation of 30.
    doc.SetMatrix(turned, PMMatrix::Translation(150, 125).After(PMMatrix::Rotation(-30)));
    CommandJournal().Clear();
    // All four mean the rotation the frame already has: 390 - 360 = 30, -330 + 360 = 30, and 1e-9
    // is within the tolerance. A plain comparison of the numbers would send a command for three of
    // them.
    for (double rotation : {30.0, 30 + 1e-9, 390.0, -330.0}) {
        ZqPageItemInfo same;
        same.rotation = rotation;
        same.Apply(Item(turned));
    }
    EXPECT_EQ(CommandJournal().Count(host::kSetMatrixCmdBoss), 0);

    // A scaled frame keeps its scale while it turns; unrotated, its top-left stays.
    const UID scaled = doc.AddGraphicFrame({100, 100, 200, 150});
    // The frame's own box is 100 by 50 about the point 150, 125. Doubled, it covers 150 - 100 = 50
    // to 250 across and 125 - 50 = 75 to 175 down, the bounds expected after the flip.
    doc.SetMatrix(scaled, PMMatrix::Translation(150, 125).After(PMMatrix::Scale(2, 2)));
    ZqPageItemInfo skewed;
    skewed.rotation = 0;
    skewed.skew = 0;
    skewed.flipHorizontal = 1;
    skewed.Apply(Item(scaled));
    // The record carries no scale for the frame, so the existing factor of 2 must be kept and only
    // its sign turned.
    EXPECT_NEAR(MatrixOf(scaled).GetXScale(), -2, 1e-9);
    EXPECT_NEAR(MatrixOf(scaled).GetYScale(), 2, 1e-9);
    EXPECT_EQ(BoundsOf(scaled), (std::vector<double>{50, 75, 250, 175}));
    ZqPageItemInfo rotate;
    rotate.rotation = 90;
    // A flip is a state and not a toggle. The frame is flipped already, so asking for it again
    // leaves the horizontal scale at -2 and does not turn it back to 2.
    rotate.flipHorizontal = 1;
    rotate.Apply(Item(scaled));
    PMReal rotation = 0, skew = 0, sx = 0, sy = 0;
    MatrixOf(scaled).GetMatrixInfo(&rotation, &skew, &sx, &sy);
    // The record's 90 reads as -90 in the host, again with the sign reversed.
    EXPECT_NEAR(rotation, -90, 1e-9);
    EXPECT_NEAR(sx, -2, 1e-9);
    EXPECT_NEAR(sy, 2, 1e-9);

    // The transform step answers 1 when nothing changes or the item cannot be reached.
    EXPECT_EQ(Item(scaled).SetTransform(kUnsetDimension, kUnsetDimension, kUnsetDimension, kUnsetDimension),
              1);
    EXPECT_EQ(ZqPageItem(document.get(), 9999).SetTransform(1, 1, 0, 0), 1);
    host::testing::FailCommand(host::kSetMatrixCmdBoss, 42);
    // These values differ from the frame's present scale of -2 and its quarter turn, so a command
    // is really sent and its own error 42 comes back in place of the 1 for no change.
    EXPECT_EQ(Item(scaled).SetTransform(1, 1, 0, 0), 42);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(ApplyFixture, WrapStepsAndTheirOffsets) {
    const UID frame = doc.AddGraphicFrame({0, 0, 50, 50});
    StandOff separate;
    separate.mode = 1;
    // With separate offsets each side can be changed alone. The margins are top, left, bottom,
    // right.
    separate.uniform = kFalse;
    separate.margins[0] = 1;
    separate.margins[1] = 2;
    separate.margins[2] = 3;
    separate.margins[3] = 4;
    SetWrap(frame, separate);
    ZqPageItemInfo record;
    record.textWrap.leftOffset = 9;
    CommandJournal().Clear();
    EXPECT_EQ(record.Apply(Item(frame)), 0);
    StandOff now = WrapOf(frame);
    // Only index 1, the left side, takes the record's 9. The other three keep the frame's 1, 3 and
    // 4, since their fields are unset.
    EXPECT_EQ(std::vector<PMReal>(now.margins, now.margins + 4), (std::vector<PMReal>{1, 9, 3, 4}));
    EXPECT_EQ(CommandJournal().Count(host::kSetTextWrapCmdBoss), 1);
    // Nothing to change: no command.
    record.Apply(Item(frame));
    EXPECT_EQ(CommandJournal().Count(host::kSetTextWrapCmdBoss), 1);

    // Uniform offsets change only with a top offset that differs.
    const UID uniform = doc.AddGraphicFrame({0, 0, 50, 50});
    CommandJournal().Clear();
    // The record still has just its left offset of 9. On a frame with uniform offsets that is
    // ignored, because the top offset speaks for all four sides.
    record.Apply(Item(uniform));
    EXPECT_EQ(CommandJournal().Count(host::kSetTextWrapCmdBoss), 0);
    record.textWrap.topOffset = 6;
    record.Apply(Item(uniform));
    now = WrapOf(uniform);
    EXPECT_EQ(std::vector<PMReal>(now.margins, now.margins + 4), (std::vector<PMReal>{6, 6, 6, 6}));

    // Mode, contour type and invert, each only when it differs; a failed change is the answer.
    ZqPageItemInfo modes;
    // The two sides number the wrap modes differently: mode 1 of the record is mode 3 of the host,
    // and the record's mode 3 used below is the host's 2.
    modes.textWrap.mode = 1;
    modes.textWrap.contourType = 2;
    modes.textWrap.invert = 1;
    EXPECT_EQ(modes.Apply(Item(uniform)), 0);
    now = WrapOf(uniform);
    EXPECT_EQ(now.mode, 3);
    EXPECT_EQ(now.contourType, 2);
    EXPECT_EQ(now.invert, 1);
    modes.textWrap.mode = 3;
    host::testing::FailCommand(host::kSetTextWrapCmdBoss, 7);
    // The changed mode makes a command necessary, and its error 7 becomes the result of Apply,
    // while the global error code is reset afterwards.
    EXPECT_EQ(modes.Apply(Item(uniform)), 7);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(ApplyFixture, TextFramesTakeColumnsOptionsAndInsets) {
    const UID frame = doc.AddTextFrame(doc.AddStory(u"text"), {0, 0, 100, 50});
    // Starts from 1 on every side, so that the top and bottom, which the record leaves unset, can
    // be seen to survive.
    InterfacePtr<ITextInset>(Db(), TextFrameOf(frame), UseDefaultIID())->SetInset({1, 1, 1, 1});
    ZqTextItemInfo record;
    record.columnCount = 2;
    record.gutter = 6;
    record.textOptionA = 4;
    record.textOptionB = 5;
    record.textOptionC = 2;
    record.textOptionD = 1;
    record.textOptionE = 3;
    record.leftInset = 3;
    record.rightInset = 5;
    CommandJournal().Clear();
    EXPECT_EQ(record.Apply(Item(frame)), 0);
    // In order: columns, D, A, C, B, E, insets.
    std::vector<ClassID> order;
    for (const auto& entry : CommandJournal().Entries())
        order.push_back(entry.cls);
    // The whole list is compared, so an extra command fails the test as much as a wrong order
    // does. The order matters to callers because the last command decides the returned status.
    EXPECT_EQ(order, (std::vector<ClassID>{host::kSetColumnsCmdBoss, host::kSetTextOptionDCmdBoss,
                                           host::kSetTextOptionACmdBoss, host::kSetTextOptionCCmdBoss,
                                           host::kSetTextOptionBCmdBoss, host::kSetTextOptionECmdBoss,
                                           host::kSetTextInsetCmdBoss}));
    InterfacePtr<IMultiColumnTextFrame> columns(Db(), TextFrameOf(frame), UseDefaultIID());
    EXPECT_EQ(columns->GetColumnCount(), 2);
    EXPECT_EQ(columns->GetGutter(), 6);
    InterfacePtr<ITextFrameColumn> text(Db(), TextFrameOf(frame), UseDefaultIID());
    EXPECT_EQ(text->GetOptionA(), 4);
    EXPECT_EQ(text->GetOptionE(), 3);
    // Insets that differ on a rectangle replace the current ones where set.
    EXPECT_EQ(InsetsOf(frame), (PMRect{3, 1, 5, 1}));

    // The status is the last command's.
    ZqTextItemInfo bad;
    bad.textOptionC = 9;
    // The host refuses 9 for this option. With no later command in the record, that refusal is the
    // result.
    EXPECT_EQ(bad.Apply(Item(frame)), kFailure);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    bad.textOptionE = 1;
    // Option C still holds 9 and is refused again, but option E goes after it and succeeds, so the
    // result is 0. A result of 0 therefore does not prove that every option was taken.
    EXPECT_EQ(bad.Apply(Item(frame)), 0);
}

// A rectangle takes each side by itself, while an oval has one inset, read from the left field and
// used for all four sides. The oval given 3, 4, 5, 6 thus ends with 3 throughout.
TEST_F(ApplyFixture, InsetsByShape) {
    struct Case {
        int32 shape;
        double left, top, right, bottom;
        PMRect expected;
    };
    const Case cases[] = {
        {ZqBasePageItemInfo::kRectangleShape, 3, 3, 3, 3, {3, 3, 3, 3}},
        {ZqBasePageItemInfo::kRectangleShape, 3, kUnset, 5, kUnset, {3, 1, 5, 2}},
        {ZqBasePageItemInfo::kOvalShape, 3, 4, 5, 6, {3, 3, 3, 3}},
        {ZqBasePageItemInfo::kOvalShape, kUnset, 4, kUnset, kUnset, {1, 1, 2, 2}},  // no left: kept
    };
    for (const Case& c : cases) {
        const UID frame = doc.AddTextFrame(doc.AddStory(u"text"), {0, 0, 100, 50});
        // The right and bottom start at 2, apart from the 1 at the left and top, so a kept side
        // can be told from a side copied from another.
        InterfacePtr<ITextInset>(Db(), TextFrameOf(frame), UseDefaultIID())->SetInset({1, 1, 2, 2});
        ZqTextItemInfo record;
        record.shape = c.shape;
        record.leftInset = c.left;
        record.topInset = c.top;
        record.rightInset = c.right;
        record.bottomInset = c.bottom;
        // Calls the text step directly, so the oval shape of the record matters only for how its
        // insets are read.
        EXPECT_EQ(record.ApplyText(Item(frame)), 0);
        EXPECT_EQ(InsetsOf(frame), c.expected) << c.shape << " " << c.left << " " << c.top;
    }
}

TEST_F(ApplyFixture, PictureFramesTakeFittingPlacementAndContour) {
    const UID frame = doc.AddGraphicFrame({0, 0, 100, 100});
    const UID picture = doc.AddPicture(frame, 20, 10);
    // Fitting kind and first crop are put on the frame and left unset in the record, to be found
    // unchanged next to the record's reference point and auto-fit.
    Set(frame, {Int(host::kFittingKindAttr, 1), {host::kFittingCropAttrs[0], 2}});
    ZqImageItemInfo record;
    record.referencePoint = 8;
    record.autoFit = 1;
    record.horizontalOffset = 5;
    record.verticalOffset = 7;
    record.horizontalScale = 2;
    record.verticalScale = 2;
    record.pictureRotation = -30;
    // Mode 8 is the host's contour wrap, mode 6, with contour kind 2. The fields after it are used
    // by that kind.
    record.textWrap.mode = 8;
    record.textWrap.channelOrPathIndex = 2;
    record.textWrap.threshold = 0.2;
    record.textWrap.tolerance = 25;
    record.textWrap.insideEdges = 1;
    record.textWrap.contourType = 4;
    EXPECT_EQ(record.Apply(Item(frame)), 0);

    // The fitting options: the record's where set, the frame's otherwise.
    InterfacePtr<IFrameFittingUtils> fitting = UtilsBoss::QueryUtils<IFrameFittingUtils>();
    int32 point = 0, kind = 0;
    PMReal crops[4] = {};
    bool16 autoFit = kFalse;
    // Asserts, because the values compared next mean nothing if the options could not be read.
    ASSERT_TRUE(fitting->GetFittingOptions(UIDList(Db(), frame), &point, crops, &kind, &autoFit, 0));
    EXPECT_EQ(point, 8);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(crops[0], 2);
    EXPECT_TRUE(autoFit);

    // The picture stands where the record says, read back as the record has it.
    ZqImageItemInfo loaded;
    loaded.Load(Item(frame));
    EXPECT_NEAR(loaded.horizontalOffset, 5, 1e-9);
    EXPECT_NEAR(loaded.verticalOffset, 7, 1e-9);
    EXPECT_NEAR(loaded.horizontalScale, 2, 1e-9);
    EXPECT_NEAR(loaded.pictureRotation, -30, 1e-9);
    // Applied again, it does not move further.
    record.Apply(Item(frame));
    loaded.Load(Item(frame));
    EXPECT_NEAR(loaded.horizontalOffset, 5, 1e-9);
    EXPECT_NEAR(loaded.verticalOffset, 7, 1e-9);

    // The contour goes on the picture, which then wraps by it; the frame has no wrap.
    const ContourOptions& contour = InterfacePtr<IContourOptionsData>(Db(), picture, UseDefaultIID())->Get();
    EXPECT_EQ(contour.kind, 2);
    EXPECT_EQ(contour.index, 2);
    // The host counts the threshold up to 255 and the record up to 1: 0.2 * 255 = 51. The
    // tolerance is a tenth of the record's: 25 / 10 = 2.5.
    EXPECT_EQ(contour.threshold, 51);
    EXPECT_EQ(contour.tolerance, 2.5);
    EXPECT_TRUE(contour.insideEdges);
    EXPECT_EQ(WrapOf(picture).mode, 6);
    EXPECT_EQ(WrapOf(picture).contourType, 4);
    EXPECT_EQ(WrapOf(frame).mode, 0);
    // Though the wrap is on the picture, loading the frame gives it back, because a frame without
    // its own wrap reports its picture's.
    EXPECT_EQ(loaded.textWrap.mode, 8);
}

// Load and Apply must be inverse to each other: each change of unit, sign or numbering made by one
// has to be undone by the other.
TEST_F(ApplyFixture, ARecordLoadedFromOneFrameMakesAnotherLikeIt) {
    const UID style = ObjectStyle(u"Boxed");
    // The style controls strokes and has weight 1, so the weight of 4 is an override. Load must
    // record it and Apply must set it on top of the style.
    Control(style, host::kStrokeCategory);
    Set(style, {{host::kStrokeWeightAttr, 1}});
    const UID source = doc.AddGraphicFrame({0, 0, 100, 60});
    UseStyle(source, style);
    Set(source, {{host::kStrokeWeightAttr, 4},
                 Int(host::kFillColorAttr, Swatch("Black")),
                 {host::kFillTintAttr, 60},
                 Int(host::kCornerEffectAttr, static_cast<int64>(host::kRoundedCornerEffect)),
                 {host::kCornerSizeAttr, 3}});
    doc.SetMatrix(source, PMMatrix::Translation(50, 30).After(PMMatrix::Rotation(15)));
    StandOff wrap;
    wrap.mode = 2;
    wrap.margins[0] = 4;
    SetWrap(source, wrap);
    ZqPageItemInfo record;
    record.Load(Item(source));

    // Has the same size as the source but another place and no settings of its own, so what is
    // loaded from it below comes from the record.
    const UID target = doc.AddGraphicFrame({200, 200, 300, 260});
    EXPECT_EQ(record.Apply(Item(target)), 0);
    ZqPageItemInfo again;
    again.Load(Item(target));
    EXPECT_EQ(again.objectStyle, u"Boxed");
    EXPECT_EQ(again.shape, ZqBasePageItemInfo::kRoundedCornerShape);
    EXPECT_EQ(again.cornerSize, 6);
    // Loaded only because the target's own 4 differs from the 1 of the style it now uses. Had the
    // override been lost, this field would be unset.
    EXPECT_EQ(again.strokeWeight, 4);
    EXPECT_EQ(again.fillColor.data.builtIn, kColorBlack);
    EXPECT_EQ(again.fillTint, 0.6);
    EXPECT_NEAR(again.rotation, -15, 1e-9);
    EXPECT_EQ(again.textWrap.mode, 3);
    EXPECT_EQ(again.textWrap.topOffset, 4);
}

}  // namespace
