/*
 * Exercises the manager that joins a paragraph part with a character part of text attributes, and
 * the style descriptions that load and inherit attributes. The tests fill a fake catalogue with
 * styles, defaults or quotes, act on the manager, then read styles and overrides back from the
 * part where they should have landed. Setters and lookups answer false for what they refuse, and a
 * refused attribute value also leaves a status that the joint manager reports.
 */
#include <gtest/gtest.h>

#include "attribute_lists.h"

#include "catalogue_fake.h"
#include "docmodel/style_info.h"
#include "host/object_model.h"
#include "host/testing/document_builder.h"

namespace {

struct TextMgrFixture : ::testing::Test {
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    // The catalogue is not passed to the manager. Declared before it, it is in place when the
    // manager is built and outlives it.
    FakeCatalogue catalogue;
    ZqTextAttributeMgr mgr{document.get()};
};

TEST_F(TextMgrFixture, FlatteningMovesTheStylesCharacterAttributesIntoCharacterOverrides) {
    catalogue.defaultParagraph = catalogue.AddStyle(ZqStyleKind::kParagraph, "Body");
    catalogue.defaultCharacter = catalogue.AddStyle(ZqStyleKind::kCharacter, "None");
    // Size 18 comes from the style and leading 20 from an override, so two sources are followed
    // through flattening: 18 has to move to the character overrides, 20 has to stay with the
    // paragraph.
    const UID heading =
        catalogue.AddStyle(ZqStyleKind::kParagraph, "Heading", ListOf({{host::kTextAttrPointSizeBoss, 18}}));
    mgr.Paragraph().SetStyle(heading);
    ASSERT_TRUE(mgr.Paragraph().SetRealAttribute(host::kTextAttrLeadBoss, 20));
    mgr.FlattenStyles();
    EXPECT_EQ(mgr.Paragraph().GetStyleUID(), catalogue.defaultParagraph);
    EXPECT_EQ(mgr.Character().GetStyleUID(), catalogue.defaultCharacter);
    double value = 0;
    ASSERT_TRUE(mgr.Character().GetRealAttribute(host::kTextAttrPointSizeBoss, &value));
    EXPECT_EQ(value, 18);
    EXPECT_FALSE(mgr.Paragraph().GetOverrides()->ContainsClass(host::kTextAttrPointSizeBoss));
    ASSERT_TRUE(mgr.Paragraph().GetRealAttribute(host::kTextAttrLeadBoss, &value));
    EXPECT_EQ(value, 20);
}

TEST_F(TextMgrFixture, NormalStylesGoTogether) {
    catalogue.defaultCharacter = catalogue.AddStyle(ZqStyleKind::kCharacter, "None");
    const UID normal = catalogue.AddStyle(ZqStyleKind::kParagraph, "Normal");
    const UID normalCharacter = catalogue.AddStyle(ZqStyleKind::kCharacter, "Normal");
    catalogue.AddStyle(ZqStyleKind::kParagraph, "Other");

    EXPECT_FALSE(mgr.Paragraph().SetStyle(kInvalidUID));
    // An override is set first, so the count of 0 after the reset shows clearing rather than an
    // empty start.
    ASSERT_TRUE(mgr.Character().SetRealAttribute(host::kTextAttrPointSizeBoss, 9));
    ASSERT_TRUE(mgr.ResetToParagraphStyle(PMString("Normal")));
    EXPECT_EQ(mgr.Paragraph().GetStyleUID(), normal);
    EXPECT_EQ(mgr.Character().GetStyleUID(), normalCharacter);
    EXPECT_EQ(mgr.Character().GetOverrides()->CountBossesWithData(), 0);
    // No character style is called Other here; the character part goes to the default, None.
    ASSERT_TRUE(mgr.ResetToParagraphStyle(PMString("Other")));
    EXPECT_EQ(mgr.Character().GetStyleUID(), catalogue.defaultCharacter);
    EXPECT_FALSE(mgr.ResetToParagraphStyle(PMString("Missing")));
    EXPECT_EQ(mgr.Paragraph().GetNormalStyle(), normal);
    EXPECT_EQ(mgr.Character().GetNormalStyle(), normalCharacter);
}

TEST_F(TextMgrFixture, AttributesAreRoutedToTheirPart) {
    InterfacePtr<IPMUnknown> alignment(
        CreateObject(host::kTextAttrAlignmentBoss, PMIID{IAttributeIdentity::kDefaultIID}));
    mgr.ApplyAttribute(alignment.get(), host::kTextAttrAlignmentBoss);
    mgr.ApplyAttribute(RealAttribute(host::kTextAttrPointSizeBoss, 8).get(), host::kTextAttrPointSizeBoss);
    EXPECT_TRUE(mgr.Paragraph().GetOverrides()->ContainsClass(host::kTextAttrAlignmentBoss));
    EXPECT_TRUE(mgr.Character().GetOverrides()->ContainsClass(host::kTextAttrPointSizeBoss));
    mgr.ClearAttribute(host::kTextAttrAlignmentBoss);
    EXPECT_EQ(mgr.Paragraph().GetOverrides()->CountBossesWithData(), 0);

    // The value is refused in the character part, and the status is then read from the joint
    // manager, so a caller need not ask both parts.
    ASSERT_FALSE(mgr.Character().SetRealAttribute(host::kTextAttrPointSizeBoss, 5000));
    EXPECT_EQ(mgr.GetStatus(), kAttributeSetOutOfRange);
}

TEST_F(TextMgrFixture, TypographicQuotesComeFromTheLanguageOrTheDefaults) {
    // The first argument picks double over single quotes, the second closing over opening.
    EXPECT_EQ(mgr.GetTypographicQuote(true, false), 0x201Cu);
    EXPECT_EQ(mgr.GetTypographicQuote(true, true), 0x201Du);
    EXPECT_EQ(mgr.GetTypographicQuote(false, false), 0x2018u);
    EXPECT_EQ(mgr.GetTypographicQuote(false, true), 0x2019u);
    catalogue.quotes[77] = 0x00BB;
    // With language 77 set, the closing double quote comes from the catalogue, while the closing
    // single one still falls back to U+2019.
    ASSERT_TRUE(mgr.Paragraph().SetLanguage(77));
    EXPECT_EQ(mgr.GetTypographicQuote(true, true), 0x00BBu);
    EXPECT_EQ(mgr.GetTypographicQuote(false, true), 0x2019u);
}

TEST_F(TextMgrFixture, StyleDescriptionsLoadAndInherit) {
    const UID base =
        catalogue.AddStyle(ZqStyleKind::kParagraph, "Base", ListOf({{host::kTextAttrLeadBoss, 30}}));
    const UID styled = catalogue.AddStyle(ZqStyleKind::kParagraph, "Styled",
                                          ListOf({{host::kTextAttrPointSizeBoss, 14}}), base);
    const UID bold =
        catalogue.AddStyle(ZqStyleKind::kCharacter, "Strong", ListOf({{host::kTextAttrTrackBoss, 1}}));
    ZqParagraphStyleInfo info(styled, document.get());
    EXPECT_EQ(info.GetName(), PMString("Styled"));
    EXPECT_EQ(info.GetBasedOn(), base);
    // Just the style's own size counts; the leading inherited from Base is not among the
    // overrides.
    EXPECT_EQ(info.GetOverrides()->CountBossesWithData(), 1);
    // A failed load clears the name rather than keeping Styled, and the base is set anew below
    // before the leading of 30 is read through it.
    EXPECT_FALSE(info.Load(4242));
    EXPECT_TRUE(info.GetName().IsEmpty());
    EXPECT_FALSE(info.SetBasedOn(PMString("Strong")));  // a character style
    ASSERT_TRUE(info.SetBasedOn(PMString("Base")));
    double leading = 0;
    ASSERT_TRUE(info.GetRealAttribute(host::kTextAttrLeadBoss, &leading));
    EXPECT_EQ(leading, 30);
    ASSERT_TRUE(info.SetCharacterStyleByName(PMString("Strong")));
    EXPECT_EQ(info.GetCharacterStyle(), bold);
    // Choosing the character style has brought its tracking attribute into the description's own
    // overrides.
    EXPECT_TRUE(info.GetOverrides()->ContainsClass(host::kTextAttrTrackBoss));
}

}  // namespace
