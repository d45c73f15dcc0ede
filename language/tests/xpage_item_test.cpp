/*
 * Exercises XPageItem and the table copies of XTableModel against a document made by
 * DocumentBuilder. The fixture wraps a UID, with a grid ID for table cells, into an XPageItem; a
 * test calls one operation on it and then checks the outcome through the host's own interfaces or
 * a second read. Several tests make a host command fail through FailCommand, to see that the
 * failure is answered and the global error code is left at kSuccess. Copies are followed to their
 * deletion by counting the document's stories before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "host/content_objects.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/hyperlinks.h"
#include "host/item_copies.h"
#include "host/label_records.h"
#include "host/layout.h"
#include "host/placing.h"
#include "host/plug_in.h"
#include "host/tables.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "label_record.h"
#include "language/xdocument.h"
#include "language/xpage_item.h"
#include "language/xstory.h"

namespace {

// The name is zero-terminated UTF-16 starting at byte 514 of the record. The string is built from
// the bare pointer and ends at the first zero unit, so the record must hold a terminator.
std::u16string LabelName(const LabelRecord& record) {
    return reinterpret_cast<const char16_t*>(record.bytes.data() + 514);
}

PMString Text(std::u16string_view text) { return PMString(text.data(), static_cast<int32>(text.size())); }

// The members depend on each other in the order they are declared: db comes from builder and
// document from db. Reordering them would use a member before it is initialised.
struct XPageItemTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(GetPlugIn()->Load(nullptr)); }

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));

    XPageItem Item(UID uid, GridID cell = kInvalidGridID) { return XPageItem(document.get(), uid, cell); }
    std::u16string TextOf(const XPageItem& item) const {
        std::unique_ptr<XStory, void (*)(XStory*)> story(item.GetStory(), [](XStory* s) { ZqRelease(s); });
        if (!story)
            return u"<none>";
        std::u16string text(static_cast<std::size_t>(story->GetLength()), u'\0');
        const int32 read =
            story->GetText(0, story->GetLength(), text.data(), static_cast<int32>(text.size()));
        // GetText answers the number of characters read, or a negative value; clamping to 0 turns
        // the latter into an empty string instead of a huge size.
        text.resize(static_cast<std::size_t>(std::max(read, 0)));
        return text;
    }
    // An inline text frame showing `text` in a story of its own, anchored in a prototype story.
    UID InlineTextFrame(std::u16string_view text) {
        const UID prototype = builder.AddStory(u"ab");
        const UID frame = builder.AddInlineFrame(prototype, 1, 100, 40);
        host::AddTextFrame(db, frame, builder.AddStory(text));
        return frame;
    }
    // Cells are addressed by grid ID rather than by row and column, and the ID comes from the
    // table's own model, so it is meant for use with that table only.
    GridID CellID(UID table, int32 row, int32 col) const {
        InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
        return model->GetGridID(model->GetCellAnchor({row, col}));
    }
};

TEST_F(XPageItemTest, PrototypeCopiesLoseTextHyperlinkAndInlineState) {
    const UID frame = InlineTextFrame(u"Price: 12");
    InterfacePtr<IHyperlinkUtils> links = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    UIDRef source;
    UID destination = kInvalidUID, hyperlink = kInvalidUID;
    // The prototype is made a hyperlink source first, so that the copy has a link to lose and the
    // prototype one to keep.
    ASSERT_EQ(links->NewPageItemSource(db, frame, &source, PMString(), kFalse), kSuccess);
    ASSERT_EQ(links->NewURLDestination(db, Text(u"http://corvel.test"), &destination, PMString(), kFalse, 0),
              kSuccess);
    ASSERT_EQ(links->CreateHyperlink(db, source.GetUID(), db, destination, 0, PMString(), kTrue, 0, kFalse, 1,
                                     kInvalidUID, 0, 0, PMString(), &hyperlink),
              kSuccess);

    XPageItem copy = Item(frame).MakePrototypeCopy();
    ASSERT_NE(copy.GetUID(), kInvalidUID);
    EXPECT_NE(copy.GetUID(), frame);
    EXPECT_EQ(copy.GetGridID(), kInvalidGridID);
    EXPECT_EQ(TextOf(copy), u"");
    EXPECT_EQ(TextOf(Item(frame)), u"Price: 12");
    // The prototype is anchored inline in a story; its copy must stand free, with no parent and
    // without the inline flag.
    InterfacePtr<IHierarchy> hierarchy(copy.GetRef(), UseDefaultIID());
    EXPECT_EQ(hierarchy->GetParentUID(), kInvalidUID);
    EXPECT_FALSE(InterfacePtr<IItemFlags>(copy.GetRef(), UseDefaultIID())->Has(IItemFlags::kInline));
    EXPECT_TRUE(InterfacePtr<IItemFlags>(db, frame, UseDefaultIID())->Has(IItemFlags::kInline));
    // The copy is no hyperlink source; the prototype keeps its hyperlink.
    EXPECT_EQ(InterfacePtr<IPageItemHyperlinkSource>(copy.GetRef(), UseDefaultIID())->GetSourceUID(),
              kInvalidUID);
    EXPECT_EQ(InterfacePtr<IPageItemHyperlinkSource>(db, frame, UseDefaultIID())->GetSourceUID(),
              source.GetUID());
    EXPECT_TRUE(db->IsValidUID(hyperlink));

    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    // Counted after the copy was made, so the copy's own story is included and its deletion must
    // lower the count by exactly one.
    const int32 storyCount = stories->GetStoryCount();
    // The UID is kept aside because DeletePrototypeCopy resets the item, as the null document
    // below shows.
    const UID copied = copy.GetUID();
    copy.DeletePrototypeCopy();
    EXPECT_FALSE(db->IsValidUID(copied));
    // The copy's story goes with it; the prototype's stay.
    EXPECT_EQ(stories->GetStoryCount(), storyCount - 1);
    EXPECT_EQ(TextOf(Item(frame)), u"Price: 12");
    EXPECT_EQ(copy.GetDocument(), nullptr);
    EXPECT_TRUE(db->IsValidUID(frame));
    XPageItem none;
    // A null item has no copy behind it; the call only has to return.
    none.DeletePrototypeCopy();
}

TEST_F(XPageItemTest, WhatMayNotBeCopiedOrFailsToCopyGivesTheNullItem) {
    // A page and a null item are both refused with the null item rather than with an error.
    EXPECT_EQ(Item(builder.GetPage(0)).MakePrototypeCopy().GetUID(), kInvalidUID);
    EXPECT_EQ(XPageItem().MakePrototypeCopy().GetUID(), kInvalidUID);
    const UID frame = builder.AddGraphicFrame({0, 0, 50, 50});
    // Now the item itself may be copied, but the host's command fails. The caller sees only the
    // null item, and the error code is cleared.
    host::testing::FailCommand(host::kCopyItemsApartCmdBoss, kFailure);
    EXPECT_EQ(Item(frame).MakePrototypeCopy().GetUID(), kInvalidUID);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(XPageItemTest, StoriesOfTextFramesCellsAndTextOnAPath) {
    const UID story = builder.AddStory(u"Body");
    const UID frame = builder.AddTextFrame(story, {0, 0, 200, 200});
    EXPECT_EQ(TextOf(Item(frame)), u"Body");

    const UID table = builder.AddTable(story, 0, 2, 2);
    builder.SetCellText(table, 1, 0, u"cell");
    // The grid ID picks one cell of the table, so only that cell's text comes back and not the
    // "Body" of the story around it.
    EXPECT_EQ(TextOf(Item(table, CellID(table, 1, 0))), u"cell");

    const UID picture = builder.AddGraphicFrame({300, 0, 350, 50});
    // A frame without text has neither a story nor an associated item. After AddTextOnPath the
    // associated item exists, and the story is reached through it.
    EXPECT_EQ(Item(picture).GetStory(), nullptr);
    EXPECT_EQ(ZqPageItem::FromAssociatedItem(Item(picture)).GetUID(), kInvalidUID);
    builder.AddTextOnPath(picture, builder.AddStory(u"along the path"));
    const ZqPageItem path = ZqPageItem::FromAssociatedItem(Item(picture));
    EXPECT_EQ(TextOf(XPageItem(path)), u"along the path");
    InterfacePtr<ITextOnPath> onPath(db, picture, UseDefaultIID());
    // The InterfacePtr takes over the reference that QueryTextFrame returns and releases it at the
    // end of the expression.
    EXPECT_TRUE(
        InterfacePtr<IMultiColumnTextFrame>(static_cast<IMultiColumnTextFrame*>(onPath->QueryTextFrame())));
}

TEST_F(XPageItemTest, LabelsOfItemsAndCellsAreReadAndWritten) {
    const UID frame = builder.AddGraphicFrame({0, 0, 50, 50});
    LabelRecord read;
    // An item without a label still answers true and gives an empty record, whereas an unlabelled
    // cell, further down, answers false.
    ASSERT_TRUE(Item(frame).GetLabel(&read));
    EXPECT_EQ(read.bytes, LabelRecord().bytes);
    EXPECT_EQ(Item(frame).SetLabel(Label(u"photo")), kSuccess);
    ASSERT_TRUE(Item(frame).GetLabel(&read));
    EXPECT_EQ(LabelName(read), u"photo");
    EXPECT_FALSE(XPageItem().GetLabel(&read));

    const UID story = builder.AddStory(u"");
    builder.AddTextFrame(story, {0, 100, 200, 300});
    const UID table = builder.AddTable(story, 0, 2, 2);
    const XPageItem cell = Item(table, CellID(table, 0, 1));
    EXPECT_FALSE(cell.GetLabel(&read));
    EXPECT_EQ(cell.SetLabel(Label(u"amount")), kSuccess);
    ASSERT_TRUE(cell.GetLabel(&read));
    EXPECT_EQ(LabelName(read), u"amount");
    // The label belongs to the one cell it was set on: its neighbour at row 0, column 0 has none.
    // The grid ID 999 names no cell of this 2 by 2 table and also answers false.
    EXPECT_FALSE(Item(table, CellID(table, 0, 0)).GetLabel(&read));
    EXPECT_FALSE(Item(table, 999).GetLabel(&read));

    // A refused change answers its failure and leaves the host's error code clear.
    host::testing::FailCommand(host::kSetItemLabelCmdBoss, kFailure);
    EXPECT_EQ(Item(frame).SetLabel(Label(u"other")), kFailure);
    host::testing::FailCommand(host::kApplyCellAttributesCmdBoss, kFailure);
    EXPECT_EQ(cell.SetLabel(Label(u"other")), kFailure);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    ASSERT_TRUE(Item(frame).GetLabel(&read));
    EXPECT_EQ(LabelName(read), u"photo");
    // An object that holds no label refuses one.
    EXPECT_EQ(Item(story).SetLabel(Label(u"story")), kFailure);
    EXPECT_FALSE(Item(story).GetLabel(&read));
}

// Each case pairs a kind with the number of texts it holds, from one for kinds 0 and 1 up to
// thirteen for kind 4.
TEST_F(XPageItemTest, ContentObjectsOfEveryKindAreMadeReadAndRefilled) {
    struct Case {
        int32 kind;
        int32 texts;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 13}}) {
        SCOPED_TRACE(c.kind);
        const XPageItem frame = Item(builder.AddGraphicFrame({0, 0, 80, 80}));
        ContentObjectInfo info;
        // An empty frame answers false and leaves the kind at kNone, so the same info can then be
        // filled in for the write.
        EXPECT_FALSE(frame.GetContentObject(&info));
        EXPECT_EQ(info.kind, ContentObjectInfo::kNone);
        info.kind = c.kind;
        // Every slot gets a different text, "ta", "tb" and so on up to "tm" for thirteen, so
        // swapped or dropped slots show up. The count is not set here but comes back with the
        // read.
        for (int32 n = 0; n < c.texts; ++n)
            info.texts[n] = Text(u"t" + std::u16string(1, static_cast<char16_t>(u'a' + n)));
        ASSERT_TRUE(frame.SetContentObject(info));
        ContentObjectInfo read;
        ASSERT_TRUE(frame.GetContentObject(&read));
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.textCount, c.texts);
        for (int32 n = 0; n < c.texts; ++n)
            EXPECT_EQ(read.texts[n], info.texts[n]);
        // Taking a content object does not change the frame's own kind.
        EXPECT_EQ(frame.GetKind(), kGraphicFrameKind);
    }
}

TEST_F(XPageItemTest, RefillingKeepsOldTextsWhereTheNewAreEmpty) {
    const XPageItem frame = Item(builder.AddGraphicFrame({0, 0, 80, 80}));
    ContentObjectInfo info;
    info.kind = ContentObjectInfo::kKind3;
    info.texts[0] = Text(u"a@corvel.test");
    info.texts[1] = Text(u"Subject");
    info.texts[2] = Text(u"Body");
    ASSERT_TRUE(frame.SetContentObject(info));
    ContentObjectInfo read;
    ASSERT_TRUE(frame.GetContentObject(&read));
    // The options are not set through ContentObjectInfo, so the value 7 can reach the new object
    // only if refilling carries it over from the old one.
    InterfacePtr<IContentObjectData>(db, read.uid, UseDefaultIID())->SetOptions(7);

    read.texts[0] = PMString();
    read.texts[1] = Text(u"New subject");
    read.texts[2] = PMString();
    const UID old = read.uid;
    // Refilling does not edit the object in place: the frame ends up with a new one under another
    // UID. Of the two emptied texts only the third falls back to its old value, "Body"; the first
    // stays empty.
    ASSERT_TRUE(frame.SetContentObject(read));
    ContentObjectInfo again;
    ASSERT_TRUE(frame.GetContentObject(&again));
    EXPECT_NE(again.uid, old);
    EXPECT_EQ(again.texts[0], PMString());
    EXPECT_EQ(again.texts[1], Text(u"New subject"));
    EXPECT_EQ(again.texts[2], Text(u"Body"));
    EXPECT_EQ(InterfacePtr<IContentObjectData>(db, again.uid, UseDefaultIID())->GetOptions(), 7);
}

TEST_F(XPageItemTest, ContentObjectsThatCannotBePlacedOrMade) {
    // A complete description, so the refusals below come from the frame or the command and not
    // from missing input.
    ContentObjectInfo info;
    info.kind = ContentObjectInfo::kKind0;
    info.texts[0] = Text(u"x");
    // A frame holding a picture takes none; the host's error code is cleared.
    const XPageItem picture = Item(builder.AddGraphicFrame({0, 0, 80, 80}, true));
    EXPECT_FALSE(picture.SetContentObject(info));
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    // No kind, or a refused command.
    const XPageItem frame = Item(builder.AddGraphicFrame({100, 0, 180, 80}));
    // A default info has no kind, so there is nothing to make and the call answers false.
    EXPECT_FALSE(frame.SetContentObject(ContentObjectInfo()));
    host::testing::FailCommand(host::kNewContentKind0CmdBoss, kFailure, 1);
    EXPECT_FALSE(frame.SetContentObject(info));
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    // A document that takes no content objects: the object is made, the frame keeps nothing.
    InterfacePtr<ILastImport>(db, db->GetRootUID(), UseDefaultIID())->SetAllowsContentObjects(kFalse);
    EXPECT_TRUE(frame.SetContentObject(info));
    ContentObjectInfo read;
    EXPECT_FALSE(frame.GetContentObject(&read));
}

TEST_F(XPageItemTest, PrototypeRowRangeLeavesOutAnEmptyLastRow) {
    const UID story = builder.AddStory(u"");
    builder.AddTextFrame(story, {0, 0, 300, 300});
    // Unpacks the 64-bit range: the low half is the first row, 0 in each case here, and the high
    // half the row count. A range of 0x200000000 thus means two rows from row 0.
    auto rows = [&](UID table) {
        const int64 range = XPageItem::GetPrototypeRowRange(Item(table));
        EXPECT_EQ(static_cast<int32>(range & 0xFFFFFFFF), 0);
        return static_cast<int32>(range >> 32);
    };
    const UID emptyLast = builder.AddTable(story, 0, 3, 2);
    builder.SetCellText(emptyLast, 1, 1, u"x");
    builder.SetCellText(emptyLast, 2, 0, u"");
    // Row 2 is empty and is left out, giving 2 of 3 rows. Row 0 is empty as well but still counts,
    // since only the last row is dropped; with "y" in row 2 the answer is 3.
    EXPECT_EQ(rows(emptyLast), 2);
    builder.SetCellText(emptyLast, 2, 0, u"y");
    EXPECT_EQ(rows(emptyLast), 3);

    const UID single = builder.AddTable(story, 0, 1, 2);
    // A table's only row is kept even when it is empty, so the count does not fall to 0.
    EXPECT_EQ(rows(single), 1);
    const UID graphic = builder.AddTable(story, 0, 2, 1);
    builder.SetCellContent(graphic, 1, 0, host::kGraphicCellContentBoss);
    // A graphic cell does not count as filled here, so the last row is dropped although it has
    // content set.
    EXPECT_EQ(rows(graphic), 1);
    // An item that is no table gives an empty range instead of failing.
    EXPECT_EQ(rows(kInvalidUID), 0);
}

TEST_F(XPageItemTest, TablePrototypeCopiesLiveInAScratchStory) {
    const UID story = builder.AddStory(u"");
    builder.AddTextFrame(story, {0, 0, 300, 300});
    // The last argument asks for one header row, which the copy must keep along with its 3 by 2
    // size.
    const UID table = builder.AddTable(story, 0, 3, 2, 1);
    builder.SetCellText(table, 1, 1, u"value");
    // Taken before the copy is made, so an equal count at the end shows that the scratch story is
    // gone again.
    const int32 stories = InterfacePtr<IStoryList>(db, db->GetRootUID(), UseDefaultIID())->GetStoryCount();

    TablePrototypeCopy copy;
    ASSERT_TRUE(XTableModel::MakePrototypeCopy(&copy, Item(table)));
    EXPECT_EQ(copy.db, db);
    ASSERT_TRUE(db->IsValidUID(copy.scratchStory));
    EXPECT_EQ(copy.table.GetRowCount(), 3);
    EXPECT_EQ(copy.table.GetColumnCount(), 2);
    InterfacePtr<ITableModel> made(copy.table.GetRef(), UseDefaultIID());
    EXPECT_EQ(made->GetHeaderRowCount(), 1);
    // The cell is looked up through the copy's own model. The layout is copied but the text is
    // not: the copy's cell is empty while the prototype's still reads "value".
    EXPECT_EQ(TextOf(Item(copy.table.GetUID(), made->GetGridID(made->GetCellAnchor({1, 1})))), u"");
    EXPECT_EQ(TextOf(Item(table, CellID(table, 1, 1))), u"value");

    // Kept aside because DeletePrototypeCopy sets scratchStory back to kInvalidUID.
    const UID scratch = copy.scratchStory;
    XTableModel::DeletePrototypeCopy(&copy);
    EXPECT_FALSE(db->IsValidUID(scratch));
    EXPECT_EQ(copy.scratchStory, kInvalidUID);
    EXPECT_EQ(InterfacePtr<IStoryList>(db, db->GetRootUID(), UseDefaultIID())->GetStoryCount(), stories);
    // A story is not a table, so the copy is refused and no scratch story is left in the result.
    EXPECT_FALSE(XTableModel::MakePrototypeCopy(&copy, Item(story)));
    EXPECT_EQ(copy.scratchStory, kInvalidUID);
}

}  // namespace
