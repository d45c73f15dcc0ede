// Tagged text as stories: headers, the import through the host's tagged-text import with its
// setting held, round trips through the writer, and tagged text put into a story.

#include <gtest/gtest.h>

#include <string>

#include "attribute_lists.h"
#include "docmodel/host_tag_putter.h"
#include "docmodel/tagged_text_story.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/plug_in.h"
#include "host/session.h"
#include "host/styles.h"
#include "host/tables.h"
#include "host/tagged_text.h"
#include "host/testing/command_journal.h"
#include "host/text_container.h"
#include "story_fixture.h"

namespace {

// Joins the pieces the writer hands over, in the order they come, so the result can be fed
// straight back into an import. Returning 0 reports success.
class CollectingSink : public CTagPutterAgent {
public:
    std::u16string text;
    int32 Write(const UTF16TextChar* units, int32 count) override {
        text.append(units, static_cast<std::size_t>(count));
        return 0;
    }
};

// Adds tagged-text imports and readers for styles, sizes and the session's quote setting to the
// story fixture. The readers look at the text model directly, not at the story's pending
// attributes.
struct TaggedTextStoryTest : StoryFixtureOf<ZqStory> {
    // Loaded, the plug-in frees the reader's tag names when the test ends.
    TaggedTextStoryTest() { GetPlugIn()->Load(nullptr); }

    ZqCounted<ZqStory> story;
    // Both default styles are looked up while the fixture is being built, which needs the base
    // class to have made the document already.
    UID normal = ZqParagraphAttributeMgr(document.get()).GetDefaultStyle();
    UID noCharacterStyle = ZqCharacterAttributeMgr(document.get()).GetDefaultStyle();

    void Make(std::u16string_view text, TextRange range = {}) {
        story = MakeStory(text, range);
        Strand(kParas)->ApplyStyle(0, model->TotalLength(), normal);
        Strand(kChars)->ApplyStyle(0, model->TotalLength(), noCharacterStyle);
        // The styles were put on the strands directly, so the story must load its attributes again
        // to see them. Tests that change the strands before an insertion repeat this step.
        story->ReloadAttributes(true);
    }
    // Adopts the new story, or null if the import failed; the reason is then in status.
    ZqCounted<ZqStory> Import(std::u16string_view text, int32* status, bool force8Bit = false,
                              int16 setting = ITaggedTextImportPrefs::kStraightQuotes) {
        return ZqCounted<ZqStory>::Adopt(document->NewStoryFromTaggedText(
            text.data(), static_cast<int32>(text.size()), force8Bit, setting, status));
    }
    static std::u16string TextOf(ZqStory* imported) {
        ITextModel* text = imported->GetTextModel();
        // Reads the primary thread alone, with its closing paragraph end, so expected texts end in
        // "\r".
        return text->GetText(0, text->GetPrimaryStoryThreadSpan());
    }
    std::string StyleName(ZqStory* of, ClassID strand, int32 index) {
        InterfacePtr<IAttributeStrand> attributes(static_cast<IAttributeStrand*>(
            of->GetTextModel()->QueryStrand(strand, PMIID{IAttributeStrand::kDefaultIID})));
        InterfacePtr<IStyleTreeNode> node(db, attributes->GetStyleUID(index, nullptr), UseDefaultIID());
        return node ? node->GetName().GetUTF8String() : "(none)";
    }
    static double SizeAt(ZqStory* of, int32 index) {
        InterfacePtr<IAttributeStrand> characters(static_cast<IAttributeStrand*>(
            of->GetTextModel()->QueryStrand(kChars, PMIID{IAttributeStrand::kDefaultIID})));
        // Looks at local overrides only. The answer -1 means that no size was set directly at this
        // index, whatever the style there may say.
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
            characters->GetLocalOverrides(index, nullptr, nullptr)
                ->QueryByClassID(kSize, PMIID{ITextAttrRealNumber::kDefaultIID})));
        return size ? size->Get() : -1;
    }
    int16 SessionSetting() {
        InterfacePtr<ITaggedTextImportPrefs> prefs(GetExecutionContextSession(), UseDefaultIID());
        return prefs->GetQuoteSetting();
    }
};

TEST_F(TaggedTextStoryTest, HeadersAreSkippedWhereTheTextIsLongEnough) {
    struct Case {
        std::u16string text;
        int32 skipped;
    };
    // What is skipped is the tag through its '>' and one line end, where CR LF counts as one.
    // "<UNICODE-WIN>" has 13 units, which makes 15 with CR LF; "<ASCII-MAC>" has 11, which makes
    // 12 with LF.
    const Case cases[] = {
        {u"<UNICODE-WIN>\r\nabc", 15},
        {u"<UNICODE-MAC>\rabc", 14},
        {u"<ASCII-MAC>\nabc", 12},
        {u"<ANSI-WIN>abc", 10},
        {u"<ANSI-WIN>", 10},
        {u"<ANSI-WIN", 0},         // 9 units: too short
        {u"<ASCII-M>a", 0},        // 10 units: "<ASCII-" is not looked for
        {u"<UNICODE-X>", 0},       // 11 units: nor "<UNICODE-"
        {u"<SJIS-WIN no end", 0},  // no '>'
        {u"<pstyle:>abcdef", 0},
        {u"<BIG5-MAC>\n\rx", 11},  // LF then CR: only the LF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const auto* units = reinterpret_cast<const UTF16TextChar*>(c.text.data());
        // The function returns a pointer into the same text, so the difference is the number of
        // units skipped; 0 means the text was taken to have no header.
        EXPECT_EQ(SkipTaggedTextHeader(units, static_cast<int32>(c.text.size())) - units, c.skipped);
    }
}

TEST_F(TaggedTextStoryTest, HeadersChooseTheFormTheImportReads) {
    int32 status = -1;
    // A UTF-16 header (or none) keeps UTF-16: a style name Mac Roman lacks stays whole.
    ZqCounted<ZqStory> wide = Import(u"<UNICODE-WIN>\r\n<pstyle:\u0101>x\u0101", &status);
    ASSERT_TRUE(wide);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(TextOf(wide.get()), u"x\u0101\r");
    EXPECT_EQ(StyleName(wide.get(), kParas, 0), "\xC4\x81");
    // An 8-bit header makes it Mac Roman: in the tag the character becomes '?', in the text
    // its character code.
    ZqCounted<ZqStory> narrow = Import(u"<ANSI-WIN><pstyle:\u0101>x\u0101\u00E9\\\u0101\U0001F600", &status);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(TextOf(narrow.get()), u"x\u0101\u00E9\u0101\U0001F600\r");
    EXPECT_EQ(StyleName(narrow.get(), kParas, 0), "?");
    // Forced 8-bit without a header.
    ZqCounted<ZqStory> forced = Import(u"a\u0101<0x00E9>", &status, true);
    ASSERT_TRUE(forced);
    EXPECT_EQ(TextOf(forced.get()), u"a\u0101\u00E9\r");
    // Many characters that need codes fit.
    ZqCounted<ZqStory> many = Import(std::u16string(500, u'\u0101'), &status, true);
    ASSERT_TRUE(many);
    EXPECT_EQ(TextOf(many.get()), std::u16string(500, u'\u0101') + u"\r");
}

TEST_F(TaggedTextStoryTest, AFailedImportAnswersItsStatusAndClearsTheError) {
    int32 status = -1;
    // The tag is never closed, which makes the import fail.
    EXPECT_FALSE(Import(u"<cSize:12", &status));
    EXPECT_EQ(status, 29442);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    // The import asked for straight quotes, so the session's setting had to be changed for it. It
    // must be put back after a failure too.
    EXPECT_EQ(SessionSetting(), ITaggedTextImportPrefs::kTypographicQuotes);
}

TEST_F(TaggedTextStoryTest, TheImportSettingIsSetAndRestoredOnlyWhenItDiffers) {
    host::testing::Journal& journal = host::testing::CommandJournal();
    // The journal may already hold such commands, so the test compares with this count instead of
    // an absolute number.
    const int32 before = journal.Count(host::kSetTaggedTextImportPrefsCmdBoss);
    int32 status = -1;
    ZqCounted<ZqStory> straight = Import(u"\"a\"", &status, false, ITaggedTextImportPrefs::kStraightQuotes);
    EXPECT_EQ(TextOf(straight.get()), u"\"a\"\r");
    // One command sets straight quotes and a second restores the typographic ones.
    EXPECT_EQ(journal.Count(host::kSetTaggedTextImportPrefsCmdBoss), before + 2);
    EXPECT_EQ(SessionSetting(), ITaggedTextImportPrefs::kTypographicQuotes);
    ZqCounted<ZqStory> curly = Import(u"\"a\"", &status, false, ITaggedTextImportPrefs::kTypographicQuotes);
    EXPECT_EQ(TextOf(curly.get()), u"\u201Ca\u201D\r");
    // The session already holds the wanted setting, so neither command is issued and the count
    // stays the same.
    EXPECT_EQ(journal.Count(host::kSetTaggedTextImportPrefsCmdBoss), before + 2);
}

TEST_F(TaggedTextStoryTest, AStoryComesBackThroughTaggedTextWithStylesAndOverrides) {
    // The text holds the hard cases: é exists in Mac Roman, U+0101 does not, and "<here>" would be
    // read as a tag if the writer didn't escape it.
    Make(u"Title\rSome caf\u00E9 text\u0101 <here>\rend");
    const UID group = host::NewStyleGroup(db, host::StyleKind::kParagraph, u"Heads");
    const UID head = host::NewStyle(db, host::StyleKind::kParagraph, u"Head:1", group);
    const UID em = host::NewStyle(db, host::StyleKind::kCharacter, u"Em");
    Strand(kParas)->ApplyStyle(0, 6, head);
    AttributeBossList keep;
    InterfacePtr<ITextAttrInt16> lines(static_cast<ITextAttrInt16*>(
        CreateObject(host::kTextAttrKeepWithNextBoss, PMIID{ITextAttrInt16::kDefaultIID})));
    lines->Set(2);
    keep.ApplyAttribute(InterfacePtr<IPMUnknown>(lines.get(), PMIID{IAttributeIdentity::kDefaultIID}).get());
    Strand(kParas)->ApplyOverrides(6, 25, keep);
    // Positions 11 to 14 are "café" and 16 to 19 are "text". The space at 15 lies between them and
    // has neither the style nor the size.
    Strand(kChars)->ApplyStyle(11, 4, em);
    Override(16, 4, ListOf({{kSize, 14}}));
    for (const ZqTextEncoding encoding : {kZqEncodingUTF16Native, kZqEncodingMacRoman}) {
        SCOPED_TRACE(encoding);
        HostTagPutter writer(256);
        writer.SetFlags(kPutNoStylePass);
        writer.SetEncoding(encoding);
        CollectingSink sink;
        ASSERT_EQ(writer.PutStory(story.get(), 0, 0, &sink), 0);
        int32 status = -1;
        // The Mac Roman output has to be read as 8-bit text; the UTF-16 output is imported as it
        // stands.
        ZqCounted<ZqStory> back = Import(sink.text, &status, encoding != kZqEncodingUTF16Native);
        ASSERT_TRUE(back) << status;
        EXPECT_EQ(TextOf(back.get()), Text());
        // The group comes first, joined to the style's name by U+E00B, the three bytes in the
        // middle. The colon belongs to the name and must survive the trip, although tags use a
        // colon too.
        EXPECT_EQ(StyleName(back.get(), kParas, 0), "Heads\xEE\x80\x8BHead:1");
        EXPECT_EQ(StyleName(back.get(), kParas, 6), "Normal");
        EXPECT_EQ(StyleName(back.get(), kChars, 12), "Em");
        EXPECT_EQ(StyleName(back.get(), kChars, 15), "No Character Style");
        // Checks both ends of the override from either side: 15 and 20 lie just outside it, 16 and
        // 19 are its first and last characters.
        EXPECT_EQ(SizeAt(back.get(), 15), -1);
        EXPECT_EQ(SizeAt(back.get(), 16), 14);
        EXPECT_EQ(SizeAt(back.get(), 19), 14);
        EXPECT_EQ(SizeAt(back.get(), 20), -1);
        InterfacePtr<IAttributeStrand> paragraphs(static_cast<IAttributeStrand*>(
            back->GetTextModel()->QueryStrand(kParas, PMIID{IAttributeStrand::kDefaultIID})));
        // Compares the value 2 as well as the class, so an attribute that came back with another
        // number would fail.
        EXPECT_TRUE(paragraphs->GetLocalOverrides(6, nullptr, nullptr)->ContainsExact(lines.get()));
        EXPECT_FALSE(paragraphs->GetLocalOverrides(0, nullptr, nullptr)
                         ->ContainsClass(host::kTextAttrKeepWithNextBoss));
    }
}

TEST_F(TaggedTextStoryTest, AValueWithLeadingTextTakesTheInsertionPointsFormatting) {
    Make(u"ab\rcd", {4, 4});
    const UID body = host::NewStyle(db, host::StyleKind::kParagraph, u"Body");
    Strand(kParas)->ApplyStyle(3, 3, body);
    // Gives "c" and "d" size 20 while the insertion point stands between them, so text that takes
    // over the formatting there shows this size.
    Override(3, 2, ListOf({{kSize, 20}}));
    story->ReloadAttributes(true);
    // After the header the value begins with plain text, which no tag has formatted yet; only "y"
    // comes after a size tag.
    const std::u16string value = u"<UNICODE-MAC>\rx<cSize:9>y";
    ASSERT_EQ(story->InsertTaggedText(value.data(), static_cast<int32>(value.size()), 0), 0);
    EXPECT_EQ(Text(), u"ab\rcxyd\r");
    // Two characters went in at 4, so the insertion point moves to 6, behind "y".
    EXPECT_EQ(story->GetRange(), (TextRange{6, 6}));
    EXPECT_EQ(ParagraphStyleAt(4), body);
    EXPECT_EQ(SizeAt(story.get(), 4), 20);  // x: the insertion point's size
    EXPECT_EQ(SizeAt(story.get(), 5), 9);
    // The pending attributes are those after the inserted text.
    double size = 0;
    story->Character().GetRealAttribute(kSize, &size);
    EXPECT_EQ(size, 9);
}

TEST_F(TaggedTextStoryTest, AValueThatStartsWithAParagraphStyleIsImportedAsItIs) {
    Make(u"ab", {1, 1});
    const UID body = host::NewStyle(db, host::StyleKind::kParagraph, u"Body");
    Strand(kParas)->ApplyStyle(0, 3, body);
    Override(0, 2, ListOf({{kSize, 20}}));
    story->ReloadAttributes(true);
    const std::u16string value = u"<pstyle:Other>x\r<pstyle:>y";
    ASSERT_EQ(story->InsertTaggedText(value.data(), static_cast<int32>(value.size()), 0), 0);
    // The inserted paragraph end splits "ab": "a" and "x" form a paragraph in Other, "y" and "b"
    // one in the style that an empty pstyle tag selects, Normal.
    EXPECT_EQ(Text(), u"ax\ryb\r");
    EXPECT_EQ(story->GetRange(), (TextRange{4, 4}));
    EXPECT_EQ(StyleName(story.get(), kParas, 0), "Other");
    EXPECT_EQ(StyleName(story.get(), kParas, 3), "Normal");
    // "x" doesn't take on the size 20 of the text around it, unlike leading text without a
    // paragraph style.
    EXPECT_EQ(SizeAt(story.get(), 1), -1);
    // The pending paragraph style follows the last inserted paragraph and is no longer Body.
    EXPECT_EQ(story->Paragraph().GetStyleUID(), normal);
}

TEST_F(TaggedTextStoryTest, ValuesWithoutLeadingTextKeepThePendingAttributes) {
    Make(u"ab", {1, 1});
    Override(0, 2, ListOf({{kSize, 20}}));
    story->ReloadAttributes(true);
    // The 30 differs from the 20 in the text, so reloading the attributes from the text would be
    // noticed below.
    story->Character().SetRealAttribute(kSize, 30);  // pending, not in the text
    // Cell text before any paragraph style is no leading text, and the value sets no
    // paragraph style: nothing is prefixed and nothing reloaded.
    const std::u16string value = u"<TableStart:1,1><RowStart:><CellStart:>c<CellEnd:><RowEnd:><TableEnd:>";
    ASSERT_EQ(story->InsertTaggedText(value.data(), static_cast<int32>(value.size()), 0), 0);
    // The table takes up one character in the main text, U+0016; the cell's "c" isn't part of this
    // thread. The insertion point moves from 1 to 2.
    EXPECT_EQ(Text().substr(0, 4), u"a\u0016b\r");
    EXPECT_EQ(story->GetRange(), (TextRange{2, 2}));
    double size = 0;
    story->Character().GetRealAttribute(kSize, &size);
    EXPECT_EQ(size, 30);
    InterfacePtr<IOwnedItemStrand> owned(db, storyUID, UseDefaultIID());
    InterfacePtr<ITableModel> table(db, owned->GetOwnedUID(1), UseDefaultIID());
    ASSERT_TRUE(table);
    // The table must belong to this story's text and not to a story that was used for the import.
    EXPECT_EQ(table->GetTextModelRef().GetUID(), storyUID);
}

TEST_F(TaggedTextStoryTest, ASelectionIsReplacedAndAFailedImportLeavesItAlone) {
    Make(u"abcdef", {1, 4});
    const std::u16string bad = u"x<cSize:";
    // The failure has to leave the selected text in place, so the selection can't be lost to an
    // import that doesn't succeed.
    EXPECT_EQ(story->InsertTaggedText(bad.data(), static_cast<int32>(bad.size()), 0), 29442);
    EXPECT_EQ(Text(), u"abcdef\r");
    EXPECT_EQ(story->GetRange(), (TextRange{1, 4}));
    const std::u16string good = u"XY";
    ASSERT_EQ(story->InsertTaggedText(good.data(), static_cast<int32>(good.size()), 0), 0);
    EXPECT_EQ(Text(), u"aXYef\r");
    // The three selected characters give way to two, and the range closes up behind them at 1 + 2
    // = 3.
    EXPECT_EQ(story->GetRange(), (TextRange{3, 3}));
}

TEST_F(TaggedTextStoryTest, TextGoesIntoATableCellAtTheCellsRange) {
    Make(u"main");
    const UID table = builder.AddTable(storyUID, 4, 1, 2);
    builder.SetCellText(table, 0, 1, u"cell");
    InterfacePtr<ITextContainer> cell(builder.QueryCellText(table, 0, 1));
    ZqCounted<ZqStory> cellStory = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), cell.get()));
    // Ranges of a cell's story count from the start of the cell's own text: 2 is the middle of
    // "cell", though the cell lies elsewhere in the model.
    cellStory->SetRange(2, 2, false);
    const std::u16string value = u"<cSize:11>--";
    ASSERT_EQ(cellStory->InsertTaggedText(value.data(), static_cast<int32>(value.size()), 0), 0);
    // To read from the model, the thread's start has to be added. The 7 units are the four of
    // "cell", the two inserted ones and the paragraph end.
    EXPECT_EQ(model->GetText(cellStory->GetThreadStart(), 7), u"ce--ll\r");
    EXPECT_EQ(cellStory->GetRange(), (TextRange{4, 4}));
    // The main text must be untouched: "main", the table's character and the closing paragraph
    // end.
    EXPECT_EQ(model->GetText(0, 6), u"main\u0016\r");
}

}  // namespace
