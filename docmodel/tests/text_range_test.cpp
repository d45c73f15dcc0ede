/*
 * Checks how a text range follows insertions, deletions and replacements around it, how it packs
 * into 64 bits, and how a story and its document share their lifetime. In the table tests a copy
 * of the range is changed in place and compared; deletion and replacement also answer a flag about
 * what became of it.
 */
#include <gtest/gtest.h>

#include "docmodel/base_story.h"
#include "docmodel/text_range.h"

namespace {

TEST(ShiftRange, ForInsertion) {
    struct Case {
        TextRange range;
        int32 index, count;
        TextRange expected;
    };
    // Text put in at the start pushes the range along, so 2..6 with 1 unit at 2 becomes 3..7; put
    // in at the end, it stays outside. An empty range at the index moves too.
    const Case cases[] = {
        {{5, 5}, 5, 3, {8, 8}}, {{2, 6}, 4, 3, {2, 9}}, {{2, 6}, 6, 3, {2, 6}},
        {{2, 6}, 2, 1, {3, 7}}, {{2, 6}, 0, 2, {4, 8}}, {{2, 6}, 7, 2, {2, 6}},
    };
    for (const Case& c : cases) {
        TextRange range = c.range;
        ShiftRangeForInsertion(range, c.index, c.count);
        EXPECT_EQ(range, c.expected) << c.range.start << ".." << c.range.end << " at " << c.index;
    }
}

TEST(ShiftRange, ForDeletion) {
    struct Case {
        TextRange range;
        int32 from, to;
        TextRange expected;
        bool moved;
    };
    // The cut takes 2..6, 4 units. The flag is true where the start lies strictly inside and falls
    // back to 2: 4..10 gives 2..6 and true, while 6..9 just shifts to 2..5.
    const Case cases[] = {
        {{4, 10}, 2, 6, {2, 6}, true}, {{1, 10}, 2, 6, {1, 6}, false}, {{7, 9}, 2, 6, {3, 5}, false},
        {{6, 9}, 2, 6, {2, 5}, false}, {{0, 2}, 2, 6, {0, 2}, false},  {{3, 5}, 2, 6, {2, 2}, true},
        {{2, 4}, 2, 6, {2, 2}, false}, {{1, 4}, 2, 6, {1, 2}, false},
    };
    for (const Case& c : cases) {
        TextRange range = c.range;
        EXPECT_EQ(ShiftRangeForDeletion(range, c.from, c.to), c.moved)
            << c.range.start << ".." << c.range.end;
        EXPECT_EQ(range, c.expected) << c.range.start << ".." << c.range.end;
    }
}

TEST(ShiftRange, ForReplacement) {
    struct Case {
        TextRange range;
        TextRange replaced;
        int32 length;
        TextRange expected;
        bool collapsed;
    };
    // A range that overlaps the replaced text collapses to the end of the new text: 3..8 against
    // 5..6 with 4 new units gives 5 + 4 = 9.
    const Case cases[] = {
        {{3, 8}, {5, 6}, 4, {9, 9}, true},  {{10, 12}, {5, 6}, 4, {13, 15}, false},
        {{1, 5}, {5, 6}, 4, {1, 5}, false}, {{6, 7}, {5, 6}, 0, {5, 6}, false},
        {{5, 5}, {5, 6}, 2, {5, 5}, false}, {{6, 6}, {5, 8}, 2, {7, 7}, true},
    };
    for (const Case& c : cases) {
        TextRange range = c.range;
        EXPECT_EQ(ShiftRangeForReplacement(range, c.replaced, c.length), c.collapsed) << c.range.start;
        EXPECT_EQ(range, c.expected) << c.range.start << ".." << c.range.end;
    }
}

TEST(TextRange, PacksStartLowAndEndHigh) {
    const TextRange range{7, -1};
    // The end of -1 fills the high half with ones and must leave the 7 below untouched.
    EXPECT_EQ(static_cast<uint64>(range.Pack()), 0xFFFFFFFF00000007ull);
    EXPECT_EQ(TextRange::Unpack(range.Pack()), range);
}

int32 gStoriesDeleted = 0;

class CountedStory : public ZqBaseStory {
public:
    using ZqBaseStory::ZqBaseStory;
    ~CountedStory() override { ++gStoriesDeleted; }
};

TEST(ZqBaseStory, HoldsItsDocumentAndIsDeletedOnceByItsLastHolder) {
    gStoriesDeleted = 0;
    auto* document = new ZqDocument(nullptr);
    auto* story = new CountedStory(document);
    // One reference is the test's own, the other the story's.
    EXPECT_EQ(document->GetRefCount(), 2);
    ZqRetain(story);
    ZqRelease(story);
    EXPECT_EQ(gStoriesDeleted, 0);
    ZqRelease(document);  // the story keeps it
    EXPECT_EQ(document->GetRefCount(), 1);
    ZqRelease(story);
    EXPECT_EQ(gStoriesDeleted, 1);

    auto* alone = new CountedStory(nullptr);
    EXPECT_EQ(alone->GetDocument(), nullptr);
    ZqRelease(alone);
    EXPECT_EQ(gStoriesDeleted, 2);
}

}  // namespace
