// The concrete side of a selection: the suite list's objects per kind of selection, the layout
// target's two settings, the text frames of an item list, the text suites' checks, values and
// applying, at an insertion point too, and what a story's edit locks refuse.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/host_ids.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/selection.h"
#include "host/selection_suites.h"
#include "host/story_edit_locks.h"
#include "host/strands.h"
#include "host/testing/document_builder.h"
#include "host/testing/selection.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

namespace {

using host::testing::DocumentBuilder;

// Returns a new attribute object whose one reference belongs to the returned pointer. The cast is
// valid only because the interface asked for is the one cast to. Callers may pass .get() of the
// temporary, which lives until the end of their full expression.
InterfacePtr<ITextAttrRealNumber> PointSize(double value) {
    InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
        CreateObject(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
    size->Set(value);
    return size;
}

class SelectionSuitesTest : public ::testing::Test {
protected:
    DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    // Must stay below builder: the active selection manager is looked up while the fixture is
    // built, and needs the builder's document to be there.
    InterfacePtr<ISelectionManager> manager{
        UtilsBoss::QueryUtils<ISelectionUtils>()->QueryActiveSelectionManager()};

    // Sets the selection without judging it, which lets the tests select reversed or negative
    // ranges and even an invalid story.
    void SelectText(UID story, int32 start, int32 end) {
        host::testing::SelectTextInActiveView(UIDRef(db, story), start, end);
    }
    void SelectItems(const std::vector<UID>& items) { host::testing::SelectItemsInActiveView(db, items); }
    // The host's suite `I` of the current selection, or null.
    template <class I>
    InterfacePtr<I> Suite() const {
        InterfacePtr<ISuiteList> list(manager.get(), UseDefaultIID());
        std::vector<InterfacePtr<IPMUnknown>> suites = list->QueryConcreteSuites(PMIID{I::kDefaultIID});
        // The first object is the host's own, as added classes come after it. forget() hands its
        // reference over to the typed pointer, so it is neither released early nor counted twice.
        return suites.empty() ? InterfacePtr<I>(nullptr)
                              : InterfacePtr<I>(static_cast<I*>(suites.front().forget()));
    }
    // Needs a text selection: without one there is no attribute suite, and the pointer is used
    // unchecked.
    std::vector<double> Sizes() const {
        InterfacePtr<ITextAttributeSuite> attributes = Suite<ITextAttributeSuite>();
        std::vector<double> sizes;
        for (int32 n = 0; n < attributes->GetValueCount(host::kTextAttrPointSizeBoss); ++n) {
            InterfacePtr<ITextAttrRealNumber> size(
                static_cast<ITextAttrRealNumber*>(attributes->QueryNthValue(
                    host::kTextAttrPointSizeBoss, n, PMIID{ITextAttrRealNumber::kDefaultIID})));
            sizes.push_back(size->Get());
        }
        return sizes;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with the text unchanged.
    void ApplySize(UID story, int32 start, int32 end, double value) {
        ASSERT_TRUE(builder.ApplyCharacterAttribute(story, start, end, PointSize(value).get()));
    }
    void Type(UID story, int32 index, std::u16string_view text) {
        ASSERT_TRUE(builder.TypeText(story, index, text));
    }
};

TEST_F(SelectionSuitesTest, TheSuiteListHandsOutTheConcreteSelectionOfTheSelectionsKind) {
    ASSERT_TRUE(manager);
    InterfacePtr<ISuiteList> list(manager.get(), UseDefaultIID());
    EXPECT_EQ(list->GetSuiteCount(), 0);
    EXPECT_FALSE(Suite<ITextTarget>());

    const UID frame = builder.AddGraphicFrame({0, 0, 10, 10});
    SelectItems({frame});
    EXPECT_EQ(list->GetSuiteCount(), 1);
    EXPECT_TRUE(Suite<ILayoutTarget>());
    EXPECT_FALSE(Suite<ITextTarget>());

    const UID story = builder.AddStory(u"text");
    SelectText(story, 1, 2);
    // One kind of selection replaces the other, so the layout suite goes away as soon as text is
    // selected.
    EXPECT_FALSE(Suite<ILayoutTarget>());
    ASSERT_TRUE(Suite<ITextTarget>());
    EXPECT_TRUE(Suite<ITextEditSuite>());
    EXPECT_TRUE(Suite<ITextAttributeSuite>());
    // The concrete text target reads and sets the manager's selection.
    EXPECT_EQ(Suite<ITextTarget>()->ReportSelection(), manager->GetSelection());
    // Widens the selection from 1..2 to 0..3 through the suite, and the manager must report the
    // new end.
    Suite<ITextTarget>()->SelectText(UIDRef(db, story), 0, 3);
    EXPECT_EQ(manager->GetSelection().end, 3);

    // A class added to the kind comes after the host's own, and only its objects answer its
    // suites.
    host::testing::AddConcreteSelectionClass(SelectionState::kText, host::kLayoutSelectionBoss);
    EXPECT_EQ(list->GetSuiteCount(), 2);
    InterfacePtr<IPMUnknown> second(list->QueryNthSuite(1));
    EXPECT_TRUE(InterfacePtr<ILayoutTarget>(second.get(), UseDefaultIID()));
    // The added class is a layout selection, so it does not answer ITextTarget and is left out
    // here. Both objects answer IConcreteSelection, hence the two below.
    EXPECT_EQ(list->QueryConcreteSuites(PMIID{ITextTarget::kDefaultIID}).size(), 1u);
    EXPECT_EQ(list->QueryConcreteSuites(PMIID{IConcreteSelection::kDefaultIID}).size(), 2u);
    EXPECT_FALSE(list->QueryNthSuite(2));
}

TEST_F(SelectionSuitesTest, TheLayoutTargetLeavesOutDeletedItemsAndOpensGroups) {
    const UID a = builder.AddGraphicFrame({0, 0, 10, 10});
    const UID b = builder.AddGraphicFrame({20, 0, 30, 10});
    const UID c = builder.AddGraphicFrame({40, 0, 50, 10});
    const UID group = builder.AddGroup({a, b});
    const UID gone = 9999;
    SelectItems({group, gone, c});
    InterfacePtr<ILayoutTarget> target = Suite<ILayoutTarget>();
    ASSERT_TRUE(target);
    // The first argument drops items that no longer exist, the second replaces a group by its
    // members in place. With 0, 0 the list is as selected, 9999 included; with 1, 1 it becomes a,
    // b, c.
    EXPECT_EQ(target->GetItemList(0, 0).UIDs(), (std::vector<UID>{group, gone, c}));
    EXPECT_EQ(target->GetItemList(1, 0).UIDs(), (std::vector<UID>{group, c}));
    EXPECT_EQ(target->GetItemList(1, 1).UIDs(), (std::vector<UID>{a, b, c}));
}

TEST_F(SelectionSuitesTest, TheTextFramesOfAnItemListAreTheFramesTextFramesAndColumns) {
    const UID story = builder.AddStory(u"two\rcolumns");
    const UID frame = builder.AddTextFrame(story, {0, 0, 200, 100}, 0, 2);
    const UID empty = builder.AddGraphicFrame({0, 200, 10, 210});
    const UID textFrame = InterfacePtr<IGraphicFrameData>(db, frame, UseDefaultIID())->GetTextFrameUID();
    const UID column = builder.GetFirstColumn(frame);
    UIDList items(db);
    for (UID uid : {empty, frame, column, builder.GetPage(0)})
        items.Append(uid);
    const UIDList frames = UtilsBoss::QueryUtils<ITextUtils>()->ListTextFrames(items);
    // The graphic frame is replaced by the text frame inside it, and the column is kept as it is.
    // The empty frame and the page have no text frame to give and drop out; the order of the items
    // stays.
    EXPECT_EQ(frames.UIDs(), (std::vector<UID>{textFrame, column}));
}

TEST_F(SelectionSuitesTest, TextCanBeEditedOnlyWhereTheSelectionLiesInsideItsStory) {
    const UID story = builder.AddStory(u"hello");
    struct Case {
        int32 start, end;
        bool editable;
    };
    // "hello" and the story's last CR: 0..5 may be selected, the CR not.
    const Case cases[] = {{0, 5, true},  {5, 5, true},  {2, 3, true},
                          {0, 6, false}, {3, 2, false}, {-1, 1, false}};
    // The story has six characters with its CR, so a range is good when 0 <= start <= end <= 5.
    // Thus 5..5 is a valid insertion point, 0..6 takes in the CR, and 3..2 runs backwards.
    for (const Case& c : cases) {
        SelectText(story, c.start, c.end);
        EXPECT_EQ(Suite<ITextEditSuite>()->CanEditText() != 0, c.editable) << c.start << ".." << c.end;
        EXPECT_EQ(Suite<ITextAttributeSuite>()->CanApplyAttributes() != 0, c.editable) << c.start;
    }
    // Text deleted under the selection.
    SelectText(story, 4, 5);
    InterfacePtr<ITextModelCmds> cmds(db, story, UseDefaultIID());
    InterfacePtr<ICommand> remove(cmds->DeleteCmd(0, 3, 0));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    // Deleting three characters leaves "lo" and the CR, so 4..5 now lies past the end. The
    // selection is not moved along with the text: shifted to 1..2 it would still be editable.
    EXPECT_FALSE(Suite<ITextEditSuite>()->CanEditText());
    SelectText(kInvalidUID, 0, 0);
    EXPECT_FALSE(Suite<ITextEditSuite>()->CanEditText());
}

// A user-locked story is no text the user can edit; an insert-locked one takes no text from
// any command, and is left as it was.
TEST_F(SelectionSuitesTest, AStorysEditLocksRefuseWhatTheyLock) {
    const UID story = builder.AddStory(u"banner");
    const UID other = builder.AddStory(u"other");
    InterfacePtr<IStoryEditLocks> locks(db, story, UseDefaultIID());
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    // Reads the story afresh at each call. The total length counts the last CR, which is why the
    // expected texts end in one.
    const auto text = [&] { return model->GetText(0, model->TotalLength()); };

    locks->SetUserEditLocked(kTrue);
    SelectText(story, 0, 6);
    EXPECT_FALSE(Suite<ITextEditSuite>()->CanEditText());
    EXPECT_FALSE(Suite<ITextAttributeSuite>()->CanApplyAttributes());
    // The suites refuse a user-locked story themselves with the general failure, unlike the insert
    // lock below, where the command's own error comes back.
    EXPECT_EQ(Suite<ITextEditSuite>()->InsertText(WideString(u"x")), kFailure);
    EXPECT_EQ(Suite<ITextAttributeSuite>()->ApplyAttribute(PointSize(20).get()), kFailure);
    EXPECT_EQ(text(), u"banner\r");
    SelectText(other, 0, 0);
    EXPECT_TRUE(Suite<ITextEditSuite>()->CanEditText());

    locks->SetUserEditLocked(kFalse);
    locks->SetInsertLocked(kTrue);
    InterfacePtr<ITextModelCmds> cmds(db, story, UseDefaultIID());
    const auto shared = boost::shared_ptr<WideString>(new WideString(u"x"));
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    // The lock covers more than insertion: deleting and replacing are refused too. The last two
    // commands swap the two stories, so the locked one is refused in either place.
    ICommand* const edits[] = {cmds->InsertCmd(0, shared, 0), cmds->DeleteCmd(0, 2, 0),
                               cmds->ReplaceCmd(0, 2, shared, 0, kFalse),
                               utils->CreateReplaceStoryContentCmd(UIDRef(db, other), UIDRef(db, story), 0),
                               utils->CreateReplaceStoryContentCmd(UIDRef(db, story), UIDRef(db, other), 0)};
    for (ICommand* edit : edits) {
        InterfacePtr<ICommand> owned(edit);
        EXPECT_EQ(CmdUtils::ProcessCommand(owned.get()), kStoryLockedError);
        // The refused command leaves its error in the global code, which must be cleared before
        // the next command so that each is judged by its own result.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(text(), u"banner\r");
    // Its attributes still change, and the user, whose lock is off, may select and type there
    // only to be refused by the command.
    InterfacePtr<ICommand> apply(UtilsBoss::QueryUtils<ITextAttributeUtils>()->BuildApplyTextAttrCmd(
        model.get(), 0, 6, PointSize(20).get(), host::kCharAttrStrandBoss));
    EXPECT_EQ(CmdUtils::ProcessCommand(apply.get()), kSuccess);
    SelectText(story, 0, 0);
    // The suite lets this through, since the user lock is off, so the error is the command's
    // kStoryLockedError and not kFailure.
    EXPECT_EQ(Suite<ITextEditSuite>()->InsertText(WideString(u"x")), kStoryLockedError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    // Cleared, the story takes text again.
    locks->SetInsertLocked(kFalse);
    EXPECT_EQ(Suite<ITextEditSuite>()->InsertText(WideString(u"x")), kSuccess);
    EXPECT_EQ(text(), u"xbanner\r");
}

TEST_F(SelectionSuitesTest, ValuesOfAClassAreTheDistinctOnesOfTheRangeInTextOrder) {
    // By position, aa is 0..2, BB 2..4, cc 4..6, the CR 6 and dd 7..9. BB is set to 20 and dd to
    // 30 below; the rest keeps the default of 12.
    const UID story = builder.AddStory(u"aaBBcc\rdd");
    ApplySize(story, 2, 4, 20);
    ApplySize(story, 7, 9, 30);
    struct Case {
        int32 start, end;
        std::vector<double> sizes;
    };
    // Over 0..9 the sizes run 12, 20, 12, 30, and the second 12 is dropped. Over 2..6 the result
    // is 20 before 12, so values come by first appearance and are not sorted.
    const Case cases[] = {
        {0, 9, {12, 20, 30}},
        {2, 6, {20, 12}},
        {3, 4, {20}},
        // An insertion point: what typed text takes, the character before's, at a paragraph
        // start the one after's.
        {4, 4, {20}},
        {0, 0, {12}},
        {7, 7, {30}},
    };
    for (const Case& c : cases) {
        SelectText(story, c.start, c.end);
        EXPECT_EQ(Sizes(), c.sizes) << c.start << ".." << c.end;
    }
}

TEST_F(SelectionSuitesTest, AValueAppliedAtACaretWaitsForTheTextTypedThere) {
    const UID story = builder.AddStory(u"abc");
    SelectText(story, 1, 3);
    ASSERT_EQ(Suite<ITextAttributeSuite>()->ApplyAttribute(PointSize(20).get()), kSuccess);
    SelectText(story, 0, 3);
    EXPECT_EQ(Sizes(), (std::vector<double>{12, 20}));

    SelectText(story, 3, 3);
    ASSERT_EQ(Suite<ITextAttributeSuite>()->ApplyAttribute(PointSize(9).get()), kSuccess);
    // The story's text is still unchanged here. The waiting 9 is reported in place of the 20 that
    // the caret would otherwise take from the character before it.
    EXPECT_EQ(Sizes(), (std::vector<double>{9}));
    Type(story, 3, u"de");
    SelectText(story, 2, 5);
    // The range holds c, which was set to 20, and the typed d and e, which took the waiting 9.
    EXPECT_EQ(Sizes(), (std::vector<double>{20, 9}));
    // Taken by the typed text, the value waits no longer.
    SelectText(story, 3, 3);
    EXPECT_EQ(Sizes(), (std::vector<double>{20}));

    // Nothing to apply to: no text selection, or no attribute object.
    SelectItems({builder.AddGraphicFrame({0, 0, 10, 10})});
    EXPECT_FALSE(Suite<ITextAttributeSuite>());
    SelectText(story, 0, 1);
    EXPECT_EQ(Suite<ITextAttributeSuite>()->ApplyAttribute(nullptr), kFailure);
}

}  // namespace
