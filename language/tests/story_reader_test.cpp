// The story reader: code and content, returns and delimiters, chunks of literal text, inline
// items, tables, anchors and hyperlinks as elements, the reader's errors, and the entry points.

#include <cstring>
#include <string>

#include "host/host_ids.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/item_actions.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/testing/faults.h"
#include "label_record.h"
#include "language/lexer.h"
#include "language/name_table.h"
#include "language/parse_arena.h"
#include "language/parser.h"
#include "language/xpage_item.h"
#include "parse_fixture.h"

namespace {

using StoryReaderTest = ParseFixture;

TEST_F(StoryReaderTest, ReturnsEndCodeAndBelongToContentOutsideIt) {
    struct Case {
        std::u16string story;
        std::string tree;
    };
    // A return inside code closes the block without a guillemet and leaves no text node, but what
    // follows still starts a new paragraph with its own P and C. An empty story gives an empty
    // list, without even the opening P and C.
    const Case cases[] = {
        // The return after » is content; the one that ends code is not.
        {Code(u"put a") + u"\r", "[P C (put a) '\\r']"},
        {u"\u00ABset x to 1\rnext line", "[P C (set (property x) 1) P C 'next line']"},
        {u"one\rtwo", "[P C 'one\\r' P C 'two']"},
        {u"a" + Code(u"put b") + u"c", "[P C 'a' (put b) 'c']"},
        {u"\r\r", "[P C '\\r' P C '\\r']"},
        {u"", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.story));
        ASSERT_EQ(Parse(c.story), 0) << Printable(Warning());
        EXPECT_EQ(Tree(), c.tree);
    }
}

TEST_F(StoryReaderTest, LongLiteralTextIsSplitIntoChunks) {
    // 3000 characters split as 1024 + 1024 + 952: full chunks first, the rest last.
    ASSERT_EQ(Parse(std::u16string(3000, u'x')), 0);
    std::vector<int64> lengths;
    for (const ParseNode* node = context.root->a; node; node = node->next) {
        // The list also holds the paragraph and character formatting nodes that precede the text,
        // so only the text nodes are measured.
        if (node->kind == kNodePutChars)
            lengths.push_back(node->textLength);
    }
    EXPECT_EQ(lengths, (std::vector<int64>{1024, 1024, 952}));
}

TEST_F(StoryReaderTest, ReaderErrorsSelectTheirRange) {
    struct Case {
        std::u16string story;
        std::u16string message;
        SelectedRange selected;
    };
    // A closing guillemet in plain text is an error by itself. Code still open at the end of the
    // story gives an empty range there: ab«put a has 8 characters, hence {8, 8}. The case without
    // a message must parse, and shows that content after a block is fine.
    const Case cases[] = {
        {u"ab\u00BBc", u"2", {2, 3}},
        {u"ab\u00ABput a", u"3", {8, 8}},
        {Code(u"put a") + u"x", u"", {}},
        {Code(u"put #"), u"7 (10)", {5, 6}},
        {Code(u"put a") + Code(u"else"), u"<4>", {8, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.story));
        alerts.warnings.clear();
        EXPECT_EQ(Parse(c.story), c.message.empty() ? 0 : -1);
        EXPECT_EQ(Warning(), c.message);
        // A parse that succeeds has no selection to compare.
        if (!c.message.empty()) {
            EXPECT_EQ(Selection(), c.selected);
        }
    }
}

TEST_F(StoryReaderTest, AnInlineItemInsideCodeIsAnError) {
    MakeStory(u"\u00ABput a\u00BB");
    // The frame's own character goes in at position 3, in the middle of the word put, and that one
    // character is what the error selects.
    host::NewInlineFrame(db, storyUID, 3, 20, 10);
    EXPECT_EQ(Parse(), -1);
    EXPECT_EQ(Warning(), u"1");
    EXPECT_EQ(Selection(), (SelectedRange{3, 4}));
}

TEST_F(StoryReaderTest, InlineFramesBecomeNodesWithTheirOwnPrototypes) {
    MakeStory(u"a\u00ABput x\u00BBb");
    // An inline text frame whose story is a prototype of its own, and an empty graphic frame.
    const UID inner = builder.AddStory(u"in" + Code(u"put y"));
    // Position 8 lies between the closing guillemet and b, since a and «put x» fill 0 to 7.
    const UID textFrame = host::NewInlineFrame(db, storyUID, 8, 20, 10);
    host::AddTextFrame(db, textFrame, inner);
    // This frame goes in at 1, ahead of the other, and moves it on by one character: 8 becomes the
    // 9 checked below.
    host::NewInlineFrame(db, storyUID, 1, 20, 10);
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    // Pictures and text frames are numbered separately, so both have number 1. The text frame
    // carries the tree of its own story in braces.
    EXPECT_EQ(Tree(), "[P C 'a' C picture#1 C (put x) C text#1 {[P C 'in' (put y)]} C 'b']");
    ASSERT_NE(parseFindTextFrame(&context, 1), nullptr);
    EXPECT_EQ(parseFindTextFrame(&context, 1)->position, 9);
    // Looking up a number that was not given out returns null.
    EXPECT_EQ(parseFindTextFrame(&context, 2), nullptr);
}

TEST_F(StoryReaderTest, AnErrorInANestedPrototypeSelectsItInItsOwnStory) {
    MakeStory(u"ab");
    // The stray guillemet is in the inner story only; the outer text ab has no error of its own.
    const UID inner = builder.AddStory(u"in\u00BB");
    host::AddTextFrame(db, host::NewInlineFrame(db, storyUID, 1, 20, 10), inner);
    EXPECT_EQ(Parse(), -1);
    EXPECT_EQ(Warning(), u"2");
    // The failure of the nested prototype fails the outer parse as well, and no half-built tree is
    // left to run.
    EXPECT_EQ(context.root, nullptr);
}

TEST_F(StoryReaderTest, GroupsHoldTheirChildrenNumberedAfterThem) {
    MakeStory(u"x");
    const UID group = host::NewInlineFrame(db, storyUID, 0, 40, 20);
    // The group is 40 by 20 with its origin in the middle, so this child fills the left half and
    // the next one the right half.
    const UID picture = host::NewLayoutNode(db, group, host::kSplineItemBoss, {-20, -10, 0, 10});
    builder.AddPicture(picture, 10, 10);
    const UID text = host::NewLayoutNode(db, group, host::kSplineItemBoss, {0, -10, 20, 10});
    host::AddTextFrame(db, text, builder.AddStory(u"t"));
    const UID second = host::NewInlineFrame(db, storyUID, 1, 20, 10);
    builder.AddPicture(second, 5, 5);
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    // The count of pictures runs on through groups: the one inside the box is picture#1, and the
    // one that follows the box in the text is picture#2.
    EXPECT_EQ(Tree(), "[P C box#1 [picture#1 text#1 {[P C 't']}] C picture#2 C 'x']");
    EXPECT_EQ(parseFindPicture(&context, 2)->position, 1);
}

TEST_F(StoryReaderTest, TablesGiveOneNodePerCell) {
    MakeStory(u"ab");
    builder.AddTextFrame(storyUID, {0, 0, 300, 300});
    const UID table = builder.AddTable(storyUID, 1, 2, 2);
    builder.SetCellText(table, 0, 0, Code(u"put a"));
    // Text in the lower right cell makes the last row count, so both rows give cells. They are
    // numbered row by row: cell 0, 0 is text#1 and cell 1, 1 is text#4. An empty cell still gets a
    // node, with an empty list.
    builder.SetCellText(table, 1, 1, u"z");
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    EXPECT_EQ(
        Tree(),
        "[P C 'a' C table#1 [text#1 {[P C (put a)]} text#2 {[]} text#3 {[]} text#4 {[P C 'z']}] C 'b']");
    EXPECT_NE(parseFindTable(&context, 1), nullptr);
}

TEST_F(StoryReaderTest, AnchorsAndHyperlinksBecomeElements) {
    MakeStory(u"see here");
    const UID destination = host::NewTextDestination(db, storyUID, 0, PMString("\u00ABTarget\u00BB"));
    // here starts at 4 in the plain text; the anchor's character, added at 0 just before, moves it
    // to 5.
    host::NewHyperlinkFromText(db, storyUID, 5, 4, destination);
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    const std::string tree = Tree();
    // An anchor flushes no attributes: the text after it does.
    EXPECT_EQ(tree.substr(0, tree.find(" (hyperlink")),
              "[anchor:\\u171Target\\u187 P C 'see ' marker C 'here'");
    const ParseNode* anchor = context.root->a;
    ASSERT_EQ(anchor->kind, kNodeTextAnchor);
    ASSERT_NE(anchor->symbol, nullptr);
    // The name is built from a pointer and a length. It lacks the guillemets that the anchor's own
    // text keeps.
    EXPECT_EQ(std::u16string(anchor->symbol->Name(), anchor->symbol->Name() + anchor->symbol->nameLength),
              u"Target");
    const auto* hyperlink = static_cast<const HyperlinkNode*>(context.hyperlinkList);
    ASSERT_NE(hyperlink, nullptr);
    EXPECT_EQ(hyperlink->markerCode, 7);
    ASSERT_NE(hyperlink->b, nullptr);
    // The hyperlink's element comes from the name of its destination, with the guillemets taken
    // off as well.
    EXPECT_EQ(PrintNode(hyperlink->b), "Target");
}

TEST_F(StoryReaderTest, TextsBecomeNamesOnlyWhenTheyAreNames) {
    // Parsing an empty story only readies the context, since parseTextAsName needs one that is set
    // up.
    ASSERT_EQ(Parse(u""), 0);
    struct Case {
        std::u16string text;
        std::string element;
    };
    // Blanks around the text and a pair of guillemets are dropped before the test. A name may hold
    // digits, an underscore and accented letters but may not begin with a digit or contain a
    // blank. Text that is no name gives null and not an error.
    const Case cases[] = {
        {u"  Price ", "Price"},
        {u"\u00ABPrice\u00BB", "Price"},
        {u"\u00AB\u00BB", "null"},
        {u"\u00AB", "null"},
        {u"price_2", "price_2"},
        {u"2price", "null"},
        {u"two words", "null"},
        {u"", "null"},
        // Keywords are not names. Built-in words are: whether their text is read is decided
        // when a record runs, where a data field or a variable of that name is known.
        {u"Next", "null"},
        {u"end", "null"},
        {u"Page", "Page"},
        {u"Contents", "Contents"},
        {u"number", "number"},
        {u"a", "a"},
        {u"tab", "tab"},
        {u"\u00E9t\u00E9", "\\u233t\\u233"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintNode(parseTextAsName(&context, c.text)), c.element) << Printable(c.text);
}

TEST_F(StoryReaderTest, ScanLeadingCodeLooksOnlyAtTheFirstBlock) {
    struct Case {
        std::u16string story;
        int32 status;
        int32 position;
    };
    // Blocks without a statement are passed over: «-- a comment» takes 14 characters and the blank
    // block 4, so the position is 18. In the second case the story begins with plain text, so the
    // faulty block after it is never read and the status is 0.
    const Case cases[] = {
        {u"", 0, 0},
        {u"text" + Code(u"put #"), 0, 0},
        {Code(u"put a") + u"x", 0, 0},
        {Code(u"-- a comment") + Code(u"  ") + Code(u"put a"), 0, 18},
        {Code(u"put #"), -1, 0},
        {u"\u00BBx", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.story));
        // Each round needs a fresh context, so the one of the round before is freed first and
        // parseInit is called by hand, as scanLeadingCode does not do it.
        parseFree(&context);
        MakeStory(c.story);
        ASSERT_EQ(parseInit(&context), 0);
        // Starting at -1 shows that the position is written even when the scan fails: the failing
        // cases expect 0.
        int32 position = -1;
        EXPECT_EQ(scanLeadingCode(&context, story.get(), &position), c.status);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(alerts.warnings.size(), c.status == 0 ? 0u : 1u);
        alerts.warnings.clear();
    }
}

TEST_F(StoryReaderTest, EntryPointsRefuseAContextWithoutArena) {
    MakeStory(u"x");
    int32 position = 0;
    // Without parseInit the context has no arena. Both entry points then return -1 and report an
    // internal error under their own name, not a warning to the user.
    EXPECT_EQ(parseStory(&context, story.get(), 0, 1), -1);
    EXPECT_EQ(scanLeadingCode(&context, story.get(), &position), -1);
    EXPECT_EQ(alerts.internalErrors, (std::vector<std::u16string>{u"parseStory", u"scanLeadingCode"}));
    // Freeing a context that was never set up is allowed, and the context can still be used for a
    // parse afterwards.
    parseFree(&context);
    ASSERT_EQ(Parse(), 0);
    parseFree(&context);
    parseFree(&context);  // a second call frees nothing twice
    EXPECT_EQ(context.root, nullptr);
}

TEST_F(StoryReaderTest, ParseInitReportsMemoryRunningOut) {
    // The two rounds move the failure from one allocation to a later one, so parseInit has to cope
    // with stopping at different points of its work.
    for (const int64 after : {0, 1}) {
        SCOPED_TRACE(after);
        alerts.warnings.clear();
        host::testing::FailAllocation(after);
        EXPECT_EQ(parseInit(&context), -1);
        // The fault is switched off before the checks, so that only parseInit meets it.
        host::testing::ClearAllocationFailure();
        EXPECT_EQ(Warning(), u"no memory");
        EXPECT_EQ(context.placeholder, nullptr);
        // Even after a failed parseInit the context is freed, which gives back what it may already
        // hold before the next round.
        parseFree(&context);
    }
}

TEST_F(StoryReaderTest, MemoryRunningOutAnywhereIsReportedOnce) {
    std::u16string text = Code(u"fields a, b") + u"Dear " + Code(u"put styled a & \" \" & b") + u",\r";
    // Forty conditionals with expressions make the parse allocate again and again, so the fault
    // can strike at many different places.
    for (int i = 0; i < 40; ++i)
        text += Code(u"if a is in b") + u"yes " + Code(u"else") + Code(u"put upcase(b)") + Code(u"endif");
    MakeStory(text);
    bool succeeded = false;
    // Each round lets the parse get a little further before memory runs out, until one round gets
    // through. The limit of 400 keeps a parse that never succeeds from looping forever.
    for (int64 after = 0; !succeeded && after < 400; ++after) {
        SCOPED_TRACE(after);
        alerts.warnings.clear();
        host::testing::FailAllocation(after);
        const int32 status = Parse();
        host::testing::ClearAllocationFailure();
        succeeded = status == 0;
        // A failure deep in the parse passes up through several callers, yet only one of them may
        // report it.
        EXPECT_EQ(alerts.warnings.size(), succeeded ? 0u : 1u);
        if (!succeeded) {
            EXPECT_EQ(context.root, nullptr);
        }
    }
    // Without this check the loop could reach its limit with failures alone and still pass.
    EXPECT_TRUE(succeeded);
}

TEST_F(StoryReaderTest, ARealisticPrototypeParsesToItsTree) {
    const std::u16string text =
        Code(u"fields name, , city") + Code(u"set filename to \"data.txt\"") +
        Code(u"ask \"Which city?\" once with \"Paris\"") + u"Dear " + Code(u"put styled name") + u",\r" +
        Code(u"if city is \"Paris\"") + u"Welcome" + Code(u"else") + u"From " + Code(u"put upcase(city)") +
        Code(u"endif") + u"\r" + Code(u"repeat with i = 1 to 3") + Code(u"put i & \" \"") +
        Code(u"end repeat") + Code(u"put name hidden marked 1") + Code(u"set the width of picture 1 to 100") +
        u"[] see here";
    MakeStory(text);
    // The length is taken before the items go in, so the positions below are counted back from the
    // end of the plain text.
    const int32 end = static_cast<int32>(text.size());
    // The last 11 characters are the two brackets, a blank and see here. Ten back from the end is
    // the place between the brackets, which is where the picture appears in the tree.
    builder.AddPicture(host::NewInlineFrame(db, storyUID, end - 10, 20, 10), 5, 5);
    const UID destination = host::NewTextDestination(db, storyUID, 0, PMString("Home"));
    // "here", moved on by the picture's and the anchor's characters.
    host::NewHyperlinkFromText(db, storyUID, end - 2, 4, destination);
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    EXPECT_EQ(Tree(),
              "[anchor:Home P C fields [name <> city] (set (property filename) \"data.txt\") "
              "(ask \"Which city?\" \"Paris\" #4) 'Dear ' (put:1040 name) ',\\r' P C "
              "(if (= city \"Paris\") ['Welcome'] ['From ' (put (funcall upcase city))]) '\\r' P C "
              "(repeat:262144 i 1 3 [(put (& i \" \"))]) (put:96 name 1) "
              "(set (property width picture 1) 100) '[' C picture#1 C '] see ' marker C 'here' "
              "(hyperlink:7 Home)]");
}

TEST_F(StoryReaderTest, FramesInsideFramesCountTowardTheNestingBound) {
    // With depth 30 the stories nest well within the bound; 1001 exceeds it and gives the same
    // message as too many nested ifs.
    for (const int32 depth : {30, 1001}) {
        SCOPED_TRACE(depth);
        UID inner = builder.AddStory(Code(u"put a"));
        // The innermost story counts as the first level, so the loop adds depth - 1 more, each an
        // x with a frame that holds the story built before it.
        for (int32 level = 1; level < depth; ++level) {
            const UID outer = builder.AddStory(u"x");
            host::AddTextFrame(db, host::NewInlineFrame(db, outer, 0, 20, 10), inner);
            inner = outer;
        }
        // The fixture must now read the outermost story, so both its UID and its story object are
        // replaced before Parse.
        storyUID = inner;
        story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID));
        alerts.warnings.clear();
        EXPECT_EQ(Parse(), depth > 1000 ? -1 : 0);
        EXPECT_EQ(Warning(), depth > 1000 ? u"<34>" : u"");
    }
}

TEST_F(StoryReaderTest, ItemsKeepLabelsContentTextsAndCopiesThatParseFreeDeletes) {
    MakeStory(u"ab");
    const UID text = host::NewInlineFrame(db, storyUID, 1, 20, 10);
    host::AddTextFrame(db, text, builder.AddStory(u"t"));
    ASSERT_EQ(XPageItem(document.get(), text).SetLabel(Label(u"\u00ABPhoto\u00BB")), kSuccess);
    // This frame also goes in at 1 and so stands before the text frame, which is why the picture
    // comes first in the tree.
    const UID picture = host::NewInlineFrame(db, storyUID, 1, 20, 10);
    builder.AddTextOnPath(picture, builder.AddStory(Code(u"put p")));
    ContentObjectInfo content;
    content.kind = ContentObjectInfo::kKind2;
    // The first text is a name and becomes an element; the second has a blank, so its slot stays
    // null below.
    content.texts[0] = PMString(u"Price", 5);
    content.texts[1] = PMString(u"two words", 9);
    ASSERT_TRUE(XPageItem(document.get(), picture).SetContentObject(content));
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    EXPECT_EQ(Tree(), "[P C 'a' C picture#1 {path [P C (put p)]} C text#1:Photo {[P C 't']} C 'b']");

    const BoxNode* pictureNode = parseFindPicture(&context, 1);
    ASSERT_NE(pictureNode, nullptr);
    EXPECT_EQ(PrintNode(pictureNode->contentElements[0]), "Price");
    EXPECT_EQ(pictureNode->contentElements[1], nullptr);
    // The UIDs are copied out of the nodes now, because the nodes must not be touched after
    // parseFree.
    const UID copies[] = {pictureNode->item.GetUID(), parseFindTextFrame(&context, 1)->item.GetUID()};
    for (const UID copy : copies) {
        EXPECT_TRUE(db->IsValidUID(copy));
        // The node refers to a copy of the item, not to the item in the story.
        EXPECT_NE(copy, picture);
        EXPECT_NE(copy, text);
    }
    // parseFree deletes the copies from the document, while the user's own items have to survive
    // it.
    parseFree(&context);
    for (const UID copy : copies)
        EXPECT_FALSE(db->IsValidUID(copy));
    EXPECT_TRUE(db->IsValidUID(picture));
    EXPECT_TRUE(db->IsValidUID(text));
}

TEST_F(StoryReaderTest, ATableWithAnEmptyLastRowGivesCellsOnlyAboveIt) {
    MakeStory(u"ab");
    builder.AddTextFrame(storyUID, {0, 0, 300, 300});
    const UID table = builder.AddTable(storyUID, 1, 3, 2);
    // Rows count from 0, so the text is in the middle row of three. The row below it is empty and
    // gives no cells, but row 0, just as empty, does because it lies above: two rows of two cells
    // make four.
    builder.SetCellText(table, 1, 1, u"x");
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    EXPECT_EQ(Tree(), "[P C 'a' C table#1 [text#1 {[]} text#2 {[]} text#3 {[]} text#4 {[P C 'x']}] C 'b']");
    const TableNode* node = parseFindTable(&context, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->rows, (RowRange{0, 2}));
    // The table's copy lives in a scratch story of its own. Its UID is kept here so that its
    // removal can be checked once the node is gone.
    const UID scratch = node->copy.scratchStory;
    EXPECT_TRUE(db->IsValidUID(scratch));
    parseFree(&context);
    EXPECT_FALSE(db->IsValidUID(scratch));
}

TEST_F(StoryReaderTest, ActionTextsOfABoxThatAreNamesBecomeElements) {
    MakeStory(u"x");
    const UID group = host::NewInlineFrame(db, storyUID, 0, 40, 20);
    builder.AddPicture(host::NewLayoutNode(db, group, host::kSplineItemBoss, {-20, -10, 0, 10}), 5, 5);
    builder.AddPicture(host::NewLayoutNode(db, group, host::kSplineItemBoss, {0, -10, 20, 10}), 5, 5);
    // An address is not a name, so this action gets no element. The one after it is a name in
    // guillemets.
    host::AddItemAction(UIDRef(db, group), 0x15605, PMString(u"http://a.test", 13));
    host::AddItemAction(UIDRef(db, group), 0x1560A, PMString(u"\u00ABmessage\u00BB", 9));
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    const auto* box = static_cast<const BoxNode*>(context.boxList);
    ASSERT_NE(box, nullptr);
    // Both actions are counted and keep their order; the one without an element holds its place as
    // null, so an index still leads to the right action.
    ASSERT_EQ(box->actionCount, 2);
    EXPECT_EQ(box->actionElements[0], nullptr);
    EXPECT_EQ(PrintNode(box->actionElements[1]), "message");
}

}  // namespace
