/*
 * Feeds in-memory UTF-16 text to TagsInput and compares what NextChar yields with the expected
 * sequence. Open chains text, agent, stream and input, each reading from the one before, and
 * ReadAll drains the chain. ListMatcher supplies translations from a plain list. Many cases work
 * around position 4096, where a refill starts, since put-back, matching and restoring must all
 * hold across it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/testing/faults.h"
#include "xpresstags/tags_input.h"

namespace {

// Sequences as a list in table order.
class ListMatcher : public ITranslationMatcher {
public:
    std::vector<std::pair<std::u32string, std::u32string>> entries;

    bool MayStart(UTF32TextChar c) const override {
        for (const auto& entry : entries) {
            if (entry.first[0] == c)
                return true;
        }
        return false;
    }
    bool MayStartWith(UTF32TextChar first, UTF32TextChar second) const override {
        for (const auto& entry : entries) {
            // A one-character source accepts whatever follows it: with "ab" and "a" listed, 'a'
            // then 'c' still passes through "a".
            if (entry.first[0] == first && (entry.first.size() == 1 || entry.first[1] == second))
                return true;
        }
        return false;
    }
    int32 LongestSource(UTF32TextChar c) const override {
        std::size_t longest = 0;
        for (const auto& entry : entries) {
            if (entry.first[0] == c)
                longest = std::max(longest, entry.first.size());
        }
        return static_cast<int32>(longest);
    }
    bool Match(const UTF32TextChar* text, int32 count, int32* sourceLength, const UTF32TextChar** replacement,
               int32* replacementLength) const override {
        // The first entry that fits wins, so a longer source must precede its own prefix; with "a"
        // ahead of "ab", "ab" could never match. The replacement pointer refers to the entry's own
        // string, so the list must stay unchanged while it is in use.
        for (const auto& [source, target] : entries) {
            // The length is compared first, because building the string reads source.size()
            // characters from text.
            if (static_cast<int32>(source.size()) <= count && std::u32string(text, source.size()) == source) {
                *sourceLength = static_cast<int32>(source.size());
                *replacement = target.data();
                *replacementLength = static_cast<int32>(target.size());
                return true;
            }
        }
        return false;
    }
};

// Members are destroyed in reverse order, so the input goes before the stream it was given, and
// the text goes last.
struct TagsInputTest : ::testing::Test {
    std::u16string text;
    std::unique_ptr<ZqMemoryStreamAgent> source;
    std::unique_ptr<ZqTextStream> stream;
    std::unique_ptr<TagsInput> input = std::make_unique<TagsInput>();

    void Open(std::u16string content) {
        text = std::move(content);
        // The agent gets pointers into the text member, not into the parameter, which is gone once
        // Open returns.
        source = std::make_unique<ZqMemoryStreamAgent>(text.data(), text.data() + text.size(),
                                                       kZqEncodingUTF16Native);
        stream = std::make_unique<ZqTextStream>(source.get(), kZqEncodingUTF16Native, 0);
        input->SetSource(stream.get());
    }

    std::u32string ReadAll() {
        std::u32string read;
        for (int32 c; (c = input->NextChar()) >= 0;)
            read.push_back(static_cast<char32_t>(c));
        return read;
    }
};

TEST_F(TagsInputTest, UngetStepsBackWithinEachLayerAcrossRefills) {
    std::u16string content;
    for (int32 i = 0; i < 5000; ++i)
        content.push_back(static_cast<char16_t>('A' + i % 26));
    Open(content);
    EXPECT_EQ(input->NextChar(), 'A');
    input->UngetChar();
    input->UngetChar();  // never before the buffer's start
    EXPECT_EQ(input->NextChar(), 'A');
    // With the 'A' already read, these 4095 calls bring the total to 4096, so the next character
    // is index 4096, an 'O'.
    for (int32 i = 1; i < 4096; ++i)
        input->NextChar();
    // The first character of the second refill, put back and read again.
    EXPECT_EQ(input->NextChar(), 'A' + 4096 % 26);
    input->UngetChar();
    EXPECT_EQ(input->NextChar(), 'A' + 4096 % 26);
    // Indexes 0 to 4096 make 4097; the put-back character is counted once although it was read
    // twice.
    EXPECT_EQ(input->GetConsumedCount(), 4097);

    // A macro's expansion comes first; after it, the look-ahead goes on where it stood.
    TagsInput::MacroExpansion& expansion = input->GetMacroExpansion();
    expansion.text[0] = 'x';
    expansion.text[1] = 'y';
    expansion.length = 2;
    // Text and length are filled in before the replay starts.
    input->BeginMacroReplay();
    EXPECT_EQ(input->NextChar(), 'x');
    EXPECT_EQ(input->NextChar(), 'y');
    input->UngetChar();
    EXPECT_EQ(input->NextChar(), 'y');
    EXPECT_EQ(input->NextChar(), 'A' + 4097 % 26);
    // The expansion is used up by now, so this steps back in the look-ahead to index 4097 and not
    // to the 'y'.
    input->UngetChar();
    EXPECT_EQ(input->NextChar(), 'A' + 4097 % 26);
    EXPECT_EQ(ReadAll().size(), 5000u - 4098u);
    EXPECT_EQ(input->NextChar(), -1);
}

TEST_F(TagsInputTest, TranslationsMatchAtEveryStartAlsoAcrossRefills) {
    ListMatcher matcher;
    // For "abcaczzX", "ab" gives "<AB>", the lone "a" gives "1", "zz" vanishes and "X" gives "ab",
    // with each "c" passing through.
    matcher.entries = {{U"ab", U"<AB>"}, {U"a", U"1"}, {U"zz", U""}, {U"X", U"ab"}};
    input->SetTranslations(&matcher);
    Open(u"abcaczzX");
    // The replacement of a match is not matched again.
    EXPECT_EQ(ReadAll(), U"<AB>c1cab");

    // A source whose first character is the last of a refill.
    std::u16string content(4095, u'.');
    // The 'a' lands on index 4095 and the 'b' on 4096, so the match has to look past the refill
    // boundary.
    content += u"ab.";
    // The matcher is not set again: translations stay in force across Reset.
    input->Reset();
    Open(content);
    const std::u32string read = ReadAll();
    EXPECT_EQ(read.size(), 4095u + 5u);
    EXPECT_EQ(read.substr(4095), U"<AB>.");

    // Put back inside a replacement, and after it.
    input->Reset();
    Open(u"abq");
    EXPECT_EQ(input->NextChar(), '<');
    input->UngetChar();
    EXPECT_EQ(input->NextChar(), '<');
    EXPECT_EQ(ReadAll(), U"AB>q");
}

// Random tables over a small alphabet, some sources longer than what a refill leaves behind
// them: the input reads as translating at every position from left to right, in table order.
TEST_F(TagsInputTest, TranslationsReadAsMatchingAtEveryPosition) {
    // The fixed seed makes each run produce the same tables and texts; next(range) yields 0 to
    // range - 1.
    unsigned state = 99;
    const auto next = [&state](unsigned range) {
        state = state * 1103515245u + 12345u;
        return ((state >> 16) & 0x7FFF) % range;
    };
    for (int round = 0; round < 20; ++round) {
        ListMatcher matcher;
        for (int i = 0; i < 12; ++i) {
            std::u32string from;
            // Entry 0 is a run of 40 to 239 letters 'a', since next(1) is 0; the others have 1 to
            // 4 letters from "abcd".
            const unsigned length = i == 0 ? 40 + next(200) : 1 + next(4);
            for (unsigned k = 0; k < length; ++k)
                from.push_back(U"abcd"[next(i == 0 ? 1 : 4)]);
            matcher.entries.push_back({from, std::u32string(next(3), U"XYZ"[i % 3])});
        }
        // Longer sources come first, and equal lengths keep their order, so for duplicate sources
        // the matcher and the search below both take the earlier entry.
        std::stable_sort(matcher.entries.begin(), matcher.entries.end(),
                         [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        std::u16string content;
        // Each thousand opens with 300 characters that are 'a' except for a random 'e', giving the
        // long source a chance to match. No source contains 'e', so it always passes through.
        for (int k = 0; k < 9000; ++k)
            content.push_back(next(50) == 0 ? u'e' : k % 1000 < 300 ? u'a' : u"abcd"[next(4)]);
        std::u32string expected;
        for (std::size_t at = 0; at < content.size();) {
            const auto found =
                std::find_if(matcher.entries.begin(), matcher.entries.end(), [&](const auto& entry) {
                    // The bound is tested before std::equal, which would otherwise read past the
                    // end of content.
                    return at + entry.first.size() <= content.size() &&
                           std::equal(entry.first.begin(), entry.first.end(), content.begin() + at);
                });
            if (found == matcher.entries.end()) {
                expected.push_back(content[at++]);
            } else {
                expected += found->second;
                at += found->first.size();
            }
        }
        // The matcher lives for one round only, so a new input takes this round's pointer before
        // reading.
        input = std::make_unique<TagsInput>();
        input->SetTranslations(&matcher);
        Open(content);
        ASSERT_EQ(ReadAll(), expected) << round;
    }
}

// A mark anywhere, inside a replacement too, and any reading after it, across matches and
// refills: the restore reads on as the input did from the mark.
TEST_F(TagsInputTest, RestoreUnderTranslationsReadsOnFromTheMark) {
    ListMatcher matcher;
    matcher.entries = {{U"xyz", U"123456"}, {U"ab", U"<AB>"}, {U"q", U""}};
    std::u16string content;
    for (int32 k = 0; k < 9000; ++k)
        content += k % 7 == 0 ? u"ab" : k % 11 == 0 ? u"q" : k % 13 == 0 ? u"xyz" : u".";
    input->SetTranslations(&matcher);
    Open(content);
    const std::u32string expected = ReadAll();
    // Marks count translated characters, not source ones. The text opens with "ab", read as
    // "<AB>", so marks 1 to 3 fall inside a replacement.
    std::vector<int32> marks;
    for (int32 k = 0; k < 40; ++k)
        marks.push_back(k);
    for (int32 k = 4070; k < 4130; ++k)
        marks.push_back(k);
    for (int32 mark : marks) {
        for (int32 distance : {1, 3, 60, 4200}) {
            input = std::make_unique<TagsInput>();
            input->SetTranslations(&matcher);
            Open(content);
            for (int32 i = 0; i < mark; ++i)
                input->NextChar();
            ASSERT_TRUE(input->SaveInput());
            for (int32 i = 0; i < distance; ++i)
                input->NextChar();
            ASSERT_TRUE(input->RestoreInput());
            // Reading resumes at the mark itself, however far the input had gone beyond it.
            ASSERT_EQ(ReadAll(), expected.substr(static_cast<std::size_t>(mark)))
                << "mark " << mark << ", distance " << distance;
        }
    }
}

TEST_F(TagsInputTest, SaveAndRestoreReturnToTheSnapshot) {
    std::u16string content(6000, u'a');
    content[4100] = u'b';
    Open(content);
    for (int32 i = 0; i < 4000; ++i)
        input->NextChar();
    ASSERT_TRUE(input->SaveInput());
    for (int32 i = 0; i < 1500; ++i)
        input->NextChar();
    ASSERT_TRUE(input->RestoreInput());
    // A restore uses up the mark, so a second one has nothing to return to.
    EXPECT_FALSE(input->RestoreInput());
    const std::u32string rest = ReadAll();
    ASSERT_EQ(rest.size(), 2000u);
    // The mark was at 4000, so index 100 of the rest is the 'b' at 4100, beyond the refill crossed
    // after saving.
    EXPECT_EQ(rest[100], U'b');

    // Within the look-ahead a mark needs no memory at all.
    input->Reset();
    Open(content);
    input->NextChar();
    host::testing::FailAllocation(0);
    ASSERT_TRUE(input->SaveInput());
    for (int32 i = 0; i < 100; ++i)
        input->NextChar();
    EXPECT_TRUE(input->RestoreInput());
    // Cleared before ReadAll, whose growing string allocates too.
    host::testing::ClearAllocationFailure();
    EXPECT_EQ(ReadAll().size(), 5999u);

    // A refill after the mark that cannot keep the layers makes the restore fail.
    input->Reset();
    Open(content);
    input->NextChar();
    ASSERT_TRUE(input->SaveInput());
    // The save has already succeeded; the failure is armed for the refill that these 4200 reads
    // reach after the first character.
    host::testing::FailAllocation(0);
    for (int32 i = 0; i < 4200; ++i)
        input->NextChar();
    host::testing::ClearAllocationFailure();
    EXPECT_FALSE(input->RestoreInput());
    // The failed restore leaves no mark behind.
    EXPECT_FALSE(input->HasSavedInput());
}

}  // namespace
