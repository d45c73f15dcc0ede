/*
 * Exercises XStory against a document made by the builder: a test opens a story on it, acts
 * through the story, then reads the result back through the host's own interfaces, so what is
 * checked is what the document holds. The fixture's helpers share the UID and text model of the
 * latest story made. Text put with InsertText or PutMarked is flushed before it is read back,
 * while names, mark references and tables are read straight after their call. Text ranges are a
 * start and an end that is not included; row ranges are a start and a count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/strand_agent.h"
#include "host/attributes.h"
#include "host/error_utils.h"
#include "host/masters.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/selection.h"
#include "host/strands.h"
#include "host/subject.h"
#include "host/table_creation.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/faults.h"
#include "host/testing/selection.h"
#include "host/text_commands.h"
#include "host/text_focus.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "language/xdocument.h"
#include "language/xstory.h"

namespace {

using host::testing::CommandJournal;

// The members are built in the order they stand, since the database comes from the builder and the
// document from the database. SetUp runs after that, so the document is created before the plug-in
// is loaded.
struct XStoryTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(GetPlugIn()->Load(nullptr)); }

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
    UID storyUID = kInvalidUID;
    InterfacePtr<ITextModel> model;

    // Points storyUID and model at the new story, so Text, AttributeAt and BreakKindAt follow it;
    // a second call in one test leaves them no longer reading the first story. Without a range the
    // story gets a default TextRange.
    ZqCounted<XStory> MakeStory(std::u16string_view text, TextRange range = {}) {
        storyUID = builder.AddStory(text);
        model = InterfacePtr<ITextModel>(db, storyUID, UseDefaultIID());
        return ZqCounted<XStory>::Adopt(new XStory(document.get(), storyUID, &range));
    }
    // The span takes in the story's closing paragraph end, which is why the expected texts end in
    // \r even where the test put none.
    std::u16string Text() const { return model->GetText(0, model->GetPrimaryStoryThreadSpan()); }
    template <class I>
    InterfacePtr<I> AttributeAt(int32 index, ClassID cls, int32* length = nullptr) const {
        InterfacePtr<ITextScanner> scanner(db, storyUID, UseDefaultIID());
        return InterfacePtr<I>(
            static_cast<I*>(scanner->QueryAttributeAt(index, cls, PMIID{I::kDefaultIID}, length)));
    }
    // Uses the attribute without a null check, so the index must be one where the scanner answers
    // a break attribute.
    int32 BreakKindAt(int32 index) const {
        return AttributeAt<ITextAttrBreakKind>(index, host::kTextAttrBreakBeforeBoss)->Get();
    }
    // Copies the name without a terminator or a length check: nameLength alone says where it ends,
    // and the caller must keep it within the record's array.
    static MarkRefData Record(uint16 markChar, uint8 flags, uint16 occurrence, std::u16string_view name) {
        MarkRefData data;
        data.markChar = markChar;
        data.flags = flags;
        data.occurrence = occurrence;
        data.nameLength = static_cast<uint16>(name.size());
        std::copy(name.begin(), name.end(), data.name);
        return data;
    }
};

TEST_F(XStoryTest, BreakCharactersBecomeParagraphEndsWithTheirKind) {
    auto story = MakeStory(u"");
    const std::u16string text = u"a\uEFEDb\uEFEBc\uEFECd\uEFEEe\uEFEFf";
    EXPECT_TRUE(story->InsertText(text.data(), static_cast<int32>(text.size())));
    // A break's kind belongs to its paragraph end. Left among the story's character overrides, it
    // would pass to the text put next.
    EXPECT_FALSE(story->Character().GetOverrides()->ContainsClass(host::kTextAttrBreakBeforeBoss));
    story->Flush(kFlushRecompose);
    EXPECT_EQ(Text(), u"a\rb\rc\rd\re\rf\r");
    // The odd indexes are the paragraph ends: U+EFED at 1 gives kind 2, U+EFEB at 3 gives 1,
    // U+EFEC at 5 gives 3, U+EFEE at 7 gives 4 and U+EFEF at 9 gives 5. The letters between them
    // must stay at 0.
    const int32 expected[] = {0, 2, 0, 1, 0, 3, 0, 4, 0, 5, 0};
    for (int32 index = 0; index < 11; ++index)
        EXPECT_EQ(BreakKindAt(index), expected[index]) << index;
}

TEST_F(XStoryTest, ParagraphEndsAndBreakCharactersOfOnePutKeepTheirOrder) {
    struct Case {
        std::u16string text;
        std::u16string written;
        std::vector<int32> kinds;  // the break kind of each paragraph end, in order
    };
    // An ordinary \r has kind 0, and the last kind in a list is that of the story's closing
    // paragraph end. In the second case the ends stand at 1, 3 and 5, and the break character was
    // the second of them, hence 0, 2, 0. The cases also place ends at the start, at the very end
    // and next to each other.
    const Case cases[] = {
        {u"plain", u"plain\r", {0}},
        {u"a\rb\uEFEDc", u"a\rb\rc\r", {0, 2, 0}},
        {u"\uEFEBa\rb", u"\ra\rb\r", {1, 0, 0}},
        {u"abcd\r\r", u"abcd\r\r\r", {0, 0, 0}},
        {u"abcdefg\uEFEF", u"abcdefg\r\r", {5, 0}},
    };
    for (const Case& c : cases) {
        // Narrows the UTF-16 units to chars, which garbles the break characters; the result serves
        // just to label a failure.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        auto story = MakeStory(u"");
        EXPECT_TRUE(story->InsertText(c.text.data(), static_cast<int32>(c.text.size())));
        story->Flush(kFlushRecompose);
        EXPECT_EQ(Text(), c.written);
        std::vector<int32> kinds;
        for (int32 index = 0; index < static_cast<int32>(c.written.size()); ++index) {
            if (c.written[static_cast<std::size_t>(index)] == u'\r')
                kinds.push_back(BreakKindAt(index));
        }
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST_F(XStoryTest, PlainTextReplacesTheSelection) {
    auto story = MakeStory(u"one two", {4, 7});
    const std::u16string text = u"three";
    EXPECT_TRUE(story->InsertText(text.data(), static_cast<int32>(text.size())));
    story->Flush(kFlushEverything);
    EXPECT_EQ(Text(), u"one three\r");
}

TEST_F(XStoryTest, MarkedOutputCarriesTheMarkAndCountsWhatWasWritten) {
    auto story = MakeStory(u"");
    EXPECT_EQ(story->PutMarked(u"Intro", 5, 'A', false), 0);
    // With the last argument true the text is not written: one U+FEFF stands in the story and its
    // mark carries the text as its name. It still counts as one marked output.
    EXPECT_EQ(story->PutMarked(u"Secret", 6, 'H', true), 0);
    EXPECT_EQ(story->GetMarkedCount(), 2);
    const char16_t plain[] = u"x";
    story->InsertText(plain, 1);
    story->Flush(kFlushRecompose);
    // Intro fills 0 to 4, the U+FEFF stands at 5 and the plain x at 6, which are the indexes read
    // below.
    EXPECT_EQ(Text(), u"Intro\uFEFFx\r");
    auto shown = AttributeAt<ITextAttrMark>(0, kTAMarkBoss);
    EXPECT_EQ(shown->GetKind(), 'A');
    EXPECT_TRUE(shown->GetName().empty());
    auto hidden = AttributeAt<ITextAttrMark>(5, kTAMarkBoss);
    EXPECT_EQ(hidden->GetKind(), 'H');
    EXPECT_EQ(hidden->GetName(), WideString(u"Secret"));
    // The mark must end with the marked output; kind 0 shows that plain text put afterwards does
    // not inherit it.
    EXPECT_EQ(AttributeAt<ITextAttrMark>(6, kTAMarkBoss)->GetKind(), 0);

    GetPlugIn()->Unload();
    // Once the plug-in is unloaded the call answers -1 and the count stays at 2, so a refused put
    // is not counted.
    EXPECT_EQ(story->PutMarked(u"z", 1, 'A', false), -1);
    EXPECT_EQ(story->GetMarkedCount(), 2);
}

TEST_F(XStoryTest, SubStoryNamesAreSetFoundWidenedReplacedAndCleared) {
    auto story = MakeStory(u"one two three");
    TextRange range{4, 7};
    ASSERT_TRUE(story->SetSubStoryName(&range, WideString(u"Two")));
    // The change goes through a host command, and it is the first one in the journal.
    EXPECT_EQ(CommandJournal().Entries().front().nameKey, "A671cSetSubStoryName");

    TextRange found;
    ASSERT_TRUE(story->FindSubStory(WideString(u"Two"), &found));
    EXPECT_EQ(found, (TextRange{4, 7}));
    // The search goes by name and not by text: the word three is in the story, but no range bears
    // that name.
    EXPECT_FALSE(story->FindSubStory(WideString(u"Three"), &found));

    WideString name;
    // A range within a named run is widened to the whole run, here from 5-6 to 4-7. One that
    // begins before the run, such as 2-6 below, gets no answer.
    TextRange inside{5, 6};
    ASSERT_TRUE(story->GetSubStoryName(&inside, &name));
    EXPECT_EQ(inside, (TextRange{4, 7}));
    EXPECT_EQ(name, WideString(u"Two"));
    TextRange partly{2, 6};
    EXPECT_FALSE(story->GetSubStoryName(&partly, &name));

    // Renaming a part replaces the name over that part only.
    TextRange part{6, 7};
    ASSERT_TRUE(story->SetSubStoryName(&part, WideString(u"O")));
    ASSERT_TRUE(story->FindSubStory(WideString(u"Two"), &found));
    EXPECT_EQ(found, (TextRange{4, 6}));
    ASSERT_TRUE(story->FindSubStory(WideString(u"O"), &found));
    EXPECT_EQ(found, (TextRange{6, 7}));

    // An empty name unnames the range.
    TextRange all{0, 13};
    ASSERT_TRUE(story->SetSubStoryName(&all, WideString()));
    EXPECT_FALSE(story->FindSubStory(WideString(u"Two"), &found));
    EXPECT_FALSE(story->FindSubStory(WideString(u"O"), &found));
}

TEST_F(XStoryTest, NamingAnInsertionPointWritesTheNameAndNamesIt) {
    auto story = MakeStory(u"ab");
    // An insertion point has no text to bear a name, so the name itself is written there and the
    // caller's range grows to cover it, from 1-1 to 1-2.
    TextRange point{1, 1};
    ASSERT_TRUE(story->SetSubStoryName(&point, WideString(u"N")));
    EXPECT_EQ(point, (TextRange{1, 2}));
    EXPECT_EQ(Text(), u"aNb\r");
    TextRange found;
    ASSERT_TRUE(story->FindSubStory(WideString(u"N"), &found));
    EXPECT_EQ(found, (TextRange{1, 2}));
}

TEST_F(XStoryTest, MarkReferencesAreSetReadAndCutToTheirRecord) {
    auto story = MakeStory(u"Header");
    TextRange point{0, 0};
    ASSERT_TRUE(
        story->SetMarkRef(&point, Record('A', kMarkRefFirst | kMarkRefOccurrenceGiven, 3, u"(cont.)")));
    // At an insertion point a section sign is written to carry the reference, and the caller's
    // range grows over it.
    EXPECT_EQ(Text(), u"\u00A7Header\r");
    EXPECT_EQ(point, (TextRange{0, 1}));

    MarkRefData read;
    // Bits set beforehand show that the read adds its flags to those the caller's record holds.
    // The continued flag also comes back, although the record that was set did not have it.
    read.flags = 0xA0;
    TextRange at{0, 1};
    ASSERT_TRUE(story->GetMarkRef(&at, &read));
    EXPECT_EQ(read.markChar, 'A');
    EXPECT_EQ(read.flags, 0xA0 | kMarkRefFirst | kMarkRefContinued | kMarkRefOccurrenceGiven);
    EXPECT_EQ(read.occurrence, 3);
    EXPECT_EQ(std::u16string(read.name, read.nameLength), u"(cont.)");

    // A long name is cut to the record's 63 units, and only a run holding the whole range answers.
    InterfacePtr<ITextAttrMarkRef> longRef(
        static_cast<ITextAttrMarkRef*>(CreateObject(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
    longRef->Set('B', kFalse, kTrue, kFalse, 0, kFalse, WideString(std::u16string(80, u'n')));
    // Start 1 and length 6 cover Header, behind the section sign, so the run is 1-7. The range 0-3
    // further down touches both runs and is refused.
    ASSERT_TRUE(ApplyTextAttribute(model.get(), host::kCharAttrStrandBoss, 1, 6, longRef.get()));
    TextRange inside{2, 4};
    ASSERT_TRUE(story->GetMarkRef(&inside, &read));
    EXPECT_EQ(inside, (TextRange{1, 7}));
    // The record is used again and still holds bits from before, so the carried ones are masked
    // off before the comparison.
    EXPECT_EQ(read.flags & ~kMarkRefCarriedBits, kMarkRefOnPage);
    EXPECT_EQ(read.nameLength, 63);
    TextRange across{0, 3};
    EXPECT_FALSE(story->GetMarkRef(&across, &read));

    TextRange next{0, 0};
    ASSERT_TRUE(story->GetMarkRefAt(&read, &next, 7));
    EXPECT_EQ(next, (TextRange{0, 1}));
    // Position 1 is the border of the two runs; the one that starts there answers, not the one
    // that ends there.
    next = {1, 1};
    ASSERT_TRUE(story->GetMarkRefAt(&read, &next, 7));
    EXPECT_EQ(read.markChar, 'B');
}

TEST_F(XStoryTest, MarkReferencesWidenASelectionAndAreCleared) {
    auto story = MakeStory(u"xx REF yy");
    TextRange ref{3, 6};
    ASSERT_TRUE(story->SetMarkRef(&ref, Record('A', kMarkRefFirst, 0, u"")));
    story->Flush(kFlushRecompose);
    EXPECT_EQ(ExtendRangeOverMarkRefs(model.get(), {4, 4}), (TextRange{3, 6}));
    // Just the end lies inside the reference, so it alone moves, from 5 to 6; the start at 1
    // stays.
    EXPECT_EQ(ExtendRangeOverMarkRefs(model.get(), {1, 5}), (TextRange{1, 6}));
    EXPECT_EQ(ExtendRangeOverMarkRefs(model.get(), {0, 2}), (TextRange{0, 2}));
    ASSERT_TRUE(ClearMarkRefs(model.get(), {3, 6}));
    TextRange at{3, 6};
    EXPECT_FALSE(story->GetMarkRef(&at, nullptr));
}

TEST_F(XStoryTest, TablesAreMadeLikeAPrototypeExtendedAndTrimmed) {
    auto story = MakeStory(u"ab", {1, 1});
    const UID sourceStory = builder.AddStory(u"");
    const UID source = builder.AddTable(sourceStory, 0, 4, 3, 1, 1);
    InterfacePtr<ITableCommands> sourceRows(db, source, UseDefaultIID());
    // Gives the two body rows, 1 and 2, a height of their own, so that the row-by-row comparison
    // below can tell a copied row from a default one.
    ASSERT_EQ(sourceRows->ApplyRowOverrides({1, 2}, {{host::kRowMinHeightAttrBoss, 20}}), kSuccess);

    const ZqTableModel made = CreateTableAtStory(story.get(), ZqTableModel(document.get(), source));
    ASSERT_NE(made.GetUID(), kInvalidUID);
    // The table takes one character in the text, at 1, and the insertion point moves behind it.
    EXPECT_EQ(story->GetRange(), (TextRange{2, 2}));
    // The literal is split because \x takes as many hex digits as follow, and would swallow the b.
    EXPECT_EQ(Text(),
              u"a\x16"
              u"b\r");
    InterfacePtr<ITableModel> table(db, made.GetUID(), UseDefaultIID());
    EXPECT_EQ(table->GetRowCount(), 4);
    EXPECT_EQ(table->GetColumnCount(), 3);
    EXPECT_EQ(table->GetHeaderRowCount(), 1);
    EXPECT_EQ(table->GetFooterRowCount(), 1);
    InterfacePtr<ITableModel> original(db, source, UseDefaultIID());
    for (int32 row = 0; row < 4; ++row)
        EXPECT_EQ(table->GetRowAttributeList(row), original->GetRowAttributeList(row)) << row;

    RowRange rows;
    const ZqTableModel extended =
        ExtendTableAtStory(story.get(), made, ZqTableModel(document.get(), source), &rows);
    // The same UID means the table was extended in place; the prototype's four rows bring it from
    // 4 to 8.
    ASSERT_EQ(extended.GetUID(), made.GetUID());
    EXPECT_EQ(table->GetRowCount(), 8);
    EXPECT_TRUE(story->TrimTable(made, {rows.start, 2}));
    EXPECT_EQ(table->GetRowCount(), 6);
    // Row 0 is the header row, and a trim that takes it in is refused.
    EXPECT_FALSE(story->TrimTable(made, {0, 1}));
    EXPECT_EQ(story->GetRange(), (TextRange{2, 2}));

    // When the host's command fails, the call answers an invalid UID, leaves the insertion point
    // where it was and leaves no global error behind, which would otherwise weigh on later
    // commands.
    host::testing::FailCommand(host::kNewTableCmdBoss, 1);
    EXPECT_EQ(CreateTableAtStory(story.get(), ZqTableModel(document.get(), source)).GetUID(), kInvalidUID);
    EXPECT_EQ(story->GetRange(), (TextRange{2, 2}));
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(XStoryTest, MastersApplyToThePageOfTheInsertionPoint) {
    const UID master = builder.AddMasterSpread(u"B", u"Master");
    auto story = MakeStory(u"text", {2, 2});
    // Without a frame the insertion point is on no page, so there is nothing to apply the master
    // to and the answer is -3. The same call succeeds once a frame shows the story.
    EXPECT_EQ(story->ApplyMasterAtInsertionPoint(1, true, false), -3);
    builder.AddTextFrame(storyUID, {0, 0, 200, 200});
    EXPECT_EQ(story->ApplyMasterAtInsertionPoint(1, true, false), 0);
    InterfacePtr<IAppliedMaster> applied(db, builder.GetPage(0), UseDefaultIID());
    EXPECT_EQ(applied->GetMasterSpreadUID(), master);
}

TEST_F(XStoryTest, SuspendingFramesQuietsTheStoryItsFocusesAndTheSelection) {
    auto story = MakeStory(u"text");
    // The selection manager is asked for through the active context, so the context must be set
    // first.
    host::testing::SetActiveContext(db);
    InterfacePtr<ITextFocusList> focuses(model.get(), UseDefaultIID());
    InterfacePtr<ITextFocus> own(focuses->NewFocus({}));
    InterfacePtr<ISelectionManager> manager(
        UtilsBoss::QueryUtils<ISelectionUtils>()->QueryActiveSelectionManager());
    ASSERT_TRUE(manager);
    auto suspended = [](const IPMUnknown* object) {
        return InterfacePtr<ISubject>(object, UseDefaultIID())->AreObserversSuspended() != kFalse;
    };
    story->SuspendFrames(true);
    EXPECT_TRUE(suspended(model.get()));
    EXPECT_TRUE(suspended(own.get()));
    EXPECT_TRUE(suspended(manager.get()));
    story->SuspendFrames(false);
    EXPECT_FALSE(suspended(model.get()));
    EXPECT_FALSE(suspended(own.get()));
    EXPECT_FALSE(suspended(manager.get()));
    // The focus and the active context are put back before the fixture's document goes.
    focuses->RemoveFocus(own.get());
    host::testing::SetActiveContext(nullptr);
}

}  // namespace
