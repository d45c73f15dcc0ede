// Page-item info records: their unset values, and loading them from frames as the frames
// differ from their object styles.

#include <climits>

#include <gtest/gtest.h>

#include "docmodel/page_item_info.h"
#include "host/arrowheads.h"
#include "host/command_data.h"
#include "host/layout.h"
#include "host/page_items.h"
#include "host/stroke_styles.h"
#include "host/testing/graphic_attributes.h"
#include "host/testing/object_model.h"
#include "host/text_frame_options.h"
#include "page_item_settings_fixture.h"

namespace {

// An ordinary number and not a NaN, since the tests compare it with EXPECT_EQ and a NaN equals
// nothing, not even itself.
constexpr double kUnset = kUnsetInfoValue;

// The view points into the name it is given, so it is good only as long as the record lives and is
// not loaded again.
std::u16string_view Name(const FixedName& name) { return name.View(); }

// Unset is told by a value of its own for each kind of field, such as 3 for the stroke alignment,
// -1 for the end cap and INT_MIN for the column count. Code that tests for unset must use the
// right one.
TEST(PageItemInfoRecords, StartClearedAndTellWhatIsSet) {
    ZqPageItemInfo page;
    EXPECT_EQ(page.infoKind, ZqBasePageItemInfo::kPageItemInfo);
    EXPECT_EQ(page.shape, ZqBasePageItemInfo::kRectangleShape);
    EXPECT_EQ(page.rotation, kUnset);
    EXPECT_EQ(page.strokeAlignment, 3);
    EXPECT_EQ(page.endCap, -1);
    EXPECT_TRUE(page.textWrap.IsUnset());
    EXPECT_EQ(page.strokeColor.kind, ColorSpec::kUnset);
    // Clearing leaves the flag's value and unsets it.
    page.graphicFlag = 1;
    page.graphicFlagSet = 1;
    page.Clear();
    EXPECT_EQ(page.graphicFlag, 1);
    EXPECT_EQ(page.graphicFlagSet, 0);

    ZqTextItemInfo text;
    EXPECT_EQ(text.infoKind, ZqBasePageItemInfo::kTextItemInfo);
    EXPECT_EQ(text.columnCount, INT_MIN);
    EXPECT_EQ(text.textOptionC, 6);
    EXPECT_EQ(text.textOptionD, 4);
    EXPECT_EQ(text.textOptionE, 5);
    // With nothing set, the four insets are equal, so they neither count as present nor as
    // different.
    EXPECT_FALSE(text.HasInsets());
    EXPECT_FALSE(text.InsetsDiffer());
    text.topInset = 3;
    EXPECT_TRUE(text.HasInsets());
    // One set side against three unset ones counts as a difference. Once all four are 3 the insets
    // agree again, though they are still set.
    EXPECT_TRUE(text.InsetsDiffer());
    text.leftInset = text.rightInset = text.bottomInset = 3;
    EXPECT_FALSE(text.InsetsDiffer());
    text.Clear();
    // Clear resets the settings but not the kind, which belongs to the type of the record.
    EXPECT_EQ(text.infoKind, ZqBasePageItemInfo::kTextItemInfo);
    EXPECT_FALSE(text.HasInsets());

    ZqImageItemInfo image;
    EXPECT_EQ(image.infoKind, ZqBasePageItemInfo::kImageItemInfo);
    EXPECT_EQ(image.pictureFlag, 255);
    EXPECT_FALSE(image.HasFittingOptions());
    // The plus sign turns each lambda into a plain function pointer. Without it every lambda has
    // its own type and the braced list could not be looped over. Each one stores 0, which must
    // count as set.
    for (auto set :
         {+[](ZqImageItemInfo& r) { r.fittingKind = 0; }, +[](ZqImageItemInfo& r) { r.referencePoint = 0; },
          +[](ZqImageItemInfo& r) { r.crops[3] = 0; }, +[](ZqImageItemInfo& r) { r.autoFit = 0; }}) {
        // A new record for each round, so that the one field just set is alone responsible for the
        // answer.
        ZqImageItemInfo record;
        set(record);
        EXPECT_TRUE(record.HasFittingOptions());
    }
}

using LoadFixture = SettingsFixture;

// The record's rotation and skew have the opposite sign to the host's, and a rotation beyond half
// a turn is brought back: the host's 270 gives 90, not -270. Half a turn stays 180 and does not
// become -180.
TEST_F(LoadFixture, GeometryWithTheRotationNormalised) {
    struct Case {
        PMMatrix linear;
        double rotation, skew;
        uint8 flipHorizontal;
    };
    // The last case could also be read as half a turn with a vertical flip. Load must choose the
    // horizontal flip with no rotation.
    const Case cases[] = {
        {PMMatrix(), 0, 0, 0},
        {PMMatrix::Rotation(30), -30, 0, 0},
        {PMMatrix::Rotation(-90), 90, 0, 0},  // a host angle of 270
        {PMMatrix::Rotation(180), 180, 0, 0},
        {PMMatrix::Rotation(-179), 179, 0, 0},
        {PMMatrix::Skew(10), 0, -10, 0},
        {PMMatrix::Scale(-1, 1), 0, 0, 1},
    };
    for (const Case& c : cases) {
        const UID frame = doc.AddGraphicFrame({100, 100, 200, 150});
        // After applies the linear part first and the move second. The frame is thus turned or
        // flipped about its middle, which the move puts at 150, 125.
        doc.SetMatrix(frame, PMMatrix::Translation(150, 125).After(c.linear));
        ZqPageItemInfo record;
        record.Load(Item(frame));
        EXPECT_NEAR(record.rotation, c.rotation, 1e-9) << c.rotation;
        EXPECT_NEAR(record.skew, c.skew, 1e-9);
        EXPECT_EQ(record.flipHorizontal, c.flipHorizontal);
        EXPECT_EQ(record.flipVertical, 0);
        EXPECT_EQ(record.shape, ZqBasePageItemInfo::kRectangleShape);
    }
    const UID scaled = doc.AddGraphicFrame({100, 100, 200, 150});
    doc.SetMatrix(scaled, PMMatrix::Translation(150, 125).After(PMMatrix::Scale(2, 2)));
    ZqPageItemInfo record;
    record.Load(Item(scaled));
    // The bounds include the scale: a box of 100 by 50 doubled about 150, 125 runs from 50 to 250
    // and from 75 to 175.
    EXPECT_EQ(std::vector<double>(record.bounds, record.bounds + 4), (std::vector<double>{50, 75, 250, 175}));
}

TEST_F(LoadFixture, OvalsCornersAndLinesWithTheirArrowheads) {
    const UID oval = doc.AddGraphicFrame({0, 0, 40, 20});
    doc.MakeOval(oval);
    // One record serves the whole test, so every Load must also clear what the frame before it
    // left behind.
    ZqPageItemInfo record;
    record.Load(Item(oval));
    EXPECT_EQ(record.shape, ZqBasePageItemInfo::kOvalShape);

    struct Corner {
        ClassID effect;
        int32 shape;
    };
    for (const Corner& c : {Corner{host::kRoundedCornerEffect, ZqBasePageItemInfo::kRoundedCornerShape},
                            Corner{host::kInsetCornerEffect, ZqBasePageItemInfo::kInsetCornerShape},
                            Corner{host::kBevelCornerEffect, ZqBasePageItemInfo::kBevelCornerShape}}) {
        const UID frame = doc.AddGraphicFrame({0, 0, 40, 20});
        Set(frame, {Int(host::kCornerEffectAttr, static_cast<int64>(c.effect)), {host::kCornerSizeAttr, 6}});
        record.Load(Item(frame));
        EXPECT_EQ(record.shape, c.shape);
        // The record holds twice the host's corner size, here 2 * 6 = 12. Apply halves it.
        EXPECT_EQ(record.cornerSize, 12);
    }
    // A corner size without an effect is not read.
    const UID plain = doc.AddGraphicFrame({0, 0, 40, 20});
    // Carries two attributes that do not fit it: a size with no corner effect, and an arrowhead on
    // something that is not a line. Neither may show in the record.
    Set(plain, {{host::kCornerSizeAttr, 6}, Int(host::kStartArrowheadAttr, host::kFirstArrowheadClass)});
    record.Load(Item(plain));
    EXPECT_EQ(record.shape, ZqBasePageItemInfo::kRectangleShape);
    // The same record held 12 from the bevelled frame, so this also shows that Load starts from
    // cleared fields.
    EXPECT_EQ(record.cornerSize, kUnset);
    EXPECT_EQ(record.startArrowheadSet, 0);

    // A line: its end points, unflipped, and its arrowheads by name.
    const UID line = doc.AddLine({10, 20}, {50, 0});
    // Mirrors the line about its middle at 30, 10, so on the page its ends change sides.
    doc.SetMatrix(line, PMMatrix::Translation(30, 10).After(PMMatrix::Scale(-1, 1)));
    Set(line,
        {Int(host::kStartArrowheadAttr, host::kFirstArrowheadClass + 2), Int(host::kEndArrowheadAttr, 0)});
    record.Load(Item(line));
    EXPECT_EQ(record.shape, ZqBasePageItemInfo::kLineShape);
    // These are the two end points and not a sorted box: the first y, 20, is larger than the
    // second, 0. They are given without the mirroring, which flipHorizontal reports by itself.
    EXPECT_EQ(std::vector<double>(record.bounds, record.bounds + 4), (std::vector<double>{10, 20, 50, 0}));
    EXPECT_EQ(record.startArrowheadSet, 1);
    EXPECT_EQ(Name(record.startArrowhead), u"Triangle");
    // An arrowhead of 0 on the line is a setting too. It loads as set with an empty name, which
    // Apply takes as the order to remove the arrowhead.
    EXPECT_EQ(record.endArrowheadSet, 1);
    EXPECT_EQ(Name(record.endArrowhead), u"");
    EXPECT_EQ(record.flipHorizontal, 1);
}

// For a category that the style controls, a value counts if it differs from the style's. For
// others it counts if it is the frame's own. The style here controls strokes and nothing else.
TEST_F(LoadFixture, OnlyWhatDiffersFromTheObjectStyle) {
    const UID style = ObjectStyle(u"Boxed");
    Control(style, host::kStrokeCategory);
    // Weight and fill colour serve opposite cases: the frame overrides the weight, but takes the
    // fill colour from the style.
    Set(style, {{host::kStrokeWeightAttr, 1},
                {host::kStrokeTintAttr, 50},
                Int(host::kFillColorAttr, Swatch("Black"))});
    const UID frame = doc.AddGraphicFrame({0, 0, 40, 20});
    UseStyle(frame, style);
    Set(frame, {{host::kStrokeWeightAttr, 3},
                {host::kStrokeTintAttr, 50},
                {host::kFillTintAttr, 40},
                Int(host::kEndCapAttr, 1)});
    // The last argument marks the value as not the frame's own. Black is on the frame and can be
    // read, yet the record must leave the fill colour out.
    Set(frame, {Int(host::kFillColorAttr, Swatch("Black"))}, false);
    ZqPageItemInfo record;
    record.Load(Item(frame));
    EXPECT_EQ(record.objectStyle, u"Boxed");
    EXPECT_EQ(record.strokeWeight, 3);                    // the style controls strokes, with another weight
    EXPECT_EQ(record.strokeTint, kUnset);                 // the style's own tint
    EXPECT_EQ(record.fillTint, 0.4);                      // fills are not the style's
    EXPECT_EQ(record.endCap, 1);                          // the style has no end cap
    EXPECT_EQ(record.fillColor.kind, ColorSpec::kUnset);  // taken from the style
    EXPECT_EQ(record.strokeColor.kind, ColorSpec::kUnset);

    // A frame that refers to no style takes the document's default, which controls nothing.
    const UID plain = doc.AddGraphicFrame({0, 0, 40, 20});
    Set(plain, {{host::kStrokeWeightAttr, 2}});
    // Present but not the frame's own, so it is left out here and appears below once the frame has
    // no style reference to be compared with.
    Set(plain, {{host::kFillTintAttr, 30}}, false);
    record.Load(Item(plain));
    EXPECT_EQ(record.objectStyle, u"None");
    EXPECT_EQ(record.strokeWeight, 2);
    // The stroke weight next to it is the frame's own and is loaded. The default style controls no
    // category, so the mark on the value decides.
    EXPECT_EQ(record.fillTint, kUnset);

    // Without an object-style reference every value counts.
    host::testing::SetHasInterface(UIDRef(Db(), plain), PMIID{IObjectStyleRef::kDefaultIID}, false);
    record.Load(Item(plain));
    EXPECT_TRUE(record.objectStyle.empty());
    EXPECT_EQ(record.fillTint, 0.3);
}

TEST_F(LoadFixture, ColoursTintsStrokeTypesAndFlags) {
    const UID frame = doc.AddGraphicFrame({0, 0, 40, 20});
    InterfacePtr<IStrokeStyleUtils> strokes = UtilsBoss::QueryUtils<IStrokeStyleUtils>();
    InterfacePtr<IStrokeStyleList> list(strokes->QueryStrokeStyleList(Db()));
    UID dotted = kInvalidUID;
    uint32 dottedType = 0;
    // Gives both halves of the identity of stroke style 4. The attribute needs both, so the test
    // cannot go on without them.
    ASSERT_TRUE(list->GetStyleIdentity(4, &dotted, &dottedType));
    // The stroke type is packed with the UID in the lower 32 bits and the type in the upper 32.
    // The type is widened before the shift, as shifting a 32-bit value by 32 is undefined in C++.
    Set(frame,
        {Int(host::kStrokeColorAttr, Swatch("C=0 M=100 Y=0 K=0")),
         {host::kStrokeTintAttr, -1},
         Int(host::kFillColorAttr, Swatch("Paper")),
         {host::kFillTintAttr, 40},
         Int(host::kGapColorAttr, Swatch("None")),
         {host::kGapTintAttr, 25},
         Int(host::kStrokeTypeAttr, static_cast<int64>(dotted) | (static_cast<int64>(dottedType) << 32)),
         Int(host::kStrokeAlignmentAttr, 2),
         Int(host::kGraphicFlagAttr, 1),
         {host::kStrokeWeightAttr, 2}});
    Item(frame).SetItemState(true);
    // Comes after the weight of 2 was stored, so the frame does have the value and only the
    // reading of it fails.
    host::testing::FailGraphicAttributeRead(host::kStrokeWeightAttr);
    ZqPageItemInfo record;
    record.Load(Item(frame));
    EXPECT_EQ(record.strokeColor.kind, ColorSpec::kBuiltIn);
    // The record names the swatch by its built-in number and not by a UID of this document, so it
    // can be applied in another one.
    EXPECT_EQ(record.strokeColor.data.builtIn, kColorMagenta);
    // A host tint of -1 stands for no tint and loads as the full 1.0. Dividing it by 100 like the
    // others would give -0.01.
    EXPECT_EQ(record.strokeTint, 1.0);
    EXPECT_EQ(record.fillColor.data.builtIn, kColorPaper);
    EXPECT_EQ(record.fillTint, 0.4);
    EXPECT_EQ(record.gapColor.data.builtIn, kColorNone);
    EXPECT_EQ(record.gapTint, 0.25);
    EXPECT_EQ(record.strokeType.kind, StrokeTypeSpec::kBuiltIn);
    EXPECT_EQ(record.strokeType.builtIn, 4);
    EXPECT_EQ(record.strokeAlignment, 2);
    EXPECT_EQ(record.graphicFlag, 1);
    EXPECT_EQ(record.graphicFlagSet, 1);
    EXPECT_EQ(record.itemState, 1);
    EXPECT_EQ(record.strokeWeight, kUnset);  // a failing read leaves the field unset
}

// Four host modes map straight to one record mode each. Host mode 6 wraps by a contour and is
// split by the contour's kind, so 6 with kind 0 gives 4 and 6 with kind 4 gives 5.
TEST_F(LoadFixture, WrapModesFromTheHosts) {
    struct Case {
        int32 hostMode, contourKind, mode;
        bool contourType;  // the contour type and invert are read
    };
    const Case cases[] = {{0, 0, 0, false}, {1, 0, 2, false}, {2, 0, 3, false}, {3, 0, 1, true},
                          {6, 0, 4, true},  {6, 1, 7, true},  {6, 2, 8, true},  {6, 3, 9, true},
                          {6, 4, 5, true},  {6, 5, 6, true}};
    for (const Case& c : cases) {
        const UID frame = doc.AddGraphicFrame({0, 0, 40, 20});
        StandOff standOff;
        standOff.mode = c.hostMode;
        // Invert and contour type are stored for every case, also where the mode does not use
        // them, so an unset field shows that Load skipped it because of the mode.
        standOff.invert = 1;
        standOff.contourType = 3;
        standOff.margins[0] = 1;
        standOff.margins[1] = 2;
        standOff.margins[2] = 3;
        standOff.margins[3] = 4;
        // In order: kind, index, threshold, tolerance and inside edges. Like the fields above they
        // are filled in for each mode, used or not.
        SetWrap(frame, standOff, {c.contourKind, 7, 51, 2.5, kTrue});
        ZqPageItemInfo record;
        record.Load(Item(frame));
        const TextWrapSettings& wrap = record.textWrap;
        EXPECT_EQ(wrap.mode, c.mode) << c.hostMode << " " << c.contourKind;
        // 6 and -1 are the unset values of the contour type and of invert.
        EXPECT_EQ(wrap.contourType, c.contourType ? 3 : 6) << c.mode;
        EXPECT_EQ(wrap.invert, c.contourType ? 1 : -1) << c.mode;
        // Margins 0 to 3 are top, left, bottom, right; no wrap reads none.
        const bool offsets = c.mode != 0;
        EXPECT_EQ(wrap.topOffset, offsets ? 1 : kUnset);
        EXPECT_EQ(wrap.leftOffset, offsets ? 2 : kUnset);
        EXPECT_EQ(wrap.bottomOffset, offsets ? 3 : kUnset);
        EXPECT_EQ(wrap.rightOffset, offsets ? 4 : kUnset);
        // Threshold, tolerance and inside edges belong to contour kinds 1 and 2, which load as
        // modes 7 and 8.
        const bool detects = c.mode == 7 || c.mode == 8;
        EXPECT_EQ(wrap.insideEdges, detects ? 1 : 0xFF) << c.mode;
        // Converted from the host's numbers: 51 / 255 = 0.2, and below 2.5 * 10 = 25.
        EXPECT_EQ(wrap.threshold, detects ? 0.2 : kUnset) << c.mode;
        EXPECT_EQ(wrap.tolerance, detects ? 25 : kUnset) << c.mode;
        // The index is used by modes 8 and 9, so mode 7 leaves it at -1 even though the picture
        // detection fields are read.
        EXPECT_EQ(wrap.channelOrPathIndex, c.mode == 8 || c.mode == 9 ? 7 : -1) << c.mode;
    }
}

TEST_F(LoadFixture, APicturesWrapAndAStylesWrap) {
    // A frame without a wrap of its own tells its one picture's.
    const UID frame = doc.AddGraphicFrame({0, 0, 40, 20});
    const UID picture = doc.AddPicture(frame, 10, 10);
    StandOff contour;
    contour.mode = 6;
    // The wrap is put on the picture alone. Host mode 6 with contour kind 1 must come out as mode
    // 7, although the frame was the item loaded.
    SetWrap(picture, contour, {1, 0, 0, 0, kFalse});
    ZqPageItemInfo record;
    record.Load(Item(frame));
    EXPECT_EQ(record.textWrap.mode, 7);
    // No style controls the wrap here, so the values stand by themselves and not as differences
    // from a style.
    EXPECT_EQ(record.wrapByStyle, 0);

    // Against a style that controls wrap only the differences count.
    const UID style = ObjectStyle(u"Wrapped");
    Control(style, host::kTextWrapCategory);
    StandOff styleWrap;
    styleWrap.mode = 1;
    styleWrap.margins[0] = styleWrap.margins[1] = 5;
    SetWrap(style, styleWrap);
    const UID wrapped = doc.AddGraphicFrame({0, 0, 40, 20});
    UseStyle(wrapped, style);
    // Starts as a copy of the style's wrap, so that the two changed margins are the sole
    // differences.
    StandOff own = styleWrap;
    own.margins[1] = 5 + 1e-9;  // within the tolerance
    own.margins[2] = 8;
    SetWrap(wrapped, own);
    record.Load(Item(wrapped));
    EXPECT_EQ(record.wrapByStyle, 1);
    // 11 is the unset mode: the frame's mode equals the style's. wrapByStyle tells a reader of the
    // record that the unset fields are left to the style.
    EXPECT_EQ(record.textWrap.mode, 11);
    EXPECT_EQ(record.textWrap.topOffset, kUnset);
    EXPECT_EQ(record.textWrap.leftOffset, kUnset);
    EXPECT_EQ(record.textWrap.bottomOffset, 8);
    own.mode = 2;
    SetWrap(wrapped, own);
    record.Load(Item(wrapped));
    // With host mode 2 against the style's 1 the mode differs, so it is now loaded and translated
    // to 3.
    EXPECT_EQ(record.textWrap.mode, 3);
}

TEST_F(LoadFixture, TextFramesTheirOptionsAgainstTheStyles) {
    const UID story = doc.AddStory(u"text");
    // The last two arguments are the column count and the gutter, 2 and 10.
    const UID frame = doc.AddTextFrame(story, {0, 0, 100, 100}, 0, 2, 10);
    const UID textFrame = TextFrameOf(frame);
    InterfacePtr<ITextInset>(Db(), textFrame, UseDefaultIID())->SetInset({1, 2, 3, 4});
    // Options A to E in order. The 7 for option C lies beyond the range that the record keeps.
    InterfacePtr<ITextOptionsData>(Db(), textFrame, UseDefaultIID())->Set({1.5, 2.5, 7, 2, 3});
    ZqTextItemInfo record;
    record.Load(Item(frame));
    EXPECT_EQ(record.infoKind, ZqBasePageItemInfo::kTextItemInfo);
    EXPECT_EQ(record.columnCount, 2);
    EXPECT_EQ(record.gutter, 10);
    EXPECT_EQ(record.leftInset, 1);
    EXPECT_EQ(record.topInset, 2);
    EXPECT_EQ(record.rightInset, 3);
    EXPECT_EQ(record.bottomInset, 4);
    EXPECT_EQ(record.textOptionA, 1.5);
    EXPECT_EQ(record.textOptionB, 2.5);
    EXPECT_EQ(record.textOptionC, 1);  // 6 and above read as 1
    EXPECT_EQ(record.textOptionD, 2);
    EXPECT_EQ(record.textOptionE, 3);

    const UID style = ObjectStyle(u"Columns");
    Control(style, host::kTextFrameOptionsCategory);
    TextFrameOptions options;
    // The mask decides which fields of the style count. Right and bottom insets, gutter and
    // options B to D are not in it, so the frame's values are loaded whatever the style's struct
    // holds for them.
    options.defined = TextFrameOptions::kColumnCount | TextFrameOptions::kLeftInset |
                      TextFrameOptions::kTopInset | TextFrameOptions::kOptionA | TextFrameOptions::kOptionE;
    options.columnCount = 2;
    // The left inset equals the frame's 1 and the top differs from its 2. The two zeros are not
    // defined and must not be taken for real insets.
    options.insets = {1, 9, 0, 0};
    options.optionA = 1.5 + 1e-9;
    options.optionE = 4;
    InterfacePtr<ITextFrameOptionsData>(Db(), style, UseDefaultIID())->SetOptions(options);
    UseStyle(frame, style);
    record.Load(Item(frame));
    EXPECT_EQ(record.columnCount, INT_MIN);  // the style's own
    EXPECT_EQ(record.leftInset, kUnset);
    EXPECT_EQ(record.topInset, 2);          // differs from the style's
    EXPECT_EQ(record.rightInset, 3);        // the style does not define it
    EXPECT_EQ(record.textOptionA, kUnset);  // within the tolerance
    // The frame's 3 against a defined 4 in the style, so the frame's value is the one recorded.
    EXPECT_EQ(record.textOptionE, 3);
    EXPECT_EQ(record.gutter, 10);

    // A frame that is no text frame gives its page-item fields only.
    const UID graphic = doc.AddGraphicFrame({0, 0, 40, 20});
    Set(graphic, {{host::kStrokeWeightAttr, 2}});
    record.Load(Item(graphic));
    // The kind stays that of the record's type and says nothing about the item loaded. The unset
    // column count and insets show that the values of the text frame before it are gone.
    EXPECT_EQ(record.infoKind, ZqBasePageItemInfo::kTextItemInfo);
    EXPECT_EQ(record.strokeWeight, 2);
    EXPECT_EQ(record.columnCount, INT_MIN);
    EXPECT_FALSE(record.HasInsets());
}

TEST_F(LoadFixture, PicturesTheirFittingAndPlacement) {
    const UID frame = doc.AddGraphicFrame({0, 0, 100, 100});
    const UID picture = doc.AddPicture(frame, 20, 10);
    // Scaled by 2 and turned by 30 degrees about the middle of a box whose top-left would stand
    // 5, 7 from the frame's inner top-left.
    doc.SetMatrix(picture, PMMatrix::Translation(-25, -33).After(PMMatrix::Rotation(30).After(
                               PMMatrix::Scale(2, 2).After(PMMatrix::Translation(-10, -5)))));
    Set(frame, {Int(host::kFittingKindAttr, 2),
                Int(host::kFittingReferencePointAttr, 4),
                {host::kFittingCropAttrs[1], 3},
                Int(host::kAutoFitAttr, 1)});
    ZqImageItemInfo record;
    record.Load(Item(frame));
    EXPECT_EQ(record.fittingKind, 2);
    EXPECT_EQ(record.referencePoint, 4);
    // Against the document's default style only the frame's own values count.
    EXPECT_EQ(std::vector<double>(record.crops, record.crops + 4),
              (std::vector<double>{kUnset, 3, kUnset, kUnset}));
    EXPECT_EQ(record.autoFit, 1);
    EXPECT_NEAR(record.horizontalScale, 2, 1e-9);
    EXPECT_NEAR(record.verticalScale, 2, 1e-9);
    // The sign is reversed here as well, as with the rotation of the frame itself.
    EXPECT_NEAR(record.pictureRotation, -30, 1e-9);
    EXPECT_NEAR(record.pictureSkew, 0, 1e-9);
    // Measured on the scaled box before it is turned. The box drawn around the turned picture has
    // another top-left and would give other numbers.
    EXPECT_NEAR(record.horizontalOffset, 5, 1e-9);
    EXPECT_NEAR(record.verticalOffset, 7, 1e-9);

    // Against a style only the frame's own fitting values count.
    const UID style = ObjectStyle(u"Fitted");
    Control(style, host::kFrameFittingCategory);
    Set(style, {Int(host::kFittingKindAttr, 2)});
    UseStyle(frame, style);
    record.Load(Item(frame));
    // 4 is the unset fitting kind: the frame's 2 equals the style's 2. The reference point stays
    // loaded because the style has none to compare with.
    EXPECT_EQ(record.fittingKind, 4);
    EXPECT_EQ(record.referencePoint, 4);

    // Text frames and frames that are no graphic frames have no picture fields.
    const UID text = doc.AddTextFrame(doc.AddStory(u"x"), {0, 0, 50, 50});
    // The record was full from the picture frame, so the unset scale and fitting options also show
    // that they were cleared.
    record.Load(Item(text));
    EXPECT_EQ(record.horizontalScale, kUnset);
    EXPECT_FALSE(record.HasFittingOptions());
}

}  // namespace
