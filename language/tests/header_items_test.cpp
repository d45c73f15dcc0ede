#include <gtest/gtest.h>

#include "header_fixture.h"

namespace {

using HeaderItemsTest = HeaderFixture;

TEST_F(HeaderItemsTest, OnlyFramesShowingAReferenceQualify) {
    UID story = kInvalidUID;
    const UID header = AddFrame(u"[ref] and more text", {0, 0, 300, 50}, &story);
    const UID plain = AddFrame(u"plain", {0, 100, 300, 150});
    UID typedStory = kInvalidUID;
    const UID typed = AddFrame(u"typed", {0, 200, 300, 250}, &typedStory);
    const UID picture = builder.AddGraphicFrame({0, 300, 100, 400}, true);
    Reference(story, 0, 5, 'C', kMarkRefFirst | kMarkRefOnPage);
    NoReference(typedStory, 0, 5);

    EXPECT_TRUE(XPageItem(Item(header)).ShowsMarkReference());
    EXPECT_FALSE(XPageItem(Item(plain)).ShowsMarkReference());
    EXPECT_FALSE(XPageItem(Item(typed)).ShowsMarkReference());
    EXPECT_FALSE(XPageItem(Item(picture)).ShowsMarkReference());

    // A document frame is written into itself; the others give the null item.
    EXPECT_EQ(XPageItem(Item(header), 0).GetUID(), header);
    for (UID other : {plain, typed, picture})
        EXPECT_EQ(XPageItem(Item(other), 0).GetUID(), kInvalidUID) << other;
}

TEST_F(HeaderItemsTest, AReferenceOutsideTheFramesTextDoesNotCount) {
    // Two frames of one thread: the reference stands in the second frame's text only.
    UID story = kInvalidUID;
    const UID first = AddFrame(u"aaaa\rbbbb", {0, 0, 300, 16}, &story);
    const UID second = builder.AddTextFrame(story, {0, 100, 300, 200});
    Reference(story, 5, 4, 'C', kMarkRefFirst);
    EXPECT_FALSE(XPageItem(Item(first)).ShowsMarkReference());
    EXPECT_TRUE(XPageItem(Item(second)).ShowsMarkReference());
}

TEST_F(HeaderItemsTest, AMasterFrameIsOverriddenOntoThePageOnce) {
    UID masterStory = kInvalidUID;
    const UID master = AddFrame(u"[ref]", {10, 10, 300, 40}, &masterStory, builder.GetMasterLayer(0));
    Reference(masterStory, 0, 5, 'C', kMarkRefFirst | kMarkRefOnPage);
    const UID layer = builder.GetLayer(0);
    const int32 before = LayerItemCount(layer);

    const XPageItem onPage(Item(master), 0);
    ASSERT_NE(onPage.GetUID(), kInvalidUID);
    EXPECT_NE(onPage.GetUID(), master);
    EXPECT_TRUE(onPage.IsOnDocumentSpread());
    EXPECT_EQ(LayerItemCount(layer), before + 1);
    InterfacePtr<IMasterOverrides> overrides(db, builder.GetPage(0), UseDefaultIID());
    EXPECT_GE(overrides->GetOverrideIndex(master), 0);

    // The page's walk now meets the override, not the master frame.
    std::unique_ptr<K2PageItemListIterator> items(document->CreatePageItemIterator(0, true));
    bool metOverride = false, metMaster = false;
    for (ZqPageItem* item = items->First(); item; item = items->Next()) {
        metOverride = metOverride || item->GetUID() == onPage.GetUID();
        metMaster = metMaster || item->GetUID() == master;
    }
    EXPECT_TRUE(metOverride);
    EXPECT_FALSE(metMaster);

    // Asked again, the page's override is found, and no frame is made.
    EXPECT_EQ(XPageItem(Item(master), 0).GetUID(), onPage.GetUID());
    EXPECT_EQ(XPageItem(onPage, 0).GetUID(), onPage.GetUID());
    EXPECT_EQ(LayerItemCount(layer), before + 1);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

    // A page that does not exist gives the null item.
    EXPECT_EQ(XPageItem(Item(master), 7).GetUID(), kInvalidUID);

    // Updates write into the override, never into the master frame.
    UID body = kInvalidUID;
    AddFrame(u"Intro", {0, 300, 300, 400}, &body);
    Mark(body, 0, 5, 'C');
    auto updated = Story(body);
    for (int32 pass = 0; pass < 2; ++pass)
        onPage.UpdateMarkReferences(updated.get(), {0, 5}, {0, 5});
    auto shown = ZqCounted<XStory>::Adopt(onPage.GetStory());
    EXPECT_EQ(std::u16string(Text(shown->GetTextModel()->GetStoryRef().GetUID())), u"Intro");
    EXPECT_EQ(Text(masterStory), u"[ref]");
    EXPECT_EQ(LayerItemCount(layer), before + 2);
}

TEST_F(HeaderItemsTest, UpdatedHeadersShowTheMarksOfTheirPageOrSpread) {
    // The body: "Alpha" (C) 0..5, "Beta" (C) 6..10, "Gamma" (C) 11..16, "Delta" (D) 17..22; the
    // page shows 6..16, the spread 0..22.
    UID body = kInvalidUID;
    AddFrame(u"Alpha Beta Gamma Delta", {0, 0, 300, 300}, &body);
    Mark(body, 0, 5, 'C');
    Mark(body, 6, 4, 'C');
    Mark(body, 11, 5, 'c');
    Mark(body, 17, 5, 'D');
    // The header: first and last C on the page, first C on the spread, X (none), D on the page.
    UID headerStory = kInvalidUID;
    const UID header = AddFrame(u"1|2|3|4|5", {0, 400, 300, 450}, &headerStory);
    Reference(headerStory, 0, 1, 'C', kMarkRefFirst | kMarkRefOnPage);
    Reference(headerStory, 2, 1, 'C', kMarkRefOnPage);
    Reference(headerStory, 4, 1, 'C', kMarkRefFirst);
    Reference(headerStory, 6, 1, 'X', kMarkRefFirst | kMarkRefOnPage);
    Reference(headerStory, 8, 1, 'D', kMarkRefFirst | kMarkRefOnPage);

    auto updated = Story(body);
    for (int32 pass = 0; pass < 2; ++pass) {
        XPageItem(Item(header)).UpdateMarkReferences(updated.get(), {6, 16}, {0, 22});
        EXPECT_EQ(Text(headerStory), u"Beta|Gamma|Alpha| | ") << pass;
    }
    // Each reference still covers its text.
    auto story = Story(headerStory);
    MarkRefData data;
    TextRange at{5, 5};
    ASSERT_TRUE(story->GetMarkRefAt(&data, &at, story->GetLength()));
    EXPECT_EQ(at, (TextRange{5, 10}));
    EXPECT_EQ(data.markChar, 'C');
}

TEST_F(HeaderItemsTest, AMarkFromBeforeTheRangeIsFollowedByTheName) {
    UID body = kInvalidUID;
    AddFrame(u"Alpha Beta", {0, 0, 300, 300}, &body);
    Mark(body, 0, 5, 'C');
    const uint8 continued = kMarkRefOnPage | kMarkRefContinued;
    struct Case {
        std::u16string_view name;
        std::u16string expected;
        double size;  // of the name's last character
    };
    const Case cases[] = {
        {u" (cont.)", u"x Alpha (cont.) y", 12},
        {u"<cs:8> cont.", u"x Alpha cont. y", 8},
        // Tagged text that cannot be read goes in as it is.
        {u" <cont", u"x Alpha <cont y", 12},
        {u"", u"x Alpha y", 12},
    };
    for (const Case& c : cases) {
        UID headerStory = kInvalidUID;
        const UID header = AddFrame(u"x ? y", {0, 400, 300, 450}, &headerStory);
        Reference(headerStory, 2, 1, 'C', continued, c.name);
        auto updated = Story(body);
        for (int32 pass = 0; pass < 2; ++pass) {
            XPageItem(Item(header)).UpdateMarkReferences(updated.get(), {6, 10}, {6, 10});
            EXPECT_EQ(Text(headerStory), c.expected) << std::string(c.name.begin(), c.name.end()) << pass;
        }
        // The reference covers the mark's text and the name.
        auto story = Story(headerStory);
        TextRange at{0, 0};
        ASSERT_TRUE(story->GetMarkRefAt(nullptr, &at, story->GetLength()));
        EXPECT_EQ(at, (TextRange{2, static_cast<int32>(c.expected.size()) - 2}));
        InterfacePtr<ITextScanner> scanner(db, headerStory, UseDefaultIID());
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
            scanner->QueryAttributeAt(static_cast<int32>(c.expected.size()) - 3, host::kTextAttrPointSizeBoss,
                                      PMIID{ITextAttrRealNumber::kDefaultIID}, nullptr)));
        EXPECT_EQ(size->Get(), c.size) << std::string(c.name.begin(), c.name.end());
    }
}

TEST_F(HeaderItemsTest, TypedTextAndRefusedReplacementsAreLeftAlone) {
    UID body = kInvalidUID;
    AddFrame(u"Alpha", {0, 0, 300, 300}, &body);
    Mark(body, 0, 5, 'C');
    UID headerStory = kInvalidUID;
    const UID header = AddFrame(u"typed 1 2", {0, 400, 300, 450}, &headerStory);
    NoReference(headerStory, 0, 5);
    Reference(headerStory, 6, 1, 'C', kMarkRefFirst | kMarkRefOnPage);
    Reference(headerStory, 8, 1, 'C', kMarkRefOnPage);
    auto updated = Story(body);

    // The first replacement is refused: that reference stays, the next one is updated, and
    // the host's error code is clear afterwards.
    host::testing::FailCommand(host::kReplaceTextCmdBoss, kFailure, 1);
    XPageItem(Item(header)).UpdateMarkReferences(updated.get(), {0, 5}, {0, 5});
    EXPECT_EQ(Text(headerStory), u"typed 1 Alpha");
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    XPageItem(Item(header)).UpdateMarkReferences(updated.get(), {0, 5}, {0, 5});
    EXPECT_EQ(Text(headerStory), u"typed Alpha Alpha");
}

// A document that claims the items it is told to.
UID gClaimed = kInvalidUID;
class Claims final : public CPMUnknown<IDocumentItemClaims> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 ClaimsItem(IDataBase*, UID item) const override { return item == gClaimed ? kTrue : kFalse; }
    bool16 ClaimsFrameList(const IFrameList*) const override { return kFalse; }
};

TEST_F(HeaderItemsTest, ItemsAreClaimedOnlyByADocumentThatSaysSo) {
    const UID frame = AddFrame(u"x", {0, 0, 100, 100});
    EXPECT_FALSE(XPageItem(Item(frame)).IsClaimedByDocument());

    constexpr ImplementationID kClaimsImpl{0x7F0301};
    const ImplementationInfo implementations[] = {{kClaimsImpl, &host::MakeImplementation<Claims>}};
    const AddIn addIns[] = {{host::kDocBoss, {{PMIID{IDocumentItemClaims::kDefaultIID}, kClaimsImpl}}}};
    ASSERT_TRUE(host::RegisterImplementations(implementations));
    ASSERT_TRUE(host::RegisterAddIns(addIns));
    gClaimed = frame;
    EXPECT_TRUE(XPageItem(Item(frame)).IsClaimedByDocument());
    gClaimed = kInvalidUID;
    EXPECT_FALSE(XPageItem(Item(frame)).IsClaimedByDocument());
}

}  // namespace
