/*
 * Checks the translation between document resources and the descriptions that stand for them, in
 * both directions: a swatch, stroke style or interface colour is described, and the description is
 * resolved back to its UID. The fixture supplies a fresh document for each test, and tests add
 * swatches or styles of their own where built-in ones must be told apart from the document's.
 * Several checks concern the values that come back when nothing is given or found.
 */
#include <gtest/gtest.h>

#include "docmodel/resource_bindings.h"
#include "host/stroke_styles.h"
#include "host/swatches.h"
#include "host/testing/document_builder.h"
#include "host/testing/translations.h"
#include "host/utils_boss.h"

namespace {

using host::testing::DocumentBuilder;

class ResourceBindingsTest : public ::testing::Test {
protected:
    IDataBase* db() { return doc.GetDataBase(); }
    UID Swatch(const char16_t* name) {
        return document->FindSwatchByName(name, static_cast<int32>(std::u16string_view(name).size()));
    }

    DocumentBuilder doc;
    // Declared after the builder, whose database it is constructed on.
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
};

TEST_F(ResourceBindingsTest, DescribesSwatches) {
    struct Case {
        UID swatch;
        bool answer;
        int32 kind;
        int32 builtIn;
        std::u16string name;
    };
    const UID ocean = host::NewSwatch(db(), u"Ocean");
    const UID unnamed = host::NewSwatch(db(), u"");
    // Two rows look alike but differ: a swatch without a name answers false and leaves built-in
    // black, while kInvalidUID answers true and is described as kColorNotGiven.
    const Case cases[] = {
        {Swatch(u"Black"), true, ColorSpec::kBuiltIn, kColorBlack, u"Black"},
        {Swatch(u"None"), true, ColorSpec::kBuiltIn, kColorNone, u"None"},
        {Swatch(u"Paper"), true, ColorSpec::kBuiltIn, kColorPaper, u"Paper"},
        {Swatch(u"Registration"), true, ColorSpec::kBuiltIn, kColorRegistration, u"Registration"},
        {Swatch(u"C=0 M=0 Y=100 K=0"), true, ColorSpec::kBuiltIn, kColorYellow, u"C=0 M=0 Y=100 K=0"},
        {ocean, true, ColorSpec::kSwatchName, 0, u"Ocean"},
        {unnamed, false, ColorSpec::kBuiltIn, kColorBlack, u""},
        {kInvalidUID, true, ColorSpec::kBuiltIn, kColorNotGiven, u""},
    };
    for (const Case& c : cases) {
        ColorSpec spec;
        EXPECT_EQ(DescribeSwatch(document.get(), c.swatch, spec), c.answer) << c.swatch;
        EXPECT_EQ(spec.kind, c.kind) << c.swatch;
        // For a swatch described by name the builtIn column is only a filler, so it is not
        // compared.
        if (c.kind == ColorSpec::kBuiltIn) {
            EXPECT_EQ(spec.data.builtIn, c.builtIn) << c.swatch;
        }
        EXPECT_EQ(spec.name.View(), c.name) << c.swatch;
    }
}

TEST_F(ResourceBindingsTest, ColourSpecsResolveOnceToSwatches) {
    // The built-in colours run from 0 to 9 and each survives the round trip from index to swatch
    // and back. Index 10, tried below, is the first without a swatch.
    for (int32 index = 0; index <= 9; ++index) {
        ColorSpec spec;
        spec.SetBuiltIn(index);
        K2ColorSpec bound(document.get(), spec);
        const UID swatch = *bound.GetSwatchUID();
        EXPECT_NE(swatch, kInvalidUID) << index;
        ColorSpec described;
        DescribeSwatch(document.get(), swatch, described);
        EXPECT_EQ(described.data.builtIn, index);
    }
    ColorSpec notGiven;
    notGiven.SetBuiltIn(kColorNotGiven);
    EXPECT_EQ(*K2ColorSpec(document.get(), notGiven).GetSwatchUID(), kInvalidUID);
    EXPECT_EQ(*K2ColorSpec(document.get(), ColorSpec()).GetSwatchUID(), kInvalidUID);
    EXPECT_EQ(GetBuiltInSwatch(document.get(), 10), kInvalidUID);

    ColorSpec named;
    named.SetSwatchName(u"Ocean", 5);
    K2ColorSpec bound(document.get(), named);
    EXPECT_EQ(*bound.GetSwatchUID(), kInvalidUID);
    // Not found yet, so asked again; once found it is kept.
    const UID ocean = host::NewSwatch(db(), u"Ocean");
    EXPECT_EQ(*bound.GetSwatchUID(), ocean);
    // One reference is the fixture's and one is held by the bound spec still in scope; the
    // temporaries above have given theirs back.
    EXPECT_EQ(document->GetRefCount(), 2);

    K2ColorSpec fromSwatch(document.get(), ocean);
    EXPECT_EQ(fromSwatch.kind, ColorSpec::kSwatchName);
    EXPECT_EQ(*fromSwatch.GetSwatchUID(), ocean);
}

TEST_F(ResourceBindingsTest, StrokeStylesByKeyOrName) {
    // Installed before any style is looked up. From here on the key "Canned Dotted" and the
    // document's own "dotted" differ in display only by case.
    host::testing::InstallTranslation(u"Canned Dotted", u"Dotted");
    const StrokeStyleIdentity dotted = GetBuiltInStrokeStyle(document.get(), 4);
    ASSERT_NE(dotted.uid, kInvalidUID);
    StrokeTypeSpec spec;
    EXPECT_TRUE(DescribeStrokeStyle(document.get(), dotted, spec));
    EXPECT_EQ(spec.kind, StrokeTypeSpec::kBuiltIn);
    EXPECT_EQ(spec.builtIn, 4);

    // A style of the document's own named like a translated key, in another case: by its name.
    const UID own = host::NewStrokeStyle(db(), u"dotted");
    // The name matches the translation except for case, yet the style is not taken for built-in 4,
    // so resolving it leads back to the same UID.
    K2StrokeTypeSpec described(document.get(), StrokeStyleIdentity{own, 0});
    EXPECT_EQ(described.kind, StrokeTypeSpec::kStyleName);
    EXPECT_EQ(described.name.View(), u"dotted");
    EXPECT_EQ(described.GetStrokeStyleUID()->uid, own);

    StrokeTypeSpec unset;
    // The UID is a real style, but together with type 9 it cannot be described, and the spec stays
    // at kNone.
    EXPECT_FALSE(DescribeStrokeStyle(document.get(), StrokeStyleIdentity{own, 9}, unset));
    EXPECT_EQ(unset.kind, StrokeTypeSpec::kNone);

    StrokeTypeSpec byName;
    byName.SetName(u"dotted", 6);
    // The name finds the document's own style, while index 4 below finds the built-in one.
    EXPECT_EQ(*K2StrokeTypeSpec(document.get(), byName).GetStrokeStyleUID(), (StrokeStyleIdentity{own, 0}));
    StrokeTypeSpec builtIn;
    builtIn.SetBuiltIn(4);
    EXPECT_EQ(*K2StrokeTypeSpec(document.get(), builtIn).GetStrokeStyleUID(), dotted);
    EXPECT_EQ(*K2StrokeTypeSpec(document.get(), StrokeTypeSpec()).GetStrokeStyleUID(), StrokeStyleIdentity{});
}

TEST_F(ResourceBindingsTest, UIColoursByIndex) {
    InterfacePtr<IUIColorUtils> colors = UtilsBoss::QueryUtils<IUIColorUtils>();
    const UID red = colors->GetUIColorUID(3, db());
    const UIColorRef ref(document.get(), red);
    EXPECT_EQ(ref.GetIndex(), 3);
    EXPECT_EQ(ref.GetUID(), red);
    const UIColorRef none(nullptr, red);
    // Without a document the UID passed in is not used: the index is 8 and the UID invalid.
    EXPECT_EQ(none.GetIndex(), 8);
    EXPECT_EQ(none.GetUID(), kInvalidUID);
}

}  // namespace
