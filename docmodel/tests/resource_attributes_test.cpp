// Attributes whose values are document resources: colours, stroke types, languages, fonts.

#include <gtest/gtest.h>

#include "docmodel/attribute_set_mgr.h"
#include "docmodel/fonts.h"
#include "docmodel/resource_bindings.h"
#include "host/object_model.h"
#include "host/testing/document_builder.h"

namespace {

PMString Text(std::u16string_view text) { return PMString(text.data(), static_cast<int32>(text.size())); }

struct ResourceAttributesFixture : ::testing::Test {
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    K2AttributeSetMgr mgr{document.get()};

    bool HasOverride(ClassID cls) const { return mgr.GetOverrides()->ContainsClass(cls); }
};

ColorSpec BuiltIn(int32 index) {
    ColorSpec spec;
    spec.SetBuiltIn(index);
    return spec;
}

ColorSpec Named(std::u16string_view name) {
    ColorSpec spec;
    spec.SetSwatchName(name.data(), static_cast<int32>(name.size()));
    return spec;
}

TEST_F(ResourceAttributesFixture, ColoursAreStoredAsSwatchesAndReadBackAsDescriptions) {
    struct Case {
        const char* what;
        ColorSpec spec;
        int32 readBack;  // the built-in colour read back; -1 when the setter fails
        AttributeSetStatus status;
    };
    const Case cases[] = {
        {"built-in black", BuiltIn(kColorBlack), kColorBlack, kAttributeSetOK},
        {"a default swatch by name", Named(u"C=0 M=100 Y=0 K=0"), kColorMagenta, kAttributeSetOK},
        {"paper", BuiltIn(kColorPaper), kColorPaper, kAttributeSetOK},
        {"a missing swatch", Named(u"Missing"), -1, kAttributeSetColorNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mgr.Clear();
        EXPECT_EQ(mgr.SetColorAttribute(host::kTextAttrColorBoss, &c.spec), c.readBack >= 0);
        EXPECT_EQ(mgr.GetStatus(), c.status);
        EXPECT_EQ(HasOverride(host::kTextAttrColorBoss), c.readBack >= 0);
        if (c.readBack < 0)
            continue;
        ColorSpec read;
        ASSERT_TRUE(mgr.GetColorAttribute(host::kTextAttrColorBoss, &read));
        EXPECT_EQ(read.kind, ColorSpec::kBuiltIn);
        EXPECT_EQ(read.data.builtIn, c.readBack);
    }
    EXPECT_FALSE(mgr.SetColorAttribute(host::kTextAttrColorBoss, nullptr));
    EXPECT_EQ(mgr.GetStatus(), kAttributeSetEmptyArgument);
}

TEST_F(ResourceAttributesFixture, StrokeTypesStoreTheStyleAndItsTypeTogether) {
    StrokeTypeSpec dashed;
    dashed.SetBuiltIn(1);
    ASSERT_TRUE(mgr.SetStrokeTypeAttribute(host::kTextAttrUnderlineTypeBoss, &dashed));
    const StrokeStyleIdentity expected = GetBuiltInStrokeStyle(document.get(), 1);
    ASSERT_NE(expected.uid, kInvalidUID);
    InterfacePtr<ITextAttrStrokeType> stored(static_cast<ITextAttrStrokeType*>(
        mgr.QueryAttribute(host::kTextAttrUnderlineTypeBoss, PMIID{ITextAttrStrokeType::kDefaultIID})));
    ASSERT_TRUE(stored);
    const uint64 packed = static_cast<uint64>(stored->Get());
    EXPECT_EQ(static_cast<UID>(packed & 0xFFFFFFFFu), expected.uid);
    EXPECT_EQ(static_cast<uint32>(packed >> 32), expected.strokeType);

    StrokeTypeSpec missing;
    missing.SetName(u"Missing", 7);
    mgr.Clear();
    EXPECT_FALSE(mgr.SetStrokeTypeAttribute(host::kTextAttrUnderlineTypeBoss, &missing));
    EXPECT_EQ(mgr.GetStatus(), kAttributeSetStrokeStyleNotFound);
    EXPECT_FALSE(HasOverride(host::kTextAttrUnderlineTypeBoss));
    EXPECT_FALSE(mgr.SetStrokeTypeAttribute(host::kTextAttrUnderlineTypeBoss, nullptr));
    EXPECT_EQ(mgr.GetStatus(), kAttributeSetEmptyArgument);
}

TEST_F(ResourceAttributesFixture, LanguagesGoByTheirCodes) {
    for (const LanguageCode code : {1, 70, 0}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(mgr.SetLanguageByCode(code));
        LanguageCode read = -1;
        ASSERT_TRUE(mgr.GetLanguageCode(&read));
        EXPECT_EQ(read, code);
    }
    // A code outside the table fails and keeps the language that was set.
    EXPECT_FALSE(mgr.SetLanguageByCode(55));
    EXPECT_EQ(mgr.GetStatus(), kAttributeSetNameNotFound);
    LanguageCode read = -1;
    ASSERT_TRUE(mgr.GetLanguageCode(&read));
    EXPECT_EQ(read, 0);
}

TEST_F(ResourceAttributesFixture, FontFamiliesGoByNameAndMakeUpTheFontWithTheFace) {
    EXPECT_FALSE(mgr.SetFontFamilyByName(host::kTextAttrFontUIDBoss, PMString()));
    EXPECT_EQ(mgr.GetStatus(), kAttributeSetEmptyArgument);
    EXPECT_FALSE(mgr.SetFontFamilyByName(host::kTextAttrFontUIDBoss, Text(u"No Such Family")));
    EXPECT_EQ(mgr.GetStatus(), kAttributeSetNameNotFound);
    EXPECT_FALSE(HasOverride(host::kTextAttrFontUIDBoss));
    // No family yet: no font.
    EXPECT_TRUE(mgr.GetFont(nullptr).IsEmpty());

    ASSERT_TRUE(mgr.SetFontFamilyByName(host::kTextAttrFontUIDBoss, Text(u"Minion Pro")));
    U16String name;
    ASSERT_TRUE(mgr.GetFontFamilyName(host::kTextAttrFontUIDBoss, &name));
    EXPECT_EQ(std::u16string(name.begin(), name.end()), u"Minion Pro");

    // The face comes from the other manager when this one has none.
    K2AttributeSetMgr other(document.get());
    ASSERT_TRUE(other.SetFontStyleName(Text(u"Bold Italic")));
    const FontSpec font = mgr.GetFont(&other);
    EXPECT_EQ(font.GetFamily(), document->FindFontFamily(Text(u"Minion Pro"), PMString(), false));
    EXPECT_EQ(font.GetStyleName().View(), u"Bold Italic");
    EXPECT_TRUE(mgr.GetFont(nullptr).IsEmpty());
    EXPECT_EQ(mgr.GetResolvedFont(&other).GetStyleName().View(), u"Bold Italic");
}

}  // namespace
