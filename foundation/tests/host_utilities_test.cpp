/*
 * Exercises helpers for text conversion, host objects, text frames, stored interfaces, browser
 * URLs and page item copies. Most tests with a document derive from HostUtilitiesTest, build their
 * items through doc and then check the model and the command journal. FindTextFrameTest adds one
 * story whose frames are threaded one after another, and CollectingVisitor records the order of a
 * text walk. The global error code carries over from one call to the next, so tests that provoke a
 * failure set it back before they go on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/browser.h"
#include "foundation/frame_threads_shown_state.h"
#include "foundation/host_objects.h"
#include "foundation/host_strings.h"
#include "foundation/memory_xfer_bytes.h"
#include "foundation/text_visitor.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/services.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/url_log.h"

namespace {

using host::testing::CommandJournal;
using host::testing::DocumentBuilder;

TEST(AppendUTF16AsUTF8, JoinsPairsAndDropsLoneSurrogates) {
    struct Case {
        std::u16string units;
        std::string expected;
    };
    // The literals are split because a hex escape takes every hex digit that follows: without the
    // break, the letter a would become part of the surrogate's number.
    const Case cases[] = {
        {u"\xD800"
         u"a",
         "a"},
        {u"a\xDC00"
         u"b",
         "ab"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {u"\xD83D", ""},
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        // The first character shows that the function appends and leaves earlier text alone.
        std::string out = "<";
        EXPECT_EQ(AppendUTF16AsUTF8(out, c.units.data(), static_cast<int32>(c.units.size())), 0);
        EXPECT_EQ(out, "<" + c.expected);
    }
    // Longer than one 128-byte piece, with 3-byte characters across the piece boundaries.
    const std::u16string euros(100, u'\u20AC');
    std::string out;
    EXPECT_EQ(AppendUTF16AsUTF8(out, euros.data(), 100), 0);
    EXPECT_EQ(out.size(), 300u);
    // The last three bytes must form one whole character, which fails if a piece boundary loses or
    // splits one.
    EXPECT_EQ(out.substr(297), "\xE2\x82\xAC");
    // A null text is accepted even with a count of 5, and the result is still 0.
    EXPECT_EQ(AppendUTF16AsUTF8(out, nullptr, 5), 0);
}

TEST(UTF8ToPMString, StopsAtTheFirstMalformedSequence) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    // What precedes the bad bytes is kept and what follows them is lost, so the B after FF does
    // not appear. A sequence cut short at the end counts as malformed too.
    const Case cases[] = {
        {"A\xFF"
         "B",
         u"A"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"ab\xE2\x82", u"ab"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"", u""},
    };
    for (const Case& c : cases) {
        const PMString text = MakePMStringFromUTF8(c.bytes.data(), static_cast<int32>(c.bytes.size()));
        EXPECT_EQ(text.View(), c.expected);
        // Text from bytes is data, so it must not be looked up for translation.
        EXPECT_FALSE(text.GetTranslatable());
    }
    PMString text("old");
    SetPMStringFromUTF8(text, "new", 3);
    EXPECT_EQ(text.View(), u"new");
    AppendUTF8ToPMString(text, "er", 2);
    EXPECT_EQ(text.View(), u"newer");
}

TEST(MakeParameterizedPMString, ReplacesThreeParametersAndEmptiesTheRest) {
    // A placeholder in range but without a value, here ^4, is removed. ^8 is not a parameter and
    // stays in the text.
    const PMString text = MakeParameterizedPMString("Found ^1 in ^2^4 (^8)", PMString("x"), PMString("y"));
    EXPECT_EQ(text.View(), u"Found x in y (^8)");
    EXPECT_FALSE(text.GetTranslatable());
}

TEST(CopyPMStringToUStr, CopiesWhatFitsAndEmptiesTheBufferOtherwise) {
    UTF16TextChar buffer[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(CopyPMStringToUStr(PMString("abc"), buffer, 4), buffer);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    // Four characters and the terminator need five units. Nothing is copied then and only the
    // first unit is set to zero, which is why the b of the earlier text is still at index 1.
    CopyPMStringToUStr(PMString("abcd"), buffer, 4);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], u'b');
    CopyPMStringToUStr(PMString(""), buffer, 4);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(CopyPMStringToUStr(PMString("a"), nullptr, 4), nullptr);
}

class HostUtilitiesTest : public ::testing::Test {
protected:
    // Reads the setting afresh from the document's workspace on each call, so a test sees what the
    // commands have really stored.
    bool16 ShowsThreads() {
        IDataBase* db = doc.GetDataBase();
        InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
        return InterfacePtr<ITextThreadsDisplay>(document->GetDocWorkSpace(), UseDefaultIID())
            ->GetShowTextThreads();
    }

    DocumentBuilder doc;
};

TEST_F(HostUtilitiesTest, FrameThreadsShownStateChangesAndRestoresTheSetting) {
    {
        // The constructor sets the state and the destructor at the end of the block puts the old
        // one back, which makes two commands.
        FrameThreadsShownState shown(doc.GetDataBase(), kTrue);
        EXPECT_TRUE(ShowsThreads());
    }
    EXPECT_FALSE(ShowsThreads());
    EXPECT_EQ(CommandJournal().Count(host::kSetShowTextThreadsCmdBoss), 2);
    {
        // Neither object has anything to change: one asks for the state already set and the other
        // has no database. No command is processed, on entry or on exit.
        FrameThreadsShownState same(doc.GetDataBase(), kFalse);
        FrameThreadsShownState none(nullptr, kTrue);
    }
    EXPECT_EQ(CommandJournal().Count(host::kSetShowTextThreadsCmdBoss), 2);
    {
        FrameThreadsShownState shown(doc.GetDataBase(), kTrue);
        // With an error set, the destructor leaves the setting as it is, so this block adds only
        // one command and the threads stay shown.
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
    EXPECT_TRUE(ShowsThreads());
    EXPECT_EQ(CommandJournal().Count(host::kSetShowTextThreadsCmdBoss), 3);
}

TEST_F(HostUtilitiesTest, DeleteObjectProcessesTheItemsDeleteCommand) {
    IDataBase* db = doc.GetDataBase();
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10}, true);
    // A page offers no delete command, and without a database there is no object to ask; both give
    // kFailure.
    EXPECT_EQ(DeleteObject(UIDRef(db, doc.GetPage(0))), kFailure);
    EXPECT_EQ(DeleteObject(UIDRef(nullptr, frame)), kFailure);
    // The command's own error code must come back as the result, with the frame still in place.
    // Once the global error is reset, the same call succeeds.
    host::testing::FailCommand(host::kDeleteItemCmdBoss, 29441, 1);
    EXPECT_EQ(DeleteObject(UIDRef(db, frame)), 29441);
    EXPECT_TRUE(db->IsValidUID(frame));
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(DeleteObject(UIDRef(db, frame)), kSuccess);
    EXPECT_FALSE(db->IsValidUID(frame));
    EXPECT_EQ(CommandJournal().Entries().back().items, (std::vector<UID>{frame}));
}

TEST_F(HostUtilitiesTest, QueryServiceAnswersTheProvidersInterface) {
    constexpr ServiceID kService{0x7B0001};
    // The query succeeds only if the boss is registered for the service and also has the requested
    // interface. The two null results below each break one of these conditions.
    host::RegisterServiceProvider(kService, host::kSplineItemBoss);
    InterfacePtr<IPMUnknown> provider(
        QueryServiceInterface(kService, host::kSplineItemBoss, PMIID{IHierarchy::kDefaultIID}));
    EXPECT_TRUE(provider);
    EXPECT_EQ(QueryServiceInterface(kService, host::kSplineItemBoss, PMIID{ITextModel::kDefaultIID}),
              nullptr);
    EXPECT_EQ(QueryServiceInterface(kService, host::kGroupItemBoss, PMIID{IHierarchy::kDefaultIID}), nullptr);
}

class FindTextFrameTest : public HostUtilitiesTest {
protected:
    // 100 characters fill a 60 x 144 pt frame: ten lines of ten.
    UID AddFrame(PMReal height = 144) {
        const PMReal top = 200 * static_cast<PMReal>(frames.size());
        frames.push_back(doc.GetFirstColumn(doc.AddTextFrame(story, {0, top, 60, top + height})));
        return frames.back();
    }
    // Turns the column found into the UID that AddFrame returned, by comparing interface pointers.
    // The result is kInvalidUID when no column was found, and also when it is none of the frames
    // added here.
    UID Find(int32 index, bool16* overset) {
        InterfacePtr<ITextFrameColumn> column(
            FindTextFrameForIndex(UIDRef(doc.GetDataBase(), story), index, overset));
        if (!column)
            return kInvalidUID;
        for (UID frame : frames) {
            if (InterfacePtr<ITextFrameColumn>(doc.GetDataBase(), frame, UseDefaultIID()).get() ==
                column.get())
                return frame;
        }
        return kInvalidUID;
    }

    // Index 199 lies just behind the last x. It still belongs to the second full frame, whereas
    // 200 is past the text.
    UID story = doc.AddStory(std::u16string(199, u'x'));
    std::vector<UID> frames;
};

TEST_F(FindTextFrameTest, FindsTheFrameShowingAnIndex) {
    bool16 overset = kFalse;
    // Without a frame there is no column to return, and the text counts as overset.
    EXPECT_EQ(Find(0, &overset), kInvalidUID);
    EXPECT_TRUE(overset);
    const UID a = AddFrame();
    // The only frame shows 0 to 99. An index beyond it still gives that frame, with overset
    // telling that the character is not visible.
    EXPECT_EQ(Find(150, &overset), a);
    EXPECT_TRUE(overset);
    AddFrame(10);  // too low for a line: empty, starting at 100
    const UID c = AddFrame();
    const UID d = AddFrame();  // the text ends in c: d and the last frame are empty
    AddFrame();
    struct Case {
        int32 index;
        UID frame;
    };
    // Index 100 goes to c and not to the empty frame before it, though both start there. An index
    // behind the text goes to d, the first empty frame after it, and not to the last frame.
    const Case cases[] = {{0, a}, {99, a}, {100, c}, {150, c}, {199, c}, {200, d}, {250, d}};
    for (const Case& c2 : cases) {
        // Set to true each time, so the false below comes from the call and not from an earlier
        // case.
        overset = kTrue;
        EXPECT_EQ(Find(c2.index, &overset), c2.frame) << c2.index;
        EXPECT_FALSE(overset) << c2.index;
    }
}

TEST_F(FindTextFrameTest, LastFrameWithTextTellsOverset) {
    const UID a = AddFrame();
    const UID b = AddFrame(72);  // five lines: 100-149
    bool16 overset = kFalse;
    EXPECT_EQ(Find(120, &overset), b);
    EXPECT_FALSE(overset);
    // The two frames show 150 characters in all, so 160 falls to the last frame as overset, while
    // 120 and 20 are visible.
    EXPECT_EQ(Find(160, &overset), b);
    EXPECT_TRUE(overset);
    EXPECT_EQ(Find(20, &overset), a);
    EXPECT_FALSE(overset);
}

// Collects the text it is shown.
class CollectingVisitor : public ZqTextVisitor {
public:
    bool VisitTextRange(ITextModel* model, int32 start, int32 end) override {
        // The end is exclusive, so the length is end minus start.
        texts.push_back(model->GetText(start, end - start));
        return texts.size() < stopAfter;
    }
    std::vector<std::u16string> texts;
    std::size_t stopAfter = 100;
};

TEST_F(HostUtilitiesTest, TextVisitorWalksFramesGroupsAndCells) {
    IDataBase* db = doc.GetDataBase();
    const UID first = doc.AddTextFrame(doc.AddStory(u"one"), {0, 0, 100, 100});
    const UID image = doc.AddGraphicFrame({0, 0, 10, 10}, true);
    const UID second = doc.AddTextFrame(doc.AddStory(u"two"), {200, 0, 300, 100});
    const UID group = doc.AddGroup({first, image, second});
    CollectingVisitor visitor;
    EXPECT_TRUE(visitor.VisitPageItem(UIDRef(db, group)));
    // Children are visited in group order, and the image between them adds nothing.
    EXPECT_EQ(visitor.texts, (std::vector<std::u16string>{u"one", u"two"}));
    CollectingVisitor stopping;
    stopping.stopAfter = 1;
    EXPECT_FALSE(stopping.VisitPageItem(UIDRef(db, group)));
    EXPECT_EQ(stopping.texts.size(), 1u);
    CollectingVisitor nothing;
    // An item without text does not end the walk: the result is true with no visit made.
    EXPECT_TRUE(nothing.VisitPageItem(UIDRef(db, doc.AddGraphicFrame({0, 0, 5, 5}))));
    EXPECT_TRUE(nothing.texts.empty());

    const UID table = doc.AddTable(doc.AddStory(u""), 0, 2, 2);
    // The area is given as top, left, bottom and right with the last two exclusive, so this joins
    // both cells of the top row.
    doc.MergeCells(table, {0, 0, 1, 2});
    doc.SetCellText(table, 0, 0, u"head");
    doc.SetCellText(table, 1, 1, u"d");
    CollectingVisitor cells;
    EXPECT_TRUE(cells.VisitTableCells(UIDRef(db, table), {0, 0, 2, 2}));
    // The joined cell is visited once, and an empty cell is still visited, with an empty text.
    EXPECT_EQ(cells.texts, (std::vector<std::u16string>{u"head", u"", u"d"}));
    CollectingVisitor rightColumn;
    // The area covers only column 1, yet the joined cell is visited because it reaches into it,
    // although it starts in column 0.
    EXPECT_TRUE(rightColumn.VisitTableCells(UIDRef(db, table), {0, 1, 2, 2}));
    EXPECT_EQ(rightColumn.texts, (std::vector<std::u16string>{u"head", u"d"}));
}

}  // namespace

namespace {

// Records each piece written to it.
class RecordingXferBytes : public IXferBytes {
public:
    uint32 Read(void*, uint32) override { return 0; }
    uint32 Write(const void* buffer, uint32 count) override {
        pieces.emplace_back(static_cast<const char*>(buffer), count);
        return count;
    }
    uint64 Seek(int64, SeekFromWhere) override { return 0; }
    void Flush() override {}
    StreamState GetStreamState() override { return kStreamStateGood; }
    void SetEndOfStream() override {}

    std::vector<std::string> pieces;
};

TEST(WriteUTF16AsUTF8, WritesPiecesOfAtMost128Bytes) {
    const std::u16string text(300, u'a');
    RecordingXferBytes out;
    WriteUTF16AsUTF8(&out, text.data(), 300);
    ASSERT_EQ(out.pieces.size(), 3u);
    // After 125 bytes only three of the 128 are left, fewer than the four a UTF-8 character can
    // need. So 300 characters make pieces of 125, 125 and 50.
    EXPECT_EQ(out.pieces[0].size(), 125u);
    EXPECT_EQ(out.pieces[1].size(), 125u);
    EXPECT_EQ(out.pieces[2].size(), 50u);
    RecordingXferBytes none;
    WriteUTF16AsUTF8(&none, text.data(), 0);
    EXPECT_TRUE(none.pieces.empty());
}

TEST_F(HostUtilitiesTest, SavesAndLoadsOneInterfaceThroughBytes) {
    IDataBase* db = doc.GetDataBase();
    const UIDRef frame(db, doc.AddGraphicFrame({0, 0, 50, 40}));
    ZqMemoryXferBytes bytes;
    ASSERT_TRUE(SaveObjectToBytes(&bytes, frame, PMIID{IGeometry::kDefaultIID}));
    EXPECT_GT(bytes.GetLength(), 4u);
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    const PMRect saved = geometry->GetInnerBounds();
    // The bounds are changed after saving, so only a real load can bring the saved ones back.
    geometry->SetInnerBounds({1, 2, 3, 4});
    // Saving leaves the position behind the written data, and loading reads from the current
    // position.
    bytes.Seek(0, kSeekFromStart);
    // Cleared so that the check below shows that loading itself marks the database as modified.
    db->SetModified(kFalse);
    EXPECT_TRUE(LoadObjectFromBytes(frame, &bytes, PMIID{IGeometry::kDefaultIID}, 0));
    EXPECT_EQ(geometry->GetInnerBounds(), saved);
    EXPECT_TRUE(db->IsModified());

    // An interface the object lacks: nothing to save or load into.
    ZqMemoryXferBytes other;
    EXPECT_FALSE(SaveObjectToBytes(&other, frame, PMIID{ITextModel::kDefaultIID}));
    EXPECT_FALSE(LoadObjectFromBytes(frame, &other, PMIID{ITextModel::kDefaultIID}, 0));
}

}  // namespace

namespace {

TEST(OpenURLInBrowser, OpensOnlyWhatMakesAURL) {
    OpenURLInBrowser("https://example.com/a%20b?q=1");
    OpenURLInBrowser("not a url");
    OpenURLInBrowser("");
    OpenURLInBrowser(nullptr);
    OpenURLInBrowser("http://example.com/\x8E");  // Mac Roman e-acute: not ASCII, no URL
    // Only the first call leaves an entry, with its escape and query unchanged. Null and empty
    // text are ignored like other text that makes no URL.
    EXPECT_EQ(host::testing::OpenedURLs(), (std::vector<std::string>{"https://example.com/a%20b?q=1"}));
}

}  // namespace

namespace {

TEST_F(HostUtilitiesTest, DuplicatesAnItemWithItsSubtreeAndStory) {
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"text in a box");
    // The table is anchored at index 4 of the story, and the copy's table is looked up at the same
    // index below.
    const UID table = doc.AddTable(story, 4, 1, 2);
    doc.SetCellText(table, 0, 1, u"cell");
    const UID frame = doc.AddTextFrame(story, {10, 10, 110, 60});
    // A rotated and moved frame makes the later comparison of bounds depend on the whole matrix,
    // not just on the size.
    doc.SetMatrix(frame, PMMatrix::Translation(60, 35).After(PMMatrix::Rotation(15)));
    doc.AddSpread();

    UIDRef copy;
    // The target is a page on the second spread, but the copy is placed in that spread's layer, as
    // the parent check below shows.
    ASSERT_TRUE(DuplicatePageItem(UIDRef(db, frame), UIDRef(db, doc.GetPage(1)), &copy, ICommand::kAutoUndo));
    EXPECT_NE(copy.GetUID(), frame);
    InterfacePtr<IHierarchy> copied(copy, UseDefaultIID());
    EXPECT_EQ(copied->GetParentUID(), doc.GetLayer(1));
    EXPECT_EQ(copied->GetSpreadUID(), doc.GetSpread(1));
    // Equal bounds in spread coordinates mean that the copy keeps its place relative to its own
    // spread.
    EXPECT_EQ(host::InnerBoundsInSpread(copy), host::InnerBoundsInSpread(UIDRef(db, frame)));
    // The copy shows a story of its own with the same text and table.
    InterfacePtr<IMultiColumnTextFrame> textFrame(static_cast<IMultiColumnTextFrame*>(
        InterfacePtr<IGraphicFrameData>(copy, UseDefaultIID())->QueryTextFrame()));
    const UIDRef copiedStory = textFrame->GetTextModelRef();
    EXPECT_NE(copiedStory.GetUID(), story);
    InterfacePtr<ITextModel> original(db, story, UseDefaultIID());
    InterfacePtr<ITextModel> text(copiedStory, UseDefaultIID());
    EXPECT_EQ(text->GetText(0, 100), original->GetText(0, 100));
    // The copied frame must show the main text in full; the text in table cells lies outside this
    // span.
    EXPECT_EQ(textFrame->TextSpan(), original->GetPrimaryStoryThreadSpan());
    const UID copiedTable = InterfacePtr<IOwnedItemStrand>(copiedStory, UseDefaultIID())->GetOwnedUID(4);
    EXPECT_NE(copiedTable, table);
    // The copied table must belong to the new story, or edits to it would reach the original.
    EXPECT_EQ(InterfacePtr<ITableModel>(db, copiedTable, UseDefaultIID())->GetTextModelRef(), copiedStory);
    // The original is untouched.
    EXPECT_EQ(InterfacePtr<IFrameList>(db, story, UseDefaultIID())->GetFrameCount(), 1);
    EXPECT_EQ(host::testing::CommandJournal().Entries().back().items, (std::vector<UID>{copy.GetUID()}));

    // Into itself, or from nothing: no copy.
    EXPECT_FALSE(DuplicatePageItem(UIDRef(db, frame), UIDRef(db, frame), &copy, ICommand::kAutoUndo));
    // Each failure case begins with a clean error code, so that its result does not come from the
    // case before.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_FALSE(
        DuplicatePageItem(UIDRef(db, kInvalidUID), UIDRef(db, doc.GetLayer()), &copy, ICommand::kAutoUndo));
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Here the command cannot even be created, which must end in false just as a command that
    // fails would.
    host::testing::FailCommandCreation(host::kCopyCmdBoss);
    EXPECT_FALSE(
        DuplicatePageItem(UIDRef(db, frame), UIDRef(db, doc.GetLayer()), &copy, ICommand::kAutoUndo));
}

}  // namespace

namespace {

// The host creates FakeTextOnPath itself, so the test hands over the UID through this variable. It
// must be set before the visit.
UID gPathTextFrame = kInvalidUID;

// Text on a frame's path, which the host does not make yet: the text frame of another frame.
class FakeTextOnPath : public CPMUnknown<ITextOnPath> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetAssociatedItemUID() const override { return kInvalidUID; }
    // Gives the text frame from the test's own database, so the UID must belong to the same
    // document as the item.
    IPMUnknown* QueryTextFrame() const override {
        return GetBoss()->GetDataBase()->Instantiate(gPathTextFrame,
                                                     PMIID{IMultiColumnTextFrame::kDefaultIID});
    }
};

TEST_F(HostUtilitiesTest, TextVisitorVisitsTextOnAPathLast) {
    // Static storage keeps the table alive after the test returns.
    static const ImplementationInfo implementations[] = {
        {ImplementationID{0x780101}, &host::MakeImplementation<FakeTextOnPath>}};
    ASSERT_TRUE(host::RegisterImplementations(implementations));
    IDataBase* db = doc.GetDataBase();
    const UID onPath = doc.AddTextFrame(doc.AddStory(u"path"), {0, 0, 100, 100});
    gPathTextFrame = InterfacePtr<IGraphicFrameData>(db, onPath, UseDefaultIID())->GetTextFrameUID();
    const UID frame = doc.AddTextFrame(doc.AddStory(u"inside"), {200, 0, 300, 100});
    // Gives this frame the path interface. The frame that supplies the path's text is no child of
    // it, so the walk can reach that text only through QueryTextFrame.
    db->FindBoss(frame)->SetImplementation(PMIID{ITextOnPath::kDefaultIID}, ImplementationID{0x780101});
    CollectingVisitor visitor;
    EXPECT_TRUE(visitor.VisitPageItem(UIDRef(db, frame)));
    EXPECT_EQ(visitor.texts, (std::vector<std::u16string>{u"inside", u"path"}));
    // The path's text is visited even after the frame's text ended the walk; its answer counts.
    CollectingVisitor stopping;
    // Both visits answer false, as 1 and 2 are not below 1, and two texts show that the first
    // answer did not prevent the second visit.
    stopping.stopAfter = 1;
    EXPECT_FALSE(stopping.VisitPageItem(UIDRef(db, frame)));
    EXPECT_EQ(stopping.texts.size(), 2u);
}

}  // namespace
