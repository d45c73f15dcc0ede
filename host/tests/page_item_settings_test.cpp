// Graphic attributes, object styles and text wrap of frames: what the stand-in keeps per item and
// per style, and the utilities and commands that read and change it.

#include <gtest/gtest.h>

#include "host/arrowheads.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/graphic_attributes.h"
#include "host/layout.h"
#include "host/object_styles.h"
#include "host/styles.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/graphic_attributes.h"
#include "host/text_frame_options.h"
#include "host/text_wrap.h"
#include "host/utils_boss.h"

namespace {

using host::testing::CommandJournal;

// These tests change graphic attributes, object styles and text wrap in a document made new for
// each test, then read the results back through the utilities or the item's own interfaces. Apply
// sends attributes to a frame or a style, and Real reads them through the same interface for both.
// An object style is first filled, then put on a frame with ApplyObjectStyle, after which the
// frame's values are compared with its own and the style's. A refused command is expected to
// return an error, and the tests then set the global error code back to kSuccess before they go
// on.
class SettingsFixture : public ::testing::Test {
protected:
    IDataBase* Db() const { return doc.GetDataBase(); }
    UIDRef Ref(UID uid) const { return UIDRef(Db(), uid); }
    InterfacePtr<IGraphicAttributes> Attributes(UID uid) const {
        return InterfacePtr<IGraphicAttributes>(Db(), uid, UseDefaultIID());
    }
    // Sets attributes on an item through the apply command.
    ErrorCode Apply(UID item, std::initializer_list<IGraphicAttribute*> attributes) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kApplyGraphicAttributesCmdBoss));
        InterfacePtr<IGraphicAttributeListData> list(cmd.get(), UseDefaultIID());
        // Takes over the caller's reference: the list is given the attribute and the creation
        // reference is released at once, so results of the Create calls can be passed straight in.
        // A null entry would crash at Release.
        for (IGraphicAttribute* attribute : attributes) {
            list->Append(attribute);
            attribute->Release();
        }
        cmd->SetItemList(UIDList(Db(), item));
        return CmdUtils::ProcessCommand(cmd.get());
    }
    // For attributes that must be present: a failed read marks the test as failed but doesn't stop
    // it. Tests that expect no value call GetReal themselves.
    PMReal Real(UID item, ClassID cls) const {
        PMReal value = -1;
        EXPECT_TRUE(utils->GetReal(Attributes(item).get(), cls, &value)) << static_cast<uint32>(cls);
        return value;
    }
    // Leaving out basedOn gives a style with no base named, so a test passes one when it needs a
    // chain to look through.
    UID NewObjectStyle(std::u16string_view name, UID basedOn = kInvalidUID) {
        return host::NewStyle(Db(), host::StyleKind::kObject, name, kInvalidUID, basedOn);
    }
    // The style list hangs on the document's workspace, not on the root, and the style kind picks
    // which list interface is asked for.
    UID DefaultObjectStyle() const {
        InterfacePtr<IDocument> document(Db(), Db()->GetRootUID(), UseDefaultIID());
        InterfacePtr<IStyleGroupManager> list(document->GetDocWorkSpace(),
                                              host::StyleListIID(host::StyleKind::kObject));
        return list->GetDefaultStyleUID();
    }

    // Declared before the utility pointers, so it is built before them and destroyed after they
    // are released.
    host::testing::DocumentBuilder doc;
    InterfacePtr<IGraphicAttributeUtils> utils = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
    InterfacePtr<IObjectStyleUtils> styles = UtilsBoss::QueryUtils<IObjectStyleUtils>();
    InterfacePtr<ITextWrapUtils> wrap = UtilsBoss::QueryUtils<ITextWrapUtils>();
};

// A refused attribute comes back as a null pointer, so each row checks whether creation gave an
// object at all.
TEST_F(SettingsFixture, AttributesAreMadeOnlyWithinTheirClassRange) {
    // The value is a PMReal in both kinds of row; with real false it is cast to int64 and goes to
    // the integer factory.
    struct Case {
        ClassID cls;
        bool real;
        PMReal value;
        bool made;
    };
    // Rows sit on both sides of the limits. A tint of -1 is made while -0.5 is not, so -1 is a
    // value of its own below the range and not its lower end; at the top 100 passes and 100.5
    // fails. Alignment takes 2 but not 3, and corner effects start to pass at 23064.
    const Case cases[] = {
        {host::kStrokeWeightAttr, true, 0, true},
        {host::kStrokeWeightAttr, true, -1, false},
        {host::kStrokeTintAttr, true, -1, true},
        {host::kStrokeTintAttr, true, -0.5, false},
        {host::kStrokeTintAttr, true, 100, true},
        {host::kFillTintAttr, true, 100.5, false},
        {host::kStrokeAlignmentAttr, false, 2, true},
        {host::kStrokeAlignmentAttr, false, 3, false},
        {host::kEndCapAttr, false, -1, false},
        {host::kFittingReferencePointAttr, false, 8, true},
        {host::kCornerEffectAttr, false, 23063, false},
        {host::kCornerEffectAttr, false, 23064, true},
        {host::kStartArrowheadAttr, false, 0, true},
        {host::kStartArrowheadAttr, false, 1234, false},
        {host::kStrokeWeightAttr, false, 1, false},  // a real class made as an integer
        {ClassID{6913}, false, 1, false},            // no graphic attribute class
    };
    for (const Case& c : cases) {
        // The InterfacePtr owns what either factory returns, so made attributes are released at
        // the end of each round.
        InterfacePtr<IGraphicAttribute> made(
            c.real ? utils->CreateRealAttribute(c.cls, c.value)
                   : utils->CreateIntegerAttribute(c.cls, static_cast<int64>(c.value)));
        EXPECT_EQ(static_cast<bool>(made), c.made) << static_cast<uint32>(c.cls) << " " << c.value;
    }
    // Arrowheads are given by class: ten past the first one is accepted, where 1234 in the table
    // was refused.
    InterfacePtr<IGraphicAttribute> arrowhead(
        utils->CreateIntegerAttribute(host::kEndArrowheadAttr, host::kFirstArrowheadClass + 10));
    EXPECT_TRUE(arrowhead);
    // The first argument is checked as well as the effect: 5 is refused here, while 1 is used with
    // success in the next test.
    EXPECT_FALSE(InterfacePtr<IGraphicAttribute>(utils->CreateCornerEffect(5, host::kRoundedCornerEffect)));
}

TEST_F(SettingsFixture, TheApplyCommandSetsLocalValuesThatReadsAnswer) {
    const UID frame = doc.AddGraphicFrame({0, 0, 50, 50});
    PMReal weight = 0;
    // A new frame holds no stroke weight, so the read answers false. This shows that the value
    // read later comes from the command.
    EXPECT_FALSE(utils->GetReal(Attributes(frame).get(), host::kStrokeWeightAttr, &weight));
    // Two weights go in one command to settle which one stays: 3 is listed first and 4 second, and
    // the frame ends with 4.
    ASSERT_EQ(Apply(frame, {utils->CreateRealAttribute(host::kStrokeWeightAttr, 3),
                            utils->CreateRealAttribute(host::kStrokeWeightAttr, 4),
                            utils->CreateCornerEffect(1, host::kInsetCornerEffect)}),
              kSuccess);
    // The later attribute of a class wins.
    EXPECT_EQ(Real(frame, host::kStrokeWeightAttr), 4);
    EXPECT_TRUE(Attributes(frame)->IsLocal(host::kStrokeWeightAttr));
    ClassID effect{};
    EXPECT_TRUE(utils->GetCornerEffect(Attributes(frame).get(), &effect));
    EXPECT_EQ(effect, host::kInsetCornerEffect);
    // The journal names the classes in list order with the repeat kept, so it shows what was sent,
    // not the two values that remained.
    EXPECT_EQ(CommandJournal().Entries().back().description, "attributes=28261,28261,28271");

    // A test makes reads fail, one class or all of them.
    host::testing::FailGraphicAttributeRead(host::kStrokeWeightAttr);
    // The stored weight isn't touched by the injected failure; it reads as 4 again at the end,
    // once the failures are cleared.
    EXPECT_FALSE(utils->GetReal(Attributes(frame).get(), host::kStrokeWeightAttr, &weight));
    EXPECT_TRUE(utils->GetCornerEffect(Attributes(frame).get(), &effect));
    host::testing::FailGraphicAttributeRead(ClassID{});
    EXPECT_FALSE(utils->GetCornerEffect(Attributes(frame).get(), &effect));

    // An item without graphic attributes fails the command whole.
    const UID image = doc.AddPicture(doc.AddGraphicFrame({0, 0, 10, 10}), 5, 5);
    // Built by hand because Apply takes a single item, and this command needs a list that mixes a
    // frame with a picture.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kApplyGraphicAttributesCmdBoss));
    InterfacePtr<IGraphicAttribute> attribute(utils->CreateRealAttribute(host::kStrokeWeightAttr, 1));
    InterfacePtr<IGraphicAttributeListData>(cmd.get(), UseDefaultIID())->Append(attribute.get());
    // The frame comes first on purpose: a command that worked item by item would have set its
    // weight to 1 before it met the picture. The weight of 4 read at the end rules that out.
    UIDList items(Db(), frame);
    items.Append(image);
    cmd->SetItemList(items);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Has to come before the last read, since reads of every class are still set to fail.
    host::testing::ClearGraphicAttributeReadFailures();
    EXPECT_EQ(Real(frame, host::kStrokeWeightAttr), 4);
}

TEST_F(SettingsFixture, StylesAnswerThroughTheirBasedOnChain) {
    const UID base = NewObjectStyle(u"Base");
    const UID derived = NewObjectStyle(u"Derived", base);
    // The base holds weight 2 and fill 7, the derived style just weight 5. Reading the derived
    // style gives 5, its own value before the base's, and 7, which it finds one step up.
    ASSERT_EQ(Apply(base, {utils->CreateRealAttribute(host::kStrokeWeightAttr, 2),
                           utils->CreateIntegerAttribute(host::kFillColorAttr, 7)}),
              kSuccess);
    ASSERT_EQ(Apply(derived, {utils->CreateRealAttribute(host::kStrokeWeightAttr, 5)}), kSuccess);
    EXPECT_EQ(Real(derived, host::kStrokeWeightAttr), 5);
    int64 fill = 0;
    EXPECT_TRUE(utils->GetInteger(Attributes(derived).get(), host::kFillColorAttr, &fill));
    EXPECT_EQ(fill, 7);
    // Categories count along the chain too, by category or by an attribute of it.
    InterfacePtr<IObjectStyleCategories>(Db(), base, UseDefaultIID())
        ->SetCategoryControlled(host::kStrokeCategory, kTrue);
    InterfacePtr<IObjectStyleCategories> categories(Db(), derived, UseDefaultIID());
    EXPECT_TRUE(categories->IsCategoryControlled(host::kStrokeWeightAttr));
    EXPECT_TRUE(categories->IsCategoryControlled(host::kStrokeCategory));
    // The base holds a fill color, yet its fill category isn't controlled: having a value and
    // controlling a category are separate.
    EXPECT_FALSE(categories->IsCategoryControlled(host::kFillColorAttr));
    EXPECT_FALSE(categories->IsCategoryControlled(host::kTextWrapCategory));
    // A chain that loops ends.
    InterfacePtr<IStyleTreeNode>(Db(), base, UseDefaultIID())->SetBasedOnUID(derived);
    // Base and derived now point at each other. Stroke tint and the fill category are set on
    // neither, so no early hit can end the search and the walk has to notice the loop itself.
    PMReal value = 0;
    EXPECT_FALSE(utils->GetReal(Attributes(derived).get(), host::kStrokeTintAttr, &value));
    EXPECT_FALSE(categories->IsCategoryControlled(host::kFillCategory));
}

TEST_F(SettingsFixture, ApplyingAStyleKeepsTheItemsOwnValues) {
    const UID style = NewObjectStyle(u"Boxed");
    ASSERT_EQ(Apply(style, {utils->CreateRealAttribute(host::kStrokeWeightAttr, 2),
                            utils->CreateRealAttribute(host::kFillTintAttr, 50)}),
              kSuccess);
    const UID frame = doc.AddGraphicFrame({0, 0, 50, 50});
    // The frame gets its own weight before the style is applied, so the style's weight of 2 has
    // something to overwrite. The frame keeps 9 as a local value, and takes the tint of 50 as one
    // that isn't local.
    ASSERT_EQ(Apply(frame, {utils->CreateRealAttribute(host::kStrokeWeightAttr, 9)}), kSuccess);
    ASSERT_EQ(styles->ApplyObjectStyle(UIDList(Db(), frame), style, 0), kSuccess);
    EXPECT_EQ(InterfacePtr<IObjectStyleRef>(Db(), frame, UseDefaultIID())->GetObjectStyleUID(), style);
    EXPECT_EQ(Real(frame, host::kStrokeWeightAttr), 9);
    EXPECT_TRUE(Attributes(frame)->IsLocal(host::kStrokeWeightAttr));
    EXPECT_EQ(Real(frame, host::kFillTintAttr), 50);
    EXPECT_FALSE(Attributes(frame)->IsLocal(host::kFillTintAttr));

    // Another style's values replace what the last one gave; ones it lacks go.
    const UID plain = NewObjectStyle(u"Plain");
    ASSERT_EQ(styles->ApplyObjectStyle(UIDList(Db(), frame), plain, 0), kSuccess);
    PMReal tint = 0;
    // The tint of 50 came from the first style and the new one has none, so the read fails instead
    // of answering the old value. The local 9 outlasts this change too.
    EXPECT_FALSE(utils->GetReal(Attributes(frame).get(), host::kFillTintAttr, &tint));
    EXPECT_EQ(Real(frame, host::kStrokeWeightAttr), 9);

    // Only object styles apply, and only to items that can refer to one.
    EXPECT_EQ(styles->ApplyObjectStyle(UIDList(Db(), frame), doc.GetSpread(0), 0), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The reverse of the case above: here the style is valid and the target is a spread.
    EXPECT_EQ(styles->ApplyObjectStyle(UIDList(Db(), doc.GetSpread(0)), style, 0), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(SettingsFixture, AStyleGivesItsWrapAndTextFrameOptionsWhenItControlsThem) {
    const UID style = NewObjectStyle(u"Text");
    InterfacePtr<IObjectStyleCategories> categories(Db(), style, UseDefaultIID());
    StandOff standOff;
    standOff.mode = 1;
    standOff.margins[0] = 6;
    InterfacePtr<IStandOffData>(Db(), style, UseDefaultIID())->Set(standOff);
    TextFrameOptions options;
    // The defined bits say which fields count. The others may hold anything and must not reach the
    // frame, which the gutter and the three other insets test.
    options.defined =
        TextFrameOptions::kColumnCount | TextFrameOptions::kTopInset | TextFrameOptions::kOptionC;
    options.columnCount = 2;
    options.gutter = 99;  // not defined: not applied
    // The rectangle runs left, top, right, bottom, and just the top inset is defined. The frame
    // therefore ends with {0, 4, 0, 0}: the 4 arrives and the three 1s do not.
    options.insets = {1, 4, 1, 1};
    options.optionC = 3;
    InterfacePtr<ITextFrameOptionsData>(Db(), style, UseDefaultIID())->SetOptions(options);

    const UID story = doc.AddStory(u"text");
    const UID frame = doc.AddTextFrame(story, {0, 0, 100, 100});
    // Two objects take part: wrap is read from the graphic frame, while columns, insets and option
    // C are read from the text frame inside it.
    const UID textFrame = InterfacePtr<IGraphicFrameData>(Db(), frame, UseDefaultIID())->GetTextFrameUID();
    InterfacePtr<IMultiColumnTextFrame> columns(Db(), textFrame, UseDefaultIID());
    // The apply option alone isn't enough. The style controls neither category yet, so wrap mode
    // stays 0 and the column count stays 1.
    ASSERT_EQ(styles->ApplyObjectStyle(UIDList(Db(), frame), style, kApplyTextFrameOptions), kSuccess);
    EXPECT_EQ(InterfacePtr<IStandOffData>(Db(), frame, UseDefaultIID())->GetMode(), 0);
    EXPECT_EQ(columns->GetColumnCount(), 1);

    categories->SetCategoryControlled(host::kTextWrapCategory, kTrue);
    categories->SetCategoryControlled(host::kTextFrameOptionsCategory, kTrue);
    // Without the option the text-frame options stay.
    ASSERT_EQ(styles->ApplyObjectStyle(UIDList(Db(), frame), style, 0), kSuccess);
    // Wrap needs its category but no apply option, so the margin of 6 arrives even with options of
    // 0.
    EXPECT_EQ(InterfacePtr<IStandOffData>(Db(), frame, UseDefaultIID())->GetMargin(0), 6);
    EXPECT_EQ(columns->GetColumnCount(), 1);
    // Category and option are now both present, so the columns change to 2. The gutter reads 12,
    // not the style's 99, because its bit isn't defined.
    ASSERT_EQ(styles->ApplyObjectStyle(UIDList(Db(), frame), style, kApplyTextFrameOptions), kSuccess);
    EXPECT_EQ(columns->GetColumnCount(), 2);
    EXPECT_EQ(columns->GetGutter(), 12);
    EXPECT_EQ(InterfacePtr<ITextInset>(Db(), textFrame, UseDefaultIID())->GetInset(), (PMRect{0, 4, 0, 0}));
    EXPECT_EQ(InterfacePtr<ITextFrameColumn>(Db(), textFrame, UseDefaultIID())->GetOptionC(), 3);
    InterfacePtr<IObjectStyleOptionsUtils> applyOptions = UtilsBoss::QueryUtils<IObjectStyleOptionsUtils>();
    EXPECT_EQ(applyOptions->GetTextFrameApplyOptions(), kApplyTextFrameOptions);
    EXPECT_EQ(applyOptions->GetApplyOptions(), 0);
}

TEST_F(SettingsFixture, StylesAndGroupsAreMadeByCommands) {
    InterfacePtr<IDocument> document(Db(), Db()->GetRootUID(), UseDefaultIID());
    InterfacePtr<IStyleGroupManager> list(document->GetDocWorkSpace(),
                                          host::StyleListIID(host::StyleKind::kObject));
    const UID root = list->GetRootGroupUID();
    // Returns the new group from the command's item list, or kInvalidUID when the command failed.
    // The global error is reset either way, so refused calls can follow one another.
    auto newGroup = [&](UID parent, const char* name) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kNewStyleGroupCmdBoss));
        InterfacePtr<IStyleGroupNameData>(cmd.get(), UseDefaultIID())->SetName(PMString(name));
        InterfacePtr<IStyleGroupParentData>(cmd.get(), UseDefaultIID())->SetParent(Ref(parent));
        const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return code == kSuccess ? cmd->GetItemList()[0] : kInvalidUID;
    };
    const UID group = newGroup(root, "Boxes");
    ASSERT_NE(group, kInvalidUID);
    EXPECT_EQ(newGroup(root, "Boxes"), kInvalidUID);  // a name the group holds already
    EXPECT_EQ(newGroup(root, ""), kInvalidUID);
    // The parent must be a group; a style from the same list is refused.
    EXPECT_EQ(newGroup(DefaultObjectStyle(), "In a style"), kInvalidUID);
    const UID inner = newGroup(group, "Red");
    EXPECT_EQ(InterfacePtr<IStyleTreeNode>(Db(), root, UseDefaultIID())->FindChildByName(PMString("Boxes")),
              group);

    const UID base = NewObjectStyle(u"Base");
    InterfacePtr<IObjectStyleCategories>(Db(), base, UseDefaultIID())
        ->SetCategoryControlled(host::kFillCategory, kTrue);
    StandOff standOff;
    standOff.mode = 2;
    InterfacePtr<IStandOffData>(Db(), base, UseDefaultIID())->Set(standOff);
    // Made through the utility, inside the inner group, so that the lookup below has two groups to
    // pass through.
    ASSERT_EQ(styles->CreateObjectStyle(Db(), PMString("Frame"), base, inner), kSuccess);
    // A path joins the names with U+E00B. The length given is 5 + 1 + 3 + 1 + 5 = 15 for the three
    // names and two separators.
    const UID made = list->FindByPath(PMString(u"Boxes\uE00BRed\uE00BFrame", 15));
    ASSERT_NE(made, kInvalidUID);
    EXPECT_EQ(InterfacePtr<IStyleTreeNode>(Db(), made, UseDefaultIID())->GetBasedOnUID(), base);
    // It starts with its base's wrap; categories come through the chain.
    EXPECT_EQ(InterfacePtr<IStandOffData>(Db(), made, UseDefaultIID())->GetMode(), 2);
    EXPECT_TRUE(InterfacePtr<IObjectStyleCategories>(Db(), made, UseDefaultIID())
                    ->IsCategoryControlled(host::kFillCategory));
    // A second style of the same name in the same group is refused.
    EXPECT_EQ(styles->CreateObjectStyle(Db(), PMString("Frame"), base, inner), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The injected code must come back unchanged through the utility, so 77 is expected and not
    // the general kFailure.
    host::testing::FailCommand(host::kCreateObjectStyleCmdBoss, 77);
    EXPECT_EQ(styles->CreateObjectStyle(Db(), PMString("Other"), base, inner), 77);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    // The list's defaults for page items and text frames, beside its default.
    EXPECT_EQ(list->GetDefaultPageItemStyleUID(), kInvalidUID);
    // Sets one default among several: the text-frame default becomes the new style while the
    // list's general default stays another.
    host::SetDefaultObjectStyle(Db(), host::ObjectStyleDefault::kTextFrame, made);
    EXPECT_EQ(list->GetDefaultTextFrameStyleUID(), made);
    EXPECT_NE(list->GetDefaultStyleUID(), made);
}

TEST_F(SettingsFixture, TheWrapUtilityChangesWrapByCommand) {
    const UID frame = doc.AddGraphicFrame({0, 0, 50, 50});
    const UIDRef item = Ref(frame);
    int32 mode = -1;
    // The mode starts at -1 so that the 0 checked next has to come from the call.
    ASSERT_TRUE(wrap->GetMode(item, &mode));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(wrap->SetMode(item, 2), kSuccess);
    EXPECT_EQ(wrap->SetInvert(item, kTrue), kSuccess);
    EXPECT_EQ(wrap->SetContourType(item, 5), kSuccess);
    bool16 invert = kFalse;
    int32 type = -1;
    ASSERT_TRUE(wrap->GetInvert(item, &invert) && wrap->GetContourType(item, &type) &&
                wrap->GetMode(item, &mode));
    EXPECT_TRUE(invert);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(mode, 2);
    // One command for each of the three setters. Counted here, before the refused calls below add
    // attempts of their own.
    EXPECT_EQ(CommandJournal().Count(host::kSetTextWrapCmdBoss), 3);
    // Values the host does not take fail the command and change nothing.
    for (int32 bad : {4, 5, 7, -1}) {
        // Mode 6 is absent from these values because SetContourOptions below puts the wrap in that
        // mode.
        EXPECT_EQ(wrap->SetMode(item, bad), kFailure) << bad;
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(wrap->SetContourType(item, 6), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // A failed read gives -1 here, so it can't pass for the earlier mode of 2 that must have
    // survived.
    EXPECT_EQ(wrap->GetMode(item, &mode) ? mode : -1, 2);

    // Contour options make the wrap follow the contour.
    EXPECT_EQ(wrap->SetContourOptions(item, 2, 3, 128, 128, 1.5, kTrue), kSuccess);
    // No SetMode call is made for this: setting contour options moves the mode from 2 to 6 by
    // itself.
    EXPECT_EQ(wrap->GetMode(item, &mode) ? mode : -1, 6);
    const ContourOptions& contour = InterfacePtr<IContourOptionsData>(item, UseDefaultIID())->Get();
    EXPECT_EQ(contour.kind, 2);
    EXPECT_EQ(contour.index, 3);
    EXPECT_EQ(contour.threshold, 128);
    EXPECT_EQ(contour.tolerance, 1.5);
    EXPECT_TRUE(contour.insideEdges);

    // An item without stand-off answers false and fails changes.
    const UIDRef spread = Ref(doc.GetSpread(0));
    EXPECT_FALSE(wrap->GetMode(spread, &mode));
    EXPECT_EQ(wrap->SetMode(spread, 1), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// Offsets are tried first with the uniform flag as a new frame has it, then with the flag turned
// off.
TEST_F(SettingsFixture, UniformOffsetsTakeTheTopOffsetForAllFour) {
    constexpr PMReal kUnset = ITextWrapUtils::kUnsetOffset;
    const UIDRef item = Ref(doc.AddGraphicFrame({0, 0, 50, 50}));
    // Gathers the four values in a vector so that one comparison covers them; the -1 start values
    // would show any offset the call left unwritten.
    auto offsets = [&] {
        PMReal values[4] = {-1, -1, -1, -1};
        bool16 uniform = kFalse;
        EXPECT_TRUE(wrap->GetOffsets(item, values, &uniform));
        return std::vector<PMReal>(values, values + 4);
    };
    EXPECT_EQ(wrap->SetOffsets(item, 3, 4, 5, 6), kSuccess);
    EXPECT_EQ(offsets(), (std::vector<PMReal>{3, 3, 3, 3}));
    // An unset top offset leaves the current 3 in place, and with uniform on the 4, 5 and 6 are
    // ignored.
    EXPECT_EQ(wrap->SetOffsets(item, kUnset, 4, 5, 6), kSuccess);
    EXPECT_EQ(offsets(), (std::vector<PMReal>{3, 3, 3, 3}));

    // The flag is changed directly on the item's data: read the whole record, alter one field,
    // write it back. The four margins of 3 therefore stay as the start for the next step.
    InterfacePtr<IStandOffData> standOff(item, UseDefaultIID());
    StandOff separate = standOff->Get();
    separate.uniform = kFalse;
    standOff->Set(separate);
    // With uniform off each offset stands alone: unset ones keep 3 and the others are taken, so
    // {3, 3, 3, 3} becomes {3, 4, 3, 6}.
    EXPECT_EQ(wrap->SetOffsets(item, kUnset, 4, kUnset, 6), kSuccess);
    EXPECT_EQ(offsets(), (std::vector<PMReal>{3, 4, 3, 6}));
    PMReal values[4];
    // Starts as true so that the false expected below must have been written by GetOffsets.
    bool16 uniform = kTrue;
    ASSERT_TRUE(wrap->GetOffsets(item, values, &uniform));
    EXPECT_FALSE(uniform);
}

}  // namespace
