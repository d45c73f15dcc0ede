/*
 * Checks the services that the language uses on documents: taking link addresses apart and
 * rebuilding them, label records, the texts of item actions, and text removal. The address tests
 * run on plain strings from tables of cases. The others, apart from the label record checks, build
 * a document with DocumentBuilder, call the service on it and read the result back through the
 * host's interfaces or the service's own reader. Positions and offsets in the expectations follow
 * from the order in which each test builds its content.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "docmodel/story.h"
#include "host/item_actions.h"
#include "host/tables.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/faults.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "language/action_texts.h"
#include "language/destination_url.h"
#include "language/labels.h"
#include "language/text_remover.h"
#include "language/xdocument.h"

namespace {

std::u16string Text(std::u16string_view text) { return std::u16string(text); }

TEST(DestinationURL, SplitsEveryForm) {
    struct Case {
        std::u16string url, main, subject;
    };
    const Case cases[] = {
        {u"mailto:a@b.c", u"a@b.c", u""},
        {u"mailto:a@b.c?subject=Hi", u"a@b.c", u"Hi"},
        {u"mailto:a@b.c?subject=", u"a@b.c", u""},
        {u"mailto:", u"", u""},
        {u"mailto:?subject=X", u"", u"X"},
        {u"file:/tmp/x.pdf", u"/tmp/x.pdf", u""},
        {u"http://corvel.test/a", u"corvel.test/a", u""},
        {u"HTTP://corvel.test/a", u"HTTP://corvel.test/a", u""},
        {u"https://corvel.test", u"https://corvel.test", u""},
        {u"mail", u"mail", u""},
    };
    for (const Case& c : cases) {
        const DestinationURLParts parts = SplitDestinationURL(c.url);
        EXPECT_EQ(Text(parts.main), c.main) << std::string(c.url.begin(), c.url.end());
        EXPECT_EQ(Text(parts.subject), c.subject) << std::string(c.url.begin(), c.url.end());
    }
}

TEST(DestinationURL, RebuildsWithNewParts) {
    struct Case {
        std::u16string url;
        const char16_t* main;
        const char16_t* subject;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"mailto:a@b.c?subject=Hi", u"x@y.z", u"New", u"mailto:x@y.z?subject=New"},
        {u"mailto:a@b.c?subject=Hi", nullptr, u"New", u"mailto:a@b.c?subject=New"},
        {u"mailto:a@b.c", u"x@y.z", u"Ignored", u"mailto:x@y.z"},
        {u"mailto:?subject=Hi", u"x@y.z", u"New", u"mailto:x@y.z?subject=New"},
        {u"file:/old", u"/new/path", nullptr, u"file:/new/path"},
        {u"file:/old", nullptr, nullptr, u"file:/old"},
        {u"http://old.test", u"new.test/p", nullptr, u"http://new.test/p"},
        {u"http://old.test", u"https://other.test", nullptr, u"https://other.test"},
        {u"old.test", u"new.test", nullptr, u"http://new.test"},
        {u"old.test", nullptr, u"s", u"old.test"},
    };
    for (const Case& c : cases) {
        U16String url(c.url.begin(), c.url.end());
        const U16String main = c.main ? U16String(c.main) : U16String();
        const U16String subject = c.subject ? U16String(c.subject) : U16String();
        // A null pointer means that the part stays as it is, which differs from passing an empty
        // string. The cases therefore hold raw pointers, and main and subject are named locals
        // whose addresses stay valid during the call.
        MakeDestinationURL(url, c.main ? &main : nullptr, c.subject ? &subject : nullptr);
        EXPECT_EQ(std::u16string(url.begin(), url.end()), c.expected)
            << std::string(c.url.begin(), c.url.end());
    }
}

// Builds a record from its raw layout: one 16-bit word at byte 0, the name from byte 514 and the
// second word at byte 1026. The name area is 512 bytes, or 256 units, so a longer name would run
// into the second word.
LabelRecord Label(std::u16string_view name, uint16 first = 1, uint16 second = 1) {
    LabelRecord record;
    std::memcpy(record.bytes.data(), &first, 2);
    std::memcpy(record.bytes.data() + 1026, &second, 2);
    std::memcpy(record.bytes.data() + 514, name.data(), name.size() * 2);
    return record;
}

TEST(Labels, PresentOnlyWithBothWordsAndNamedToTheFirstZero) {
    // A null target asks just whether the label is present.
    EXPECT_TRUE(CopyLabel(Label(u"price"), nullptr));
    EXPECT_FALSE(CopyLabel(Label(u"price", 0, 1), nullptr));
    EXPECT_FALSE(CopyLabel(Label(u"price", 1, 0), nullptr));
    LabelRecord copy;
    ASSERT_TRUE(CopyLabel(Label(u"price"), &copy));
    EXPECT_EQ(GetLabelName(copy), U16String(u"price"));
    // The name stops at 256 units even when the record holds no zero before its end.
    LabelRecord full = Label(u"");
    // Every unit from the name's start to the record's end becomes 0x4141, so no zero can end the
    // name and the 256-unit limit has to.
    std::fill(full.bytes.begin() + 514, full.bytes.end(), uint8{0x41});
    EXPECT_EQ(GetLabelName(full).size(), 256u);
}

TEST(Labels, TravelThroughAttributeSetsAndOntoText) {
    host::testing::DocumentBuilder builder;
    // Adopt takes over the reference that Create returns, so the document is released when the
    // test ends.
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(builder.GetDataBase()));
    ASSERT_TRUE(document);
    EXPECT_EQ(XDocument::Create(nullptr), nullptr);

    K2AttributeSet set;
    LabelRecord read;
    EXPECT_FALSE(GetCharacterLabel(&set, &read));
    ApplyLabelToAttributeSet(&set, Label(u"name"));
    ASSERT_TRUE(GetCharacterLabel(&set, &read));
    EXPECT_EQ(GetLabelName(read), U16String(u"name"));
    // A null set must be tolerated; the call passes if it returns.
    ApplyLabelToAttributeSet(nullptr, Label(u"name"));

    const UID storyUID = builder.AddStory(u"");
    auto story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID));
    // The label goes onto the story while it is still empty. Text inserted afterwards has to pick
    // it up from the story's character attributes.
    ApplyLabelToStory(story.get(), Label(u"total"));
    ASSERT_TRUE(GetLabelFromAttributes(story->Character(), &read));
    EXPECT_EQ(GetLabelName(read), U16String(u"total"));
    const char16_t text[] = u"12";
    ASSERT_TRUE(story->InsertText(text, 2));
    InterfacePtr<ITextScanner> scanner(builder.GetDataBase(), storyUID, UseDefaultIID());
    // Index 1 is the second of the two inserted characters, so the label must reach beyond the
    // first.
    InterfacePtr<ITextAttrLabel> onText(static_cast<ITextAttrLabel*>(
        scanner->QueryAttributeAt(1, host::kTextAttrLabelBoss, PMIID{ITextAttrLabel::kDefaultIID}, nullptr)));
    ASSERT_TRUE(onText);
    EXPECT_EQ(GetLabelName(onText->Get()), U16String(u"total"));
}

// builder must stay declared before item, because members are initialised in that order and item's
// initialiser uses the builder's database.
struct ActionTexts : ::testing::Test {
    host::testing::DocumentBuilder builder;
    UIDRef item{builder.GetDataBase(), builder.AddGraphicFrame({0, 0, 100, 100})};
    std::vector<PMString> Read() {
        std::vector<PMString> texts;
        GetActionTexts(item, &texts);
        return texts;
    }
};

TEST_F(ActionTexts, ReadOneTextPerEntryAndTrueWhenOneHasText) {
    std::vector<PMString> texts;
    EXPECT_FALSE(GetActionTexts(item, &texts));
    EXPECT_TRUE(texts.empty());
    host::AddItemAction(item, 0x15605, PMString(u"http://a.test", 13));
    host::AddItemAction(item, 0x15600, PMString(u"other", 5));
    host::AddItemAction(item, 0x1560A, PMString(u"message", 7));
    host::AddItemAction(item, 0x1560B, PMString(u"file.pdf", 8));
    EXPECT_TRUE(GetActionTexts(item, &texts));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], PMString(u"http://a.test", 13));
    // The entry of another kind yields an empty text instead of being left out, so that indices in
    // the list match those of the actions. SetActionTexts relies on the same matching.
    EXPECT_TRUE(texts[1].IsEmpty());
    EXPECT_EQ(texts[2], PMString(u"message", 7));
    EXPECT_EQ(texts[3], PMString(u"file.pdf", 8));
}

// Each entry takes the text at its own index; empty texts and entries of other kinds change
// nothing and use up their text.
TEST_F(ActionTexts, WriteEachEntryTheTextAtItsIndexByCommand) {
    host::AddItemAction(item, 0x15605, PMString(u"a", 1));
    host::AddItemAction(item, 0x15600, PMString(u"b", 1));
    host::AddItemAction(item, 0x1560A, PMString(u"c", 1));
    host::AddItemAction(item, 0x1560B, PMString(u"d", 1));
    // Entry 0 takes A and entry 3 takes D. B is used up by the entry of another kind, and the
    // empty third text leaves c in place.
    SetActionTexts(item, {PMString(u"A", 1), PMString(u"B", 1), PMString(), PMString(u"D", 1)});
    const std::vector<PMString> texts = Read();
    EXPECT_EQ(texts[0], PMString(u"A", 1));
    EXPECT_EQ(texts[2], PMString(u"c", 1));
    EXPECT_EQ(texts[3], PMString(u"D", 1));
    // Two entries change, so two edit commands are expected; the skipped ones must not issue any.
    EXPECT_EQ(host::testing::CommandJournal().Count(host::kEditActionCmdBoss), 2);
}

// The table's anchor character \x16 sits at index 4, inside "Some text". The table goes first,
// because emptying the frame also removes that anchor.
TEST(TextRemoval, EmptiesFramesAndTableCellsKeepingTheirParagraphEnds) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    const UID story = builder.AddStory(u"Some text\rMore");
    const UID frame = builder.AddTextFrame(story, {0, 0, 300, 300});
    const UID table = builder.AddTable(story, 4, 2, 2);
    builder.SetCellText(table, 0, 0, u"a1");
    builder.SetCellText(table, 1, 1, u"b2");
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());

    RemoveTableText(UIDRef(db, table));
    // Of the five paragraph ends after More, one closes the story's own text and four belong to
    // the cells of the 2 by 2 table.
    EXPECT_EQ(model->GetText(0, model->TotalLength()), u"Some\x16 text\rMore\r\r\r\r\r");
    RemoveAllText(UIDRef(db, frame));
    EXPECT_EQ(model->GetText(0, model->GetPrimaryStoryThreadSpan()), u"\r");
}

}  // namespace
