// The default catalogue lookup: the attribute managers find the document's own styles.

#include <gtest/gtest.h>

#include "catalogue_fake.h"
#include "docmodel/attribute_set.h"
#include "docmodel/style_info.h"
#include "docmodel/text_attribute_mgr.h"
#include "host/attribute_tags.h"
#include "host/object_model.h"
#include "host/styles.h"
#include "host/testing/document_builder.h"

namespace {

PMString Text(std::u16string_view text) { return PMString(text.data(), static_cast<int32>(text.size())); }

// The members are initialised in the order they are declared and each uses earlier ones: the
// builder supplies the database, the document wraps it, and the manager and both style UIDs come
// from the document. Reordering them would read members before they are set.
struct DocumentCatalogueFixture : ::testing::Test {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(db));
    ZqTextAttributeMgr mgr{document.get()};
    UID normal = document->FindParagraphStyle(u"Normal", 6);
    UID noCharacterStyle = document->GetDefaultCharacterStyle();
};

TEST_F(DocumentCatalogueFixture, ManagersFindTheDocumentsStylesByNameAndPath) {
    const UID group = host::NewStyleGroup(db, host::StyleKind::kParagraph, u"Heads");
    const UID head = host::NewStyle(db, host::StyleKind::kParagraph, u"Head", group, normal);
    // A second Head, outside the group. The bare name must find this one and the path the one in
    // the group, so a search by last name alone would fail one of the two cases.
    const UID rootHead = host::NewStyle(db, host::StyleKind::kParagraph, u"Head");
    ASSERT_NE(normal, kInvalidUID);
    EXPECT_EQ(mgr.Paragraph().GetDefaultStyle(), normal);
    EXPECT_EQ(mgr.Character().GetDefaultStyle(), noCharacterStyle);

    struct Case {
        const char16_t* name;
        UID expected;
    };
    const std::u16string path = std::u16string(u"Heads") + char16_t(kStylePathSeparator) + u"Head";
    for (const Case& c : {Case{u"Normal", normal}, Case{u"Head", rootHead}, Case{path.c_str(), head},
                          Case{u"Missing", kInvalidUID}}) {
        SCOPED_TRACE(std::string(Text(c.name).GetUTF8String()));
        // Kept so that a failed lookup can be shown to leave the selected style as it was, instead
        // of resetting it.
        const UID before = mgr.Paragraph().GetStyleUID();
        EXPECT_EQ(mgr.Paragraph().SetStyleByName(Text(c.name)), c.expected != kInvalidUID);
        EXPECT_EQ(mgr.Paragraph().GetStyleUID(), c.expected != kInvalidUID ? c.expected : before);
    }
    EXPECT_TRUE(mgr.Paragraph().IsStyleNameUnambiguous(Text(u"Normal")));
    // Normal exists as a paragraph style only at this point. Finding it here would mean that the
    // two kinds are not kept apart.
    EXPECT_FALSE(mgr.Character().SetStyleByName(Text(u"Normal")));
}

TEST_F(DocumentCatalogueFixture, NormalParagraphStyleSelectsTheNormalCharacterStyleOnceThereIsOne) {
    ASSERT_TRUE(mgr.ResetToParagraphStyle(Text(u"Normal")));
    EXPECT_EQ(mgr.Paragraph().GetStyleUID(), normal);
    // There is no character style called Normal yet, so the reset falls back to the default
    // character style. The same call is repeated after one has been created, which also shows that
    // the first answer was not kept.
    EXPECT_EQ(mgr.Character().GetStyleUID(), noCharacterStyle);
    const UID normalCharacter = host::NewStyle(db, host::StyleKind::kCharacter, u"Normal");
    ASSERT_TRUE(mgr.ResetToParagraphStyle(Text(u"Normal")));
    EXPECT_EQ(mgr.Character().GetStyleUID(), normalCharacter);
}

TEST_F(DocumentCatalogueFixture, DescriptionsLoadDocumentStylesOnly) {
    const UID based = host::NewStyle(db, host::StyleKind::kParagraph, u"Body", kInvalidUID, normal);
    // The constructor loads the description itself, so the getters can be checked without a call
    // to Load.
    ZqParagraphStyleInfo info(based, document.get());
    EXPECT_EQ(info.GetName(), Text(u"Body"));
    EXPECT_EQ(info.GetBasedOn(), normal);
    EXPECT_EQ(info.GetStyleUID(), based);
    const UID group = host::NewStyleGroup(db, host::StyleKind::kParagraph, u"Group");
    // The group is a real object in the same database but not a style. The failed load must also
    // clear the name Body left by the earlier one, so that no stale description remains.
    EXPECT_FALSE(info.Load(group));
    EXPECT_TRUE(info.GetName().IsEmpty());
}

TEST_F(DocumentCatalogueFixture, StylesResolveTheirOwnAttributesOverTheirBases) {
    auto attribute = [](ClassID cls, double value) {
        InterfacePtr<ITextAttrRealNumber> made(
            static_cast<ITextAttrRealNumber*>(CreateObject(cls, PMIID{ITextAttrRealNumber::kDefaultIID})));
        made->Set(value);
        return made;
    };
    // Replaces the style's own attribute list with the given values; whatever it inherits from its
    // base is not part of that list.
    auto give = [this](UID style, std::initializer_list<InterfacePtr<ITextAttrRealNumber>> values) {
        AttributeBossList own;
        for (const auto& value : values)
            own.ApplyAttribute(value.get());
        InterfacePtr<ITextAttributeList>(db, style, UseDefaultIID())->SetAttributeList(own);
    };
    // Here and in query, -1 stands for an attribute that was not found, which works because the
    // values used in this test are all positive.
    auto size = [](const AttributeBossList& list, ClassID cls) {
        InterfacePtr<ITextAttrRealNumber> value(static_cast<ITextAttrRealNumber*>(
            list.QueryByClassID(cls, PMIID{ITextAttrRealNumber::kDefaultIID})));
        return value ? value->Get() : -1.0;
    };
    // One attribute looked up along the chain: the same answer as the resolved list's.
    auto query = [this](UID style, ClassID cls) {
        InterfacePtr<ITextAttrRealNumber> value(
            static_cast<ITextAttrRealNumber*>(ZqGetCatalogueLookup().QueryResolvedAttribute(
                db, style, cls, PMIID{ITextAttrRealNumber::kDefaultIID})));
        return value ? value->Get() : -1.0;
    };
    const UID base = host::NewStyle(db, host::StyleKind::kParagraph, u"Base");
    const UID body = host::NewStyle(db, host::StyleKind::kParagraph, u"Body", kInvalidUID, base);
    // Base holds size 10 and leading 14, and Body only size 12. Body must therefore resolve to its
    // own 12 and the inherited 14, while Base keeps its 10.
    give(base, {attribute(host::kTextAttrPointSizeBoss, 10), attribute(host::kTextAttrLeadBoss, 14)});
    give(body, {attribute(host::kTextAttrPointSizeBoss, 12)});

    AttributeBossList resolved;
    ZqGetCatalogueLookup().AddResolvedAttributes(db, body, &resolved);
    EXPECT_EQ(size(resolved, host::kTextAttrPointSizeBoss), 12);
    EXPECT_EQ(size(resolved, host::kTextAttrLeadBoss), 14);
    EXPECT_EQ(query(body, host::kTextAttrPointSizeBoss), 12);
    EXPECT_EQ(query(body, host::kTextAttrLeadBoss), 14);
    // No style in the chain holds tracking, so the lookup has to reach the end and report nothing.
    EXPECT_EQ(query(body, host::kTextAttrTrackBoss), -1);
    EXPECT_EQ(query(base, host::kTextAttrPointSizeBoss), 10);
    // An owned set takes the same resolved attributes into its overrides; without a document
    // it takes none.
    K2AttributeSet set;
    // Without a database the style cannot be looked up. The call must leave the set empty, so that
    // the next one starts from nothing.
    set.AddStyleAttributes(body, nullptr);
    EXPECT_EQ(set.GetAttributes()->CountBossesWithData(), 0);
    set.AddStyleAttributes(body, db);
    EXPECT_EQ(size(*set.GetAttributes(), host::kTextAttrPointSizeBoss), 12);
    EXPECT_EQ(size(*set.GetAttributes(), host::kTextAttrLeadBoss), 14);
    ZqStyleRecord record;
    ASSERT_TRUE(ZqGetCatalogueLookup().DescribeStyle(db, body, &record));
    // A description carries only what the style itself holds. The count is 1 because the leading
    // of 14 belongs to Base.
    EXPECT_EQ(record.ownAttributes.CountBossesWithData(), 1);
    EXPECT_EQ(size(record.ownAttributes, host::kTextAttrPointSizeBoss), 12);

    // Styles based on each other in a ring: each is taken once.
    InterfacePtr<IStyleTreeNode>(db, base, UseDefaultIID())->SetBasedOnUID(body);
    AttributeBossList ring;
    // Base is now based on Body as well. The style the walk starts from still has the last word:
    // from Body the size is 12, from Base it is 10, and the leading of 14 is found from Body one
    // step up.
    ZqGetCatalogueLookup().AddResolvedAttributes(db, body, &ring);
    EXPECT_EQ(size(ring, host::kTextAttrPointSizeBoss), 12);
    EXPECT_EQ(size(ring, host::kTextAttrLeadBoss), 14);
    EXPECT_EQ(query(body, host::kTextAttrLeadBoss), 14);
    EXPECT_EQ(query(base, host::kTextAttrPointSizeBoss), 10);
    // A class that is nowhere in the ring is the hard case, since no hit ends the search early; it
    // has to stop by noticing the repeat.
    EXPECT_EQ(query(body, host::kTextAttrTrackBoss), -1);

    // A long chain that comes back to its start: the base's value is found, a class that no
    // style holds is not, and neither walk goes on for ever.
    UID previous = base;
    UID last = kInvalidUID;
    // Each pass bases a new style on the one before. The links share a name, which does no harm
    // because they are addressed by UID, and they hold no attributes of their own.
    for (int i = 0; i < 40; ++i)
        previous = last = host::NewStyle(db, host::StyleKind::kParagraph, u"Link", kInvalidUID, previous);
    // This replaces Base's link to Body and closes a ring of 41 styles: 40 links and Base. From
    // the last link the leading of 14 lies 40 steps away, so a walk that gave up after a few steps
    // would miss it.
    InterfacePtr<IStyleTreeNode>(db, base, UseDefaultIID())->SetBasedOnUID(last);
    EXPECT_EQ(query(last, host::kTextAttrLeadBoss), 14);
    EXPECT_EQ(query(last, host::kTextAttrTrackBoss), -1);
}

TEST_F(DocumentCatalogueFixture, AnInstalledLookupReplacesTheDocumentsUntilItGoes) {
    {
        FakeCatalogue fake;
        // The fake has no default style set, so an invalid UID here proves that the manager asks
        // the installed lookup and does not keep the document's answer. Leaving the inner scope
        // destroys the fake, and the same manager finds the document's style again.
        EXPECT_EQ(mgr.Paragraph().GetDefaultStyle(), kInvalidUID);
    }
    EXPECT_EQ(mgr.Paragraph().GetDefaultStyle(), normal);
}

}  // namespace
