/*
 * Checks what a page item reference, a document with a UID and an optional cell id, answers about
 * the object it names: its kind, its state, its layout selection and its duplicate. The tests
 * build small documents through the fixture's `doc`, wrap UIDs with Item() and compare the answers
 * with the host's own objects. Where a command is made to fail, the failure is armed just before
 * the call that should meet it. The selection tests also need an active context, because selecting
 * does nothing without a view.
 */
#include <string>
#include <vector>

#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/object_model.h"
#include "host/page_items.h"
#include "host/selection.h"
#include "host/testing/command_journal.h"
#include "host/testing/selection.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "page_item_fixture.h"

namespace {

using host::testing::CommandJournal;

class PageItemKindTest : public PageItemFixture {
protected:
    // A node of `cls` under `parent`.
    UID Node(UID parent, ClassID cls) { return host::NewLayoutNode(Db(), parent, cls, {-5, -5, 5, 5}); }
    UID Frame() { return doc.AddGraphicFrame({0, 0, 50, 50}); }
    // Without children this gives kEmptyFrameKind, where a plain Frame() gives kGraphicFrameKind,
    // so the flag alone moves an item to the branch for content that is no graphic frame.
    UID Unassigned() {
        const UID frame = Frame();
        doc.SetItemFlag(frame, IItemFlags::kNotGraphicFrame);
        return frame;
    }
};

TEST_F(PageItemKindTest, ClassifiesFramesGroupsAndChildrenInOrder) {
    const UID text = doc.AddTextFrame(doc.AddStory(u"t"), {0, 0, 50, 50});
    const UID image = doc.AddGraphicFrame({0, 0, 50, 50}, true);

    // One child: graphic by the utility's answer, else by its own kind.
    const UID flaggedChild = Frame();
    // The child is a group, which by its own kind would give kGroupKind; the expected
    // kGraphicFrameKind shows that the utility's flag is asked first.
    doc.SetItemFlag(Node(flaggedChild, host::kGroupItemBoss), IItemFlags::kSingleGraphicChild);
    const UID groupChild = Frame();
    Node(groupChild, host::kGroupItemBoss);
    const UID otherChild = Frame();
    Node(otherChild, host::kLayoutNodeBoss);

    // Several children: the first from the end that is not 5 decides.
    const UID firstOfThree = Frame();
    // The group goes in first and two plain nodes after it, so the search from the end passes two
    // children of kind 5 before it reaches the group and answers kGroupKind.
    Node(firstOfThree, host::kGroupItemBoss);
    Node(firstOfThree, host::kLayoutNodeBoss);
    Node(firstOfThree, host::kLayoutNodeBoss);
    const UID noneOfTwo = Frame();
    Node(noneOfTwo, host::kLayoutNodeBoss);
    Node(noneOfTwo, host::kLayoutNodeBoss);

    // The group test comes before the children.
    const UID group = Node(doc.GetLayer(), host::kGroupItemBoss);
    Node(group, host::kLayoutNodeBoss);
    // The class and the lack of children would not make this node a group, so kGroupKind has to
    // come from the flag.
    const UID flaggedGroup = Node(doc.GetLayer(), host::kLayoutNodeBoss);
    doc.SetItemFlag(flaggedGroup, IItemFlags::kGroup);

    // Content that is no graphic frame: special when the utility says so, else its children.
    const UID special = Unassigned();
    // The child is there to compete: without the flag set below, this setup is the same as
    // unassignedWithChild and answers kOtherKind.
    Node(special, host::kLayoutNodeBoss);
    doc.SetItemFlag(special, IItemFlags::kSpecialContent);
    const UID unassignedWithChild = Unassigned();
    Node(unassignedWithChild, host::kLayoutNodeBoss);

    struct Case {
        const char* name;
        UID uid;
        PageItemKind kind;
    };
    const Case cases[] = {
        {"unassigned empty frame", Unassigned(), kEmptyFrameKind},
        {"empty graphic frame", Frame(), kGraphicFrameKind},
        {"text frame", text, kTextFrameKind},
        {"frame with an image", image, kGraphicFrameKind},
        {"single child the utility calls graphic", flaggedChild, kGraphicFrameKind},
        {"single group child", groupChild, kGroupKind},
        {"single child of kind 5", otherChild, kOtherKind},
        {"three children, only the first counts", firstOfThree, kGroupKind},
        {"two children of kind 5", noneOfTwo, kOtherKind},
        {"group of kind-5 children", group, kGroupKind},
        {"node the utility calls a group", flaggedGroup, kGroupKind},
        {"special content", special, kSpecialContentKind},
        {"unassigned frame with a child of kind 5", unassignedWithChild, kOtherKind},
        {"layer without frame data", doc.GetLayer(), kOtherKind},
        {"object without hierarchy", Db()->GetRootUID(), kOtherKind},
        {"no item", kInvalidUID, kOtherKind},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Item(c.uid).GetKind(), c.kind) << c.name;
    // This reference has no document at all, unlike the "no item" row, which has a document but an
    // invalid UID.
    EXPECT_EQ(gNullPageItem.GetKind(), kOtherKind);
}

TEST_F(PageItemKindTest, CellsAreKindsByTheirContent) {
    const UID story = doc.AddStory(u"");
    // One row of three columns, whose cells get ids 1 to 3. Rows and columns count from 0, so row
    // 0, column 1 below is the cell with id 2.
    const UID table = doc.AddTable(story, 0, 1, 3);
    doc.SetCellContent(table, 0, 1, host::kGraphicCellContentBoss);
    doc.SetCellContent(table, 0, 2, ClassID{});
    EXPECT_EQ(Item(table, 1).GetKind(), kTextFrameKind);
    EXPECT_EQ(Item(table, 2).GetKind(), kGraphicFrameKind);
    EXPECT_EQ(Item(table, 3).GetKind(), kOtherKind);
    EXPECT_EQ(Item(table, 99).GetKind(), kOtherKind);
    // The reference names no table: its table cannot be found.
    EXPECT_EQ(Item(story, 1).GetKind(), kOtherKind);
    // The cell id is enough for this answer; it does not depend on finding the table.
    EXPECT_TRUE(Item(story, 1).IsInlineOrCell());
}

TEST_F(PageItemKindTest, InlineFramesAndTheirHolders) {
    const UID story = doc.AddStory(u"abcdef");
    doc.AddTextFrame(story, {0, 0, 200, 100});
    // At index 0 the run lookup answers 0 and the holder is found through the last run.
    for (int32 index : {3, 0}) {
        const UID frame = doc.AddInlineFrame(story, index, 20, 10);
        const ZqInlineItem holder = ZqInlineItem::FromPageItem(Item(frame));
        InterfacePtr<IHierarchy> hierarchy(Db(), frame, UseDefaultIID());
        // The holder sits between the text and the frame as the frame's parent in the hierarchy,
        // and the next line goes back from it to the frame.
        EXPECT_EQ(holder.GetUID(), hierarchy->GetParentUID());
        EXPECT_EQ(ZqPageItem::FrameOfInlineHolder(holder).GetUID(), frame) << index;
        EXPECT_TRUE(Item(frame).IsInlineOrCell());
        // The search for an owning frame stops at the inline frame itself and does not go on to
        // the text frame that shows the story.
        EXPECT_EQ(Item(frame).OwningFrame().GetUID(), frame);
    }
    EXPECT_FALSE(Item(Frame()).IsInlineOrCell());
    // A holder the text no longer owns anchors nothing.
    const UID frame = doc.AddInlineFrame(story, 1, 20, 10);
    // The holder is taken while the text still anchors the frame; deleting one character at index
    // 1, where the frame was just inserted, then leaves a reference whose anchor is gone.
    const ZqInlineItem holder = ZqInlineItem::FromPageItem(Item(frame));
    InterfacePtr<ITextModel>(Db(), story, UseDefaultIID())->Delete(1, 1);
    EXPECT_EQ(ZqPageItem::FrameOfInlineHolder(holder).GetDocument(), nullptr);
    EXPECT_EQ(ZqPageItem::FrameOfInlineHolder(ZqInlineItem(document.get(), story)).GetUID(), kInvalidUID);
}

TEST_F(PageItemKindTest, ItemStateGoesThroughItsCommand) {
    const ZqPageItem frame = Item(Frame());
    EXPECT_FALSE(frame.GetItemState());
    EXPECT_TRUE(frame.SetItemState(true));
    EXPECT_TRUE(frame.GetItemState());
    EXPECT_EQ(CommandJournal().Count(host::kSetItemStateCmdBoss), 1);

    host::testing::FailCommand(host::kSetItemStateCmdBoss, 29441);
    // The failed command leaves the old state in place, and its error must be cleared from the
    // global code, where later callers would take it for their own.
    EXPECT_FALSE(frame.SetItemState(false));
    EXPECT_TRUE(frame.GetItemState());
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    host::testing::FailCommandCreation(host::kSetItemStateCmdBoss);
    EXPECT_FALSE(frame.SetItemState(false));
    EXPECT_FALSE(Item(Db()->GetRootUID()).SetItemState(true));
    EXPECT_FALSE(Item(Db()->GetRootUID()).GetItemState());
}

TEST_F(PageItemKindTest, PredicatesReadTheHostsAnswers) {
    const UID frame = Frame();
    EXPECT_FALSE(Item(frame).IsPutAsOther());
    doc.SetItemFlag(frame, IItemFlags::kPutAsOther);
    EXPECT_TRUE(Item(frame).IsPutAsOther());
    // Only frames have a path.
    const UID group = doc.AddGroup({Frame()});
    doc.SetItemFlag(group, IItemFlags::kPutAsOther);
    EXPECT_FALSE(Item(group).IsPutAsOther());
    EXPECT_TRUE(Item(group).IsGroup());
    EXPECT_FALSE(Item(frame).IsGroup());
    EXPECT_FALSE(Item(kInvalidUID).IsGroup());
    EXPECT_FALSE(Item(frame).IsExcludedGroup());

    EXPECT_TRUE(Item(frame).IsOnDocumentSpread());
    InterfacePtr<IMasterSpreadList> masters(Db(), Db()->GetRootUID(), UseDefaultIID());
    const UID onMaster = Node(host::GetSpreadLayer(Db(), masters->GetNthSpreadUID(0)), host::kSplineItemBoss);
    EXPECT_FALSE(Item(onMaster).IsOnDocumentSpread());
    EXPECT_FALSE(Item(kInvalidUID).IsOnDocumentSpread());

    EXPECT_FALSE(Item(frame).TestOwnerState());
    // The state is set on the layer and read through the frame on it; onMaster lies on another
    // layer and keeps answering false.
    InterfacePtr<ILayerState>(Db(), doc.GetLayer(), UseDefaultIID())->SetState(kTrue);
    EXPECT_TRUE(Item(frame).TestOwnerState());
    EXPECT_FALSE(Item(onMaster).TestOwnerState());
}

// Text on a path, which the host does not make yet, naming item 42.
class FakeTextOnPath : public CPMUnknown<ITextOnPath> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetAssociatedItemUID() const override { return 42; }
    IPMUnknown* QueryTextFrame() const override { return nullptr; }
};

TEST_F(PageItemKindTest, AssociatedItemsAndDuplicates) {
    const UID frame = doc.AddGraphicFrame({10, 20, 60, 80}, true);
    EXPECT_EQ(ZqPageItem::FromAssociatedItem(Item(frame)).GetUID(), kInvalidUID);
    static const ImplementationInfo kFake[] = {
        {ImplementationID{0x7C0201}, &host::MakeImplementation<FakeTextOnPath>}};
    // The registration comes first because the next line attaches the implementation to this one
    // frame by id alone.
    ASSERT_TRUE(host::RegisterImplementations(kFake));
    Db()->FindBoss(frame)->SetImplementation(PMIID{ITextOnPath::kDefaultIID}, ImplementationID{0x7C0201});
    const ZqPageItem associated = ZqPageItem::FromAssociatedItem(Item(frame));
    EXPECT_EQ(associated.GetUID(), 42u);
    EXPECT_EQ(associated.GetDocument(), document.get());

    const ZqPageItem copy = ZqPageItem::MakeDuplicate(Item(frame), kInvalidUID);
    ASSERT_NE(copy.GetUID(), kInvalidUID);
    EXPECT_NE(copy.GetUID(), frame);
    EXPECT_EQ(InterfacePtr<IHierarchy>(copy.GetRef(), UseDefaultIID())->GetParentUID(), doc.GetLayer());
    EXPECT_EQ(host::InnerBoundsInSpread(copy.GetRef()), (PMRect{10, 20, 60, 80}));
    EXPECT_EQ(copy.GetKind(), kGraphicFrameKind);
    EXPECT_NE(ZqImageItem(copy).GetUID(), ZqImageItem(Item(frame)).GetUID());

    // A copied text frame shows a copy of the text.
    const UID text = doc.AddTextFrame(doc.AddStory(u"words"), {0, 0, 100, 50});
    const ZqPageItem textCopy = ZqPageItem::MakeDuplicate(Item(text), kInvalidUID);
    InterfacePtr<IGraphicFrameData> data(textCopy.GetRef(), UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> columns(static_cast<IMultiColumnTextFrame*>(data->QueryTextFrame()));
    InterfacePtr<ITextModel> story(columns->GetTextModelRef(), UseDefaultIID());
    EXPECT_EQ(story->GetText(0, 5), u"words");

    // When the copy fails, the result has no document and no global error is left over;
    // duplicating a layer gives an invalid UID.
    host::testing::FailCommand(host::kCopyCmdBoss, 1);
    EXPECT_EQ(ZqPageItem::MakeDuplicate(Item(frame), kInvalidUID).GetDocument(), nullptr);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(ZqPageItem::MakeDuplicate(Item(doc.GetLayer()), kInvalidUID).GetUID(), kInvalidUID);
}

}  // namespace

namespace {

// Wraps an ordinary frame and differs in this one answer, so a selection left untouched can be put
// down to BlocksSelection.
class BlockingItem : public ZqPageItem {
public:
    using ZqPageItem::ZqPageItem;
    bool BlocksSelection() const override { return true; }
};

class SelectInLayoutTest : public PageItemKindTest {
protected:
    // Selecting works on the active view, so the context has to be there before a test calls
    // SelectInLayout.
    void SetUp() override { host::testing::SetActiveContext(Db()); }
    SelectionState Selection() {
        InterfacePtr<ISelectionUtils> utils = UtilsBoss::QueryUtils<ISelectionUtils>();
        InterfacePtr<ISelectionManager> manager(utils->QueryActiveSelectionManager());
        return manager->GetSelection();
    }
    std::vector<UID> Selected() { return Selection().items.UIDs(); }
};

TEST_F(SelectInLayoutTest, SelectsTheItemOrWhatHoldsIt) {
    const UID frame = doc.AddGraphicFrame({0, 0, 50, 50}, true);
    const UID inGroup = Frame();
    doc.AddGroup({inGroup, Frame()});
    const UID story = doc.AddStory(u"");
    const UID table = doc.AddTable(story, 0, 1, 1);
    const UID textFrame = doc.AddTextFrame(story, {0, 100, 200, 200});
    const UID tableFrame = doc.ShowTableRows(table, textFrame, 0, 1);
    InterfacePtr<IHierarchy> hierarchy(Db(), frame, UseDefaultIID());

    struct Case {
        const char* name;
        ZqPageItem item;
        UID selected;
    };
    // An image climbs to its frame, while a frame in a group stays itself and does not widen to
    // the group. The cell is named through its table frame and climbs to the text frame.
    const Case cases[] = {
        {"a frame", Item(frame), frame},
        {"the image inside it", Item(hierarchy->GetChildUID(0)), frame},
        {"a frame in a group", Item(inGroup), inGroup},
        {"a table cell", Item(tableFrame, 1), textFrame},
    };
    // The selection is not cleared between cases, so from the second case on each also shows that
    // the new item replaces the old.
    for (const Case& c : cases) {
        c.item.SelectInLayout();
        EXPECT_EQ(Selected(), std::vector<UID>{c.selected}) << c.name;
    }
    // Selecting again deselects what was selected first.
    host::testing::ResetSelection();
    host::testing::SetActiveContext(Db());
    Item(frame).SelectInLayout();
    Item(frame).SelectInLayout();
    const std::vector<std::string>& log = host::testing::SelectionLog();
    // Fewer entries could break the unsigned index below; with a selection, a deselect and a
    // second selection, the deselect is the last but one.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 2], "deselect all");
}

TEST_F(SelectInLayoutTest, UnknownItemsDeselectAndBlockingOnesLeaveTheSelection) {
    const UID frame = Frame();
    Item(frame).SelectInLayout();
    BlockingItem(document.get(), Frame()).SelectInLayout();
    EXPECT_EQ(Selected(), std::vector<UID>{frame});
    Item(9999).SelectInLayout();
    EXPECT_EQ(Selection().kind, SelectionState::kNone);

    // Without an active view nothing happens.
    host::testing::SetActiveContext(nullptr);
    // Counted after the context is removed, so an entry written by that step would not be mistaken
    // for one by SelectInLayout.
    const std::size_t logged = host::testing::SelectionLog().size();
    Item(frame).SelectInLayout();
    EXPECT_EQ(host::testing::SelectionLog().size(), logged);
}

}  // namespace
