/*
 * Checks the pieces that tagged text passes through on its way into a story: the mapping of
 * attribute statuses to scan statuses, the choice between opening and closing quotes, and the
 * filter for control characters. The later tests run a whole scan from an in-memory UTF-8 source
 * through a text stream into an agent bound to a story. They compare an agent that applies
 * character tags with one that takes just the text.
 */
#include <gtest/gtest.h>

#include "docmodel/host_tag_scanner.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/attributes.h"
#include "host/plug_in.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"

namespace {

TEST(TaggedTextScannerTest, AttributeStatusesMapToScanStatuses) {
    // The position in the list is the status going in, the value there the one that must come out.
    // Statuses 1, 3, 11 and 12 share 28.
    const TagScanStatus expected[] = {0, 28, 10, 28, 3, 4, 47, 48, 5, 49, 6, 28, 28};
    for (int32 status = 0; status < static_cast<int32>(std::size(expected)); ++status) {
        EXPECT_EQ(CTaggedTextScanner::MapAttributeStatus(static_cast<AttributeSetStatus>(status)),
                  expected[status])
            << status;
    }
}

TEST(TaggedTextScannerTest, OpeningQuoteContexts) {
    struct Case {
        UTF32TextChar previous;
        UTF32TextChar quote;
        bool opening;
    };
    // A quote opens at the start of the text (previous character 0), after a space or an opening
    // bracket, and after an opening quote of the other kind. After U+2018 a double quote therefore
    // opens, but a single one doesn't.
    const Case cases[] = {
        {0, '"', true},        {' ', '"', true},  {0x00A0, '\'', true}, {0x201C, '\'', true},
        {'(', '"', true},      {'[', '\'', true}, {'{', '"', true},     {0x2018, '"', true},
        {0x2018, '\'', false}, {'a', '"', false}, {'.', '\'', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpeningQuoteContext(c.previous, c.quote), c.opening)
            << static_cast<uint32>(c.previous) << " " << static_cast<uint32>(c.quote);
}

TEST(TaggedTextScannerTest, ControlCharacterFilter) {
    for (UTF32TextChar c = 0; c < 33; ++c) {
        // Characters that pass come back unchanged; the others are answered with -2, which can't
        // be mistaken for a character.
        const bool passes = c == 3 || c == 7 || c == 8 || c == 9 || c == 10 || c == 13 || c == 24 || c == 32;
        EXPECT_EQ(FilterControlCharacter(c), passes ? static_cast<int32>(c) : -2) << static_cast<uint32>(c);
    }
}

struct StockAgentTest : ::testing::Test {
    // The plug-in is loaded before a test makes its scanner.
    StockAgentTest() { GetPlugIn()->Load(nullptr); }
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));

    void ScanInto(ITagScannerAgent* agent, const std::string& text) {
        HostTagScanner scanner(document.get());
        ZqMemoryStreamAgent source(text.data(), text.data() + text.size(), kZqEncodingUTF8);
        ZqTextStream stream(&source, kZqEncodingUTF8, ZqStream::kFoldLineEnds);
        EXPECT_EQ(scanner.Scan(&stream, agent), kTagScanOK);
    }
};

TEST_F(StockAgentTest, CharacterTagsChangeTheStorysPendingAttributes) {
    const UID storyUID = builder.AddStory(u"");
    TextRange start{0, 0};
    ZqCounted<ZqStory> story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID, &start));
    {
        ZqCAttrsTSAgent agent(story.get());
        ScanInto(&agent, "ab<cs:8>");
    }
    InterfacePtr<ITextModel> model(builder.GetDataBase(), storyUID, UseDefaultIID());
    EXPECT_EQ(model->GetText(0, 2), u"ab");
    double size = 0;
    // No text follows the tag, so the size can't be found on a character; it has to be read from
    // the story's pending attributes.
    ASSERT_TRUE(story->Character().GetRealAttribute(host::kTextAttrPointSizeBoss, &size));
    EXPECT_EQ(size, 8);
}

TEST_F(StockAgentTest, TheTextOnlyAgentInsertsTextAndLeavesTheStorysAttributes) {
    const UID storyUID = builder.AddStory(u"");
    TextRange start{0, 0};
    ZqCounted<ZqStory> story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID, &start));
    {
        ZqStoryTSAgent agent(story.get());
        ScanInto(&agent, "x<cs:8>y");
    }
    InterfacePtr<ITextModel> model(builder.GetDataBase(), storyUID, UseDefaultIID());
    // The tag is still consumed and doesn't end up in the text as characters, but it leaves no
    // size override on the story.
    EXPECT_EQ(model->GetText(0, 2), u"xy");
    EXPECT_FALSE(story->Character().GetOverrides()->ContainsClass(host::kTextAttrPointSizeBoss));
}

}  // namespace
