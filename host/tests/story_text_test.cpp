/*
 * Checks that a story's text stays the same whether it is read, searched, edited, saved or
 * duplicated, when it is longer than one storage block. The fixture builds a text full of awkward
 * boundaries, keeps it as a plain string and puts it in a document. The tests then do the same
 * work on the model and on the string and compare the two, so the standard string serves as the
 * reference. The last test also follows style runs and a pending point size into the saved bytes
 * and into a duplicate.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/attributes.h"
#include "host/chunked_text.h"
#include "host/document_file.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/testing/document_builder.h"
#include "host/testing/story_description.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/text_reading.h"

namespace {

constexpr int32 kBlock = host::ChunkedText::kBlockUnits;

// A story over several of the model's blocks: paragraphs of varied length, surrogate pairs where
// blocks and 256-unit pieces would end, an object character.
struct LongStory : ::testing::Test {
    // Paragraph n has n % 97 letters and a CR, so paragraph 0 is a lone CR at index 0, paragraph 1
    // is "b" and its CR, and so on until the text passes three blocks by at least 500 units.
    static std::u16string MakeText() {
        std::u16string text;
        for (int32 n = 0; static_cast<int32>(text.size()) < 3 * kBlock + 500; ++n)
            text += std::u16string(static_cast<std::size_t>(n % 97), static_cast<char16_t>(u'a' + n % 26)) +
                    u'\r';
        // Each pair overwrites two units, so the length stays as built. The pair at 255 takes
        // units 255 and 256, and the one at kBlock - 1 has its halves on either side of the block
        // boundary.
        for (int32 at : {255, kBlock - 1, 2 * kBlock - 1, 2 * kBlock + 255}) {
            text[static_cast<std::size_t>(at)] = 0xD83D;
            text[static_cast<std::size_t>(at) + 1] = 0xDE00;
        }
        text[3000] = kTextChar_ObjectReplacementCharacter;
        return text + u"\r";
    }
    // The story is added without the closing CR because the model supplies its own; the first
    // check of ReadersSeeTheTextAcrossBlocks relies on this.
    LongStory() : text(MakeText()) {
        story = doc.AddStory(text.substr(0, text.size() - 1));
        model = InterfacePtr<ITextModel>(doc.GetDataBase(), story, UseDefaultIID());
    }
    std::u16string Text(const ITextModel* m) const { return m->GetText(0, m->TotalLength()); }
    // The point size a character takes: its run's, else the default 12.
    static double PointSizeAt(const ITextModel* m, int32 index) {
        InterfacePtr<ITextScanner> scanner(m, UseDefaultIID());
        int32 length = 0;
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(scanner->QueryAttributeAt(
            index, host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID}, &length)));
        // -1 is no size a test applies, so a missing attribute cannot pass for a real one.
        return size ? size->Get() : -1;
    }
    // The range is start to end, end excluded. With start equal to end the size covers no
    // character and waits at that insertion point for text to come.
    bool ApplyPointSize(int32 start, int32 end, double value) {
        InterfacePtr<ITextAttrRealNumber> size =
            CreateObject2<ITextAttrRealNumber>(host::kTextAttrPointSizeBoss);
        size->Set(value);
        return doc.ApplyCharacterAttribute(story, start, end, size.get());
    }

    // Declared first and so destroyed last: the model pointer below is released while the document
    // still exists.
    host::testing::DocumentBuilder doc;
    std::u16string text;  // the story's, its closing CR included
    UID story = kInvalidUID;
    InterfacePtr<ITextModel> model{nullptr};
};

TEST_F(LongStory, ReadersSeeTheTextAcrossBlocks) {
    ASSERT_EQ(Text(model.get()), text);
    EXPECT_EQ(model->GetText(kBlock - 10, 20), text.substr(kBlock - 10, 20));

    // The text strand's pieces follow each other, hold at most 257 units and keep pairs whole.
    InterfacePtr<ITextStrand> strand(static_cast<ITextStrand*>(
        model->QueryStrand(host::kTextStrandBoss, PMIID{ITextStrand::kDefaultIID})));
    std::u16string pieces;
    // Each step begins where the last piece ended and must get a piece starting exactly there. The
    // length has to be positive or the loop would not advance.
    for (int32 at = 0; at < model->TotalLength();) {
        int32 chars = -1;
        const TextChunk piece = strand->FindChunk(at, &chars);
        ASSERT_EQ(piece.start, at);
        ASSERT_EQ(chars, 0);
        ASSERT_GT(piece.length, 0);
        // One unit beyond 256 leaves room for the second half of a pair, such as the one at 255
        // and 256.
        ASSERT_LE(piece.length, 257);
        pieces.append(piece.units, static_cast<std::size_t>(piece.length));
        const char16_t last = piece.units[piece.length - 1];
        EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "piece at " << at;
        at += piece.length;
    }
    EXPECT_EQ(pieces, text);

    // Searches across blocks, forwards and backwards, answer as the whole text's would.
    const host::TextUnits units(model.get());
    for (int32 from : {0, 5, kBlock - 3, kBlock, 2 * kBlock + 7, static_cast<int32>(text.size()) - 1}) {
        // The text ends in a CR, so a match exists from every start tried here and the result is
        // not npos.
        const auto found = text.find(u'\r', static_cast<std::size_t>(from));
        EXPECT_EQ(units.Find(u'\r', from), static_cast<int32>(found)) << from;
        // FindLast leaves out `from` itself while rfind includes its position, hence from - 1.
        // Zero needs its own case below: the text has a CR at index 0, which rfind would report
        // although nothing precedes it.
        const auto before = text.rfind(u'\r', static_cast<std::size_t>(std::max(from - 1, 0)));
        EXPECT_EQ(units.FindLast(u'\r', from),
                  from == 0 || before == text.npos ? -1 : static_cast<int32>(before))
            << from;
        EXPECT_EQ(units[from], text[static_cast<std::size_t>(from)]);
    }
    // The end of the range is excluded: a search up to 3000 misses the object character at 3000.
    EXPECT_EQ(units.Find(kTextChar_ObjectReplacementCharacter, 0, 3000), -1);
    EXPECT_EQ(units.Find(kTextChar_ObjectReplacementCharacter, 0), 3000);

    // The scanner finds the paragraph that straddles the first block's end.
    InterfacePtr<ITextScanner> scanner(model.get(), UseDefaultIID());
    int32 length = 0;
    const int32 start = scanner->FindParagraph(kBlock, &length);
    EXPECT_EQ(start, static_cast<int32>(text.rfind(u'\r', kBlock - 1)) + 1);
    // The paragraph length counts its closing CR, so the last unit of the paragraph is that CR.
    EXPECT_EQ(start + length - 1, static_cast<int32>(text.find(u'\r', kBlock)));
}

TEST_F(LongStory, EditsAcrossBlocksKeepTheTextWhole) {
    // The second argument is a count, as for std::u16string::erase. The cut runs from kBlock - 100
    // to 3 * kBlock - 100, taking in the whole second block and parts of its neighbours.
    ASSERT_TRUE(model->Delete(kBlock - 100, 2 * kBlock));
    text.erase(kBlock - 100, 2 * kBlock);
    // The inserted pair lands on units kBlock - 1 and kBlock. The next insertion alone is two
    // blocks long and goes in near the start, moving nearly all the text.
    ASSERT_TRUE(model->Insert(kBlock - 1, u"\U0001F600 inserted"));
    text.insert(kBlock - 1, u"\U0001F600 inserted");
    ASSERT_TRUE(model->Insert(5, std::u16string(2 * kBlock, u'z')));
    text.insert(5, std::u16string(2 * kBlock, u'z'));
    EXPECT_EQ(Text(model.get()), text);
}

TEST_F(LongStory, SavedAndCopiedStoriesKeepTheirText) {
    IDataBase* db = doc.GetDataBase();
    const UID frame = doc.AddTextFrame(story, {0, 0, 200, 300});
    // Runs over a block's end, and a size waiting at an insertion point, which is not saved.
    InterfacePtr<IAttributeStrand> paragraphs(static_cast<IAttributeStrand*>(
        model->QueryStrand(host::kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    paragraphs->ApplyStyle(kBlock - 50, 100, host::NewStyle(db, host::StyleKind::kParagraph, u"Heading"));
    ASSERT_TRUE(ApplyPointSize(kBlock - 5, kBlock + 5, 20));
    ASSERT_TRUE(ApplyPointSize(10, 10, 30));
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);

    // Stored as the unit count, then every unit as 16-bit little-endian, as one string was.
    std::vector<uint8> stored;
    // Low byte first: the unit 0xD83D is stored as 3D D8. The search below accepts the sequence at
    // any place in the file, so the test does not depend on what surrounds it.
    for (uint32 count = static_cast<uint32>(text.size()), i = 0; i < 4; ++i)
        stored.push_back(static_cast<uint8>(count >> (8 * i)));
    for (char16_t unit : text) {
        stored.push_back(static_cast<uint8>(unit & 0xFF));
        stored.push_back(static_cast<uint8>(unit >> 8));
    }
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end()), bytes.end());

    ErrorCode error = -1;
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(Text(InterfacePtr<ITextModel>(read.get(), story, UseDefaultIID()).get()), text);

    // A duplicated frame's story holds the same text, runs and objects, and changes on its own.
    const UID copy = host::DuplicateDetachedNode(db, frame);
    InterfacePtr<ITextFrameColumn> column(db, doc.GetFirstColumn(copy), UseDefaultIID());
    const UID copiedStory = column->GetTextModelRef().GetUID();
    // Were both the same story, the comparison below would hold trivially and the later edits
    // would change the original.
    ASSERT_NE(copiedStory, story);
    EXPECT_EQ(host::testing::DescribeStory(db, copiedStory), host::testing::DescribeStory(db, story));
    // Makes sure the descriptions include the style, so that their equality says something about
    // runs.
    EXPECT_NE(host::testing::DescribeStory(db, story).find("Heading"), std::string::npos);
    const std::string original = host::testing::DescribeStory(db, story);
    InterfacePtr<ITextModel> copied(db, copiedStory, UseDefaultIID());
    EXPECT_EQ(PointSizeAt(copied.get(), kBlock), 20);
    ASSERT_TRUE(copied->Insert(10, u"copy"));
    // The size 30 waiting at 10 was not copied, so the new text takes the default. The last check
    // shows it still waiting in the original.
    EXPECT_EQ(PointSizeAt(copied.get(), 10), 12);
    ASSERT_TRUE(copied->Delete(0, kBlock));
    EXPECT_EQ(Text(model.get()), text);
    EXPECT_EQ(host::testing::DescribeStory(db, story), original);
    // The copy had gained 4 units at 10, so deleting kBlock units from the start removed those 4
    // and kBlock - 4 of the original text.
    EXPECT_EQ(Text(copied.get()), text.substr(kBlock - 4));
    ASSERT_TRUE(model->Insert(10, u"original"));
    EXPECT_EQ(PointSizeAt(model.get(), 10), 30);
}

}  // namespace
