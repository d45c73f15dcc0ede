// The tagged-text writers: the base's buffer, passes and sink statuses, and the host writer's
// paragraph and character state machine, escapes and encodings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attribute_lists.h"
#include "docmodel/host_tag_putter.h"
#include "docmodel/page_item_iterators.h"
#include "docmodel/style_info.h"
#include "host/layout.h"
#include "host/page_items.h"
#include "host/styles.h"
#include "host/swatches.h"
#include "story_fixture.h"

namespace {

// Writes down every call, and the text written.
class RecordingSink : public CTagPutterAgent {
public:
    std::vector<std::string> events;
    std::u16string text;
    std::vector<int32> writes;  // the length of each write
    // A value other than 0 makes Write keep the units out of text, while the call and its length
    // are still noted, so a test can tell what was offered from what was accepted.
    int32 writeAnswer = 0;
    int32 paragraphAnswer = 0;

    int32 PutParagraphRun(ZqParagraphAttributeMgr*) override {
        events.push_back("paragraph");
        return paragraphAnswer;
    }
    int32 PutCharacterRun(ZqCharacterAttributeMgr*) override {
        events.push_back("character");
        return 0;
    }
    int32 BeginItem(const ZqPageItem& item) override {
        events.push_back("begin " + std::to_string(item.GetUID()));
        return 0;
    }
    int32 EndItem(const ZqPageItem& item) override {
        events.push_back("end " + std::to_string(item.GetUID()));
        return 0;
    }
    int32 Write(const UTF16TextChar* units, int32 count) override {
        events.push_back("write");
        writes.push_back(count);
        if (writeAnswer == 0)
            text.append(units, static_cast<std::size_t>(count));
        return writeAnswer;
    }
};

// Writes the code points it is given for any story range, and notes the definitions offered.
class ScriptedPutter : public CTaggedTextPutter {
public:
    using CTaggedTextPutter::CTaggedTextPutter;
    std::vector<UTF32TextChar> output;
    std::vector<UID> defined;

    // The range is ignored, so a test decides the exact contents of the buffer. Nothing goes out
    // in the style pass, or the text would appear twice when both passes run. PutChar's result is
    // not looked at here; a sink's refusal comes back through GetStatus.
    int32 PutStoryRange(ZqStory*, int32, int32) override {
        if (!InStylePass()) {
            for (UTF32TextChar c : output)
                PutChar(c);
        }
        return GetStatus();
    }
    int32 DefineParagraphStyle(ZqParagraphStyleInfo& style) override {
        defined.push_back(style.GetStyleUID());
        return 0;
    }
    int32 DefineCharacterStyle(ZqCharacterStyleInfo& style) override {
        defined.push_back(style.GetStyleUID());
        return 0;
    }
};

// The host writer, noting the styles offered for definition.
class DefiningHostPutter : public HostTagPutter {
public:
    using HostTagPutter::HostTagPutter;
    std::vector<UID> defined;
    // Noted before the base gets the style, so the list shows the order of offering whatever the
    // base then does with it.
    int32 DefineParagraphStyle(ZqParagraphStyleInfo& style) override {
        defined.push_back(style.GetStyleUID());
        return HostTagPutter::DefineParagraphStyle(style);
    }
    int32 DefineCharacterStyle(ZqCharacterStyleInfo& style) override {
        defined.push_back(style.GetStyleUID());
        return HostTagPutter::DefineCharacterStyle(style);
    }
};

struct TaggedTextWritingTest : StoryFixtureOf<ZqStory> {
    ZqCounted<ZqStory> story;
    UID normal = kInvalidUID;
    UID noCharacterStyle = kInvalidUID;

    TaggedTextWritingTest() {
        ZqParagraphAttributeMgr paragraph(document.get());
        ZqCharacterAttributeMgr character(document.get());
        normal = paragraph.GetDefaultStyle();
        noCharacterStyle = character.GetDefaultStyle();
    }
    // A story whose paragraphs are in the default paragraph style and whose text is in the
    // default character style.
    void Make(std::u16string_view text) {
        story = MakeStory(text);
        Strand(kParas)->ApplyStyle(0, model->TotalLength(), normal);
        Strand(kChars)->ApplyStyle(0, model->TotalLength(), noCharacterStyle);
    }
    // Start and end both 0 put the whole story, without its closing paragraph end. A new writer is
    // made for the call, because a writer keeps its status from one put to the next. The
    // expectation does not stop the helper, so a failed put still returns the text gathered so
    // far.
    std::u16string Put(PutterFlags flags = kPutNoStylePass, ZqTextEncoding encoding = kZqEncodingMacRoman,
                       int32 start = 0, int32 end = 0) {
        HostTagPutter writer(1024);
        writer.SetFlags(flags);
        writer.SetEncoding(encoding);
        RecordingSink sink;
        EXPECT_EQ(writer.PutStory(story.get(), start, end, &sink), 0);
        return sink.text;
    }
};

TEST_F(TaggedTextWritingTest, TheBufferIsClampedAndFlushesBeforeAPairThatDoesNotFit) {
    EXPECT_EQ(CTaggedTextPutter(100).GetBufferCapacity(), 256);
    EXPECT_EQ(CTaggedTextPutter(5000).GetBufferCapacity(), 1024);
    EXPECT_EQ(CTaggedTextPutter(300).GetBufferCapacity(), 300);

    Make(u"x");
    ScriptedPutter writer(256);
    writer.SetFlags(kPutNoStylePass);
    // With 255 units in a buffer of 256, the next character needs 2 and does not fit. The buffer
    // goes out first with 255 units and the pair follows whole in a write of 2; filling the last
    // place would split the surrogates over two writes.
    writer.output.assign(255, 'a');
    writer.output.push_back(0x1F600);
    writer.output.push_back(0);         // ignored
    writer.output.push_back(0x110000);  // ignored
    RecordingSink sink;
    EXPECT_EQ(writer.PutStory(story.get(), 0, 0, &sink), 0);
    EXPECT_EQ(sink.writes, (std::vector<int32>{255, 2}));
    EXPECT_EQ(sink.text.substr(255), u"\U0001F600");
}

TEST_F(TaggedTextWritingTest, ASinkStatusSticksAndDropsTheRest) {
    Make(u"x");
    ScriptedPutter writer(256);
    writer.SetFlags(kPutNoStylePass);
    // 600 units would take three writes of 256, 256 and 88. The sink refuses the first with 5, so
    // the list holds one entry and the remaining 344 units are dropped.
    writer.output.assign(600, 'a');
    RecordingSink sink;
    sink.writeAnswer = 5;
    EXPECT_EQ(writer.PutStory(story.get(), 0, 0, &sink), 5);
    EXPECT_EQ(sink.writes, (std::vector<int32>{256}));
    // Once set, later puts answer it at once.
    RecordingSink other;
    // This sink would accept, and the put still answers 5 before a single call is made: a writer
    // that has met a status cannot be used for another put.
    EXPECT_EQ(writer.PutStory(story.get(), 0, 0, &other), 5);
    EXPECT_TRUE(other.events.empty());
    EXPECT_EQ(writer.GetStatus(), 5);
}

TEST_F(TaggedTextWritingTest, TheStylePassCollectsStylesAndStylesOnlyWritesNothing) {
    Make(u"ab\rcd");
    const UID body = host::NewStyle(db, host::StyleKind::kParagraph, u"Body");
    const UID em = host::NewStyle(db, host::StyleKind::kCharacter, u"Em");
    // Positions are a 0, b 1, paragraph end 2, c 3, d 4 and the closing paragraph end 5, so 3
    // positions from 3 cover the second paragraph whole, and em lies on b alone.
    Strand(kParas)->ApplyStyle(3, 3, body);
    Strand(kChars)->ApplyStyle(1, 1, em);

    DefiningHostPutter writer(512);
    writer.SetFlags(kPutStylesOnly);
    RecordingSink sink;
    EXPECT_EQ(writer.PutStory(story.get(), 0, 0, &sink), 0);
    // The first paragraph gives three character runs (a, b in em, the paragraph end), the second
    // just one. The runs are still reported to the sink, but no write appears.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"paragraph", "character", "character", "character",
                                                     "paragraph", "character"}));
    // Character styles come before paragraph styles although the paragraph run is met first, and
    // noCharacterStyle stands once although three runs use it. A changed order or a repeated
    // definition would show here.
    EXPECT_EQ(writer.defined, (std::vector<UID>{noCharacterStyle, em, normal, body}));

    // Every style of the document is offered with 0x400, and the text follows without 0x800.
    DefiningHostPutter all(512);
    all.SetFlags(kPutAllDocumentStyles);
    RecordingSink allSink;
    EXPECT_EQ(all.PutStory(story.get(), 0, 0, &allSink), 0);
    // A lower bound, since the document may hold styles beyond the two defaults and the two made
    // here.
    EXPECT_GE(all.defined.size(), 4u);
    EXPECT_FALSE(allSink.text.empty());
}

TEST_F(TaggedTextWritingTest, PageItemsAreBegunAndEndedAndUnputtableOnesEndTheWalk) {
    Make(u"x");
    const UID frame = builder.AddGraphicFrame({0, 0, 10, 10});
    ScriptedPutter writer(256);
    RecordingSink sink;
    // No flags are set, so the item is walked twice, once for the styles and once for the output,
    // which gives begin and end two times.
    EXPECT_EQ(writer.PutItem(ZqPageItem(document.get(), frame), &sink), 0);
    const std::string id = std::to_string(frame);
    EXPECT_EQ(sink.events,
              (std::vector<std::string>{"begin " + id, "end " + id, "begin " + id, "end " + id}));
    // An item reference without a UID answers 3 and ends the walk, but is no status.
    RecordingSink none;
    EXPECT_EQ(writer.PutItem(ZqPageItem(document.get(), kInvalidUID), &none), CTaggedTextPutter::kNoItem);
    EXPECT_TRUE(none.events.empty());
    EXPECT_EQ(writer.GetStatus(), 0);
}

// Items from a list, in order.
class ListIterator final : public IZqPageItemIterator {
public:
    ListIterator(ZqDocument* document, std::vector<UID> uids) : fDocument(document), fUIDs(std::move(uids)) {}
    // Starting again from index 0 lets one iterator serve both passes of a put, and a second put
    // later.
    ZqPageItem* First() override {
        fNext = 0;
        return Next();
    }
    ZqPageItem* Next() override {
        if (fNext >= fUIDs.size())
            return nullptr;
        // The item lives in the iterator and is overwritten by the following call, so a pointer
        // returned earlier then shows the next item. Callers must neither keep nor delete it.
        fItem = ZqPageItem(fDocument, fUIDs[fNext++]);
        return &fItem;
    }
    ZqDocument* GetDocument() const override { return fDocument; }

private:
    ZqDocument* fDocument;
    std::vector<UID> fUIDs;
    std::size_t fNext = 0;
    ZqPageItem fItem;
};

TEST_F(TaggedTextWritingTest, AnItemOfAKindThatCannotBePutEndsTheWalkWithFour) {
    Make(u"x");
    // Content that is no graphic frame and that the layout calls special.
    const UID special = builder.AddGraphicFrame({0, 0, 10, 10});
    builder.SetItemFlag(special, IItemFlags::kNotGraphicFrame);
    host::NewLayoutNode(db, special, host::kLayoutNodeBoss, {-5, -5, 5, 5});
    builder.SetItemFlag(special, IItemFlags::kSpecialContent);
    const UID frame = builder.AddGraphicFrame({0, 0, 10, 10});
    ScriptedPutter writer(256);
    RecordingSink sink;
    // The special item comes first, so the missing events of the frame show that the walk stopped
    // instead of skipping ahead.
    ListIterator items(document.get(), {special, frame});
    EXPECT_EQ(writer.PutItems(&items, &sink), CTaggedTextPutter::kItemNotPut);
    // Begin has no matching end: the item is turned down after BeginItem, in the first pass, and
    // the second pass does not start.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"begin " + std::to_string(special)}));
    EXPECT_EQ(writer.GetStatus(), 0);
    // Put as another item, it goes.
    builder.SetItemFlag(special, IItemFlags::kPutAsOther);
    RecordingSink again;
    EXPECT_EQ(writer.PutItems(&items, &again), 0);
    // 2 items times 2 passes times begin and end makes 8. The same writer works again because the
    // earlier answer left no status.
    EXPECT_EQ(again.events.size(), 8u);
}

TEST_F(TaggedTextWritingTest, ARangeInOneDefaultParagraphStartsWithItsStyleTag) {
    Make(u"abc\rdef");
    EXPECT_EQ(Put(), u"<ParaStyle:>abc\rdef");
    EXPECT_EQ(Put(kPutNoStylePass, kZqEncodingMacRoman, 1, 2), u"<ParaStyle:>b");
    // A run whose character style is not the one the paragraph style implies gets its tag.
    const UID em = host::NewStyle(db, host::StyleKind::kCharacter, u"Em");
    // Here a is in the character style that the paragraph style implies and gets no tag, b gets
    // the name, and c goes back to the default with an empty name.
    Strand(kChars)->ApplyStyle(1, 1, em);
    EXPECT_EQ(Put(kPutNoStylePass | kPutShortTagNames, kZqEncodingMacRoman, 0, 3),
              u"<pstyle:>a<cstyle:Em>b<cstyle:>c");
}

TEST_F(TaggedTextWritingTest, OverridesAreSetAndResetAgainstThePreviousRun) {
    Make(u"abcdef");
    // Size 12 covers c and d. The tag appears where the value starts, and a tag with an empty
    // value takes it away again before e.
    Override(2, 2, ListOf({{kSize, 12}}));
    EXPECT_EQ(Put(), u"<ParaStyle:>ab<cSize:12>cd<cSize:>ef");
    EXPECT_EQ(Put(kPutNoStylePass | kPutShortTagNames), u"<pstyle:>ab<cs:12>cd<cs:>ef");
    // With the first paragraph and run in effect, only the changes are written.
    EXPECT_EQ(Put(kPutNoStylePass | kPutFirstParagraphInEffect | kPutFirstRunInEffect),
              u"ab<cSize:12>cd<cSize:>ef");
    EXPECT_EQ(Put(kPutNoStylePass | kPutTagsOnly), u"<ParaStyle:><cSize:12><cSize:>");
}

TEST_F(TaggedTextWritingTest, ParagraphsInTheSameStyleWriteOnlyTheirDifferences) {
    Make(u"ab\rcd\ref");
    Strand(kParas)->ApplyOverrides(3, 3, ListOf({{kLead, 20}}));
    Override(1, 3, ListOf({{kSize, 9}}));  // b, the paragraph end and c
    // The size stays in effect across the paragraph end, so just the leading is tagged at c. The
    // size is reset before d, and the third paragraph has only the leading to take away.
    EXPECT_EQ(Put(), u"<ParaStyle:>a<cSize:9>b\r<cLeading:20>c<cSize:>d\r<cLeading:>ef");
    // A paragraph-style tag at every paragraph, after resetting the character overrides.
    EXPECT_EQ(Put(kPutNoStylePass | kPutParagraphStyleEveryTime),
              u"<ParaStyle:>a<cSize:9>b\r<ParaStyle:><cLeading:20><cSize:9>c<cSize:>d\r<ParaStyle:>ef");
}

TEST_F(TaggedTextWritingTest, StyleNamesAreEscapedAndGroupsJoined) {
    Make(u"x");
    const UID group = host::NewStyleGroup(db, host::StyleKind::kParagraph, u"G");
    // Group and name are joined with an escaped colon. A colon inside the name gets an escaped
    // backslash in front as well, which keeps it apart from the separator. The angle brackets and
    // the bar get one backslash, and a backslash is doubled.
    const UID style = host::NewStyle(db, host::StyleKind::kParagraph, u"A:B<|>\\", group);
    Strand(kParas)->ApplyStyle(0, 2, style);
    EXPECT_EQ(Put(), u"<ParaStyle:G\\:A\\\\\\:B\\<\\|\\>\\\\>x");
}

TEST_F(TaggedTextWritingTest, TextIsEscapedByTheOutputEncoding) {
    Make(u"<a>\\\t\u00E9\u0101\U0001F600\f\u20AC");
    struct Case {
        ZqTextEncoding encoding;
        std::u16string text;
    };
    // The encoding decides which characters stay as they are; the sink gets UTF-16 units either
    // way. U+00E9 and U+20AC exist in Mac Roman and Windows-1252 but not in ASCII, and U+0101 and
    // the emoji in none of the three, so those become hexadecimal escapes. The emoji is one escape
    // of its code point, not two of its surrogates. The form feed is escaped even in UTF-16, while
    // the tab passes.
    const Case cases[] = {
        {kZqEncodingMacRoman, u"\\<a\\>\\\\\t\u00E9<0x0101><0x1F600><0x000C>\u20AC"},
        {kZqEncodingWindows1252, u"\\<a\\>\\\\\t\u00E9<0x0101><0x1F600><0x000C>\u20AC"},
        {kZqEncodingASCII, u"\\<a\\>\\\\\t<0x00E9><0x0101><0x1F600><0x000C><0x20AC>"},
        {kZqEncodingUTF16Native, u"\\<a\\>\\\\\t\u00E9\u0101\U0001F600<0x000C>\u20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(Put(kPutNoStylePass | kPutFirstParagraphInEffect | kPutFirstRunInEffect, c.encoding),
                  c.text);
    }
}

TEST_F(TaggedTextWritingTest, AttributeValuesAreWrittenWholeWithAccents) {
    Make(u"x");
    const UID swatch = host::NewSwatch(db, u"Caf\u00E9");
    AttributeBossList list;
    InterfacePtr<ITextAttrUID> color(
        static_cast<ITextAttrUID*>(CreateObject(host::kTextAttrColorBoss, PMIID{ITextAttrUID::kDefaultIID})));
    color->Set(swatch);
    list.ApplyAttribute(InterfacePtr<IPMUnknown>(color.get(), PMIID{IAttributeIdentity::kDefaultIID}).get());
    Override(0, 1, list);
    // The first run's state is not known: its style tag comes first.
    EXPECT_EQ(Put(kPutNoStylePass | kPutFirstParagraphInEffect), u"<CharStyle:><cColor:Caf\u00E9>x");
}

// A superscript run goes out by the position's name and reads back as the same position.
TEST_F(TaggedTextWritingTest, ASuperscriptRunReadsBackAsItWasWritten) {
    Make(u"E=mc2");
    AttributeBossList list;
    InterfacePtr<ITextAttrPosition> position(static_cast<ITextAttrPosition*>(
        CreateObject(host::kTextAttrPositionModeBoss, PMIID{ITextAttrPosition::kDefaultIID})));
    position->Set(1);
    list.ApplyAttribute(
        InterfacePtr<IPMUnknown>(position.get(), PMIID{IAttributeIdentity::kDefaultIID}).get());
    Override(4, 1, list);
    const std::u16string tagged = Put();
    EXPECT_EQ(tagged, u"<ParaStyle:>E=mc<cPosition:Superscript>2");

    story = MakeStory(u"");
    ASSERT_EQ(story->InsertTaggedText(tagged.data(), static_cast<int32>(tagged.size()), 0), 0);
    // The tagged text has no final paragraph end; the one read here is the empty story's own,
    // pushed behind the inserted text.
    EXPECT_EQ(Text(), u"E=mc2\r");
    // Index 3 is the c before the superscript: it must read 0, or the position began a character
    // early. Absent overrides and an absent position both count as 0.
    for (int32 index : {3, 4}) {
        InterfacePtr<ITextAttrPosition> read(
            OverridesAt(index) ? static_cast<ITextAttrPosition*>(OverridesAt(index)->QueryByClassID(
                                     host::kTextAttrPositionModeBoss, PMIID{ITextAttrPosition::kDefaultIID}))
                               : nullptr);
        EXPECT_EQ(read ? read->Get() : 0, index == 4 ? 1 : 0) << index;
    }
}

}  // namespace
