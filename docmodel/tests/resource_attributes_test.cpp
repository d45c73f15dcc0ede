// Attributes whose values are document resources: colours, stroke types, languages, fonts.

#include <gtest/gtest.h>

#include "docmodel/attribute_set_mgr.h"
#include "docmodel/fonts.h"
#include "docmodel/resource_bindings.h"
#include "host/object_model.h"
#include "host/testing/document_builder.h"

namespace {

PMString Text(std::u16string_view text) { return PMString(text.data(), static_cast<int32>(text.size())); }

// Members are built in the order they stand: the document needs the builder's database, and the
// manager needs the document.
struct ResourceAttributesFixture : ::testing::Test {
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    K2AttributeSetMgr mgr{document.get()};

    // Looks at the manager's own overrides only, which is how the tests tell a refused value from
    // a stored one.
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

// Each case sets a colour and reads it back. The description that returns need not be the one that
// went in: the magenta swatch is set by name and read back as built-in kColorMagenta.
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
        // Without this the override of the case before would still be there when the missing
        // swatch is refused.
        mgr.Clear();
        // readBack doubles as the expected answer: a value of 0 or more means that the setter
        // succeeds and leaves an override, -1 that it does neither.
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
    // Resolved separately through the bindings, to have the identity that the stored number must
    // contain.
    const StrokeStyleIdentity expected = GetBuiltInStrokeStyle(document.get(), 1);
    ASSERT_NE(expected.uid, kInvalidUID);
    InterfacePtr<ITextAttrStrokeType> stored(static_cast<ITextAttrStrokeType*>(
        mgr.QueryAttribute(host::kTextAttrUnderlineTypeBoss, PMIID{ITextAttrStrokeType::kDefaultIID})));
    ASSERT_TRUE(stored);
    // One 64-bit value holds both parts: the UID in the low 32 bits and the stroke type in the
    // high 32. UID 0x12 with type 3 would be stored as 0x0000000300000012.
    const uint64 packed = static_cast<uint64>(stored->Get());
    EXPECT_EQ(static_cast<UID>(packed & 0xFFFFFFFFu), expected.uid);
    EXPECT_EQ(static_cast<uint32>(packed >> 32), expected.strokeType);

    StrokeTypeSpec missing;
    missing.SetName(u"Missing", 7);
    // Removes the dashed style, so that the missing override below proves the failed setter stored
    // nothing.
    mgr.Clear();
    EXPECT_FALSE(mgr.SetStrokeTypeAttribute(host::kTextAttrUnderlineTypeBoss, &missing));
    EXPECT_EQ(mgr.GetStatus(), kAttributeSetStrokeStyleNotFound);
    EXPECT_FALSE(HasOverride(host::kTextAttrUnderlineTypeBoss));
    EXPECT_FALSE(mgr.SetStrokeTypeAttribute(host::kTextAttrUnderlineTypeBoss, nullptr));
    EXPECT_EQ(mgr.GetStatus(), kAttributeSetEmptyArgument);
}

TEST_F(ResourceAttributesFixture, LanguagesGoByTheirCodes) {
    // The order counts: 0 comes last and is the language that the failing call after the loop must
    // leave in place. It is a valid code, not a sign for none.
    for (const LanguageCode code : {1, 70, 0}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(mgr.SetLanguageByCode(code));
        // Starts at a value outside the codes tested, so a getter that answers true without
        // writing is noticed.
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
    // An empty name and an unknown one fail with different statuses, and neither leaves an
    // override.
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
    // The family is this manager's and the face is the other's; a font needs both.
    const FontSpec font = mgr.GetFont(&other);
    EXPECT_EQ(font.GetFamily(), document->FindFontFamily(Text(u"Minion Pro"), PMString(), false));
    EXPECT_EQ(font.GetStyleName().View(), u"Bold Italic");
    // The family is set by now, but with no second manager there is no face, so the font is still
    // empty.
    EXPECT_TRUE(mgr.GetFont(nullptr).IsEmpty());
    EXPECT_EQ(mgr.GetResolvedFont(&other).GetStyleName().View(), u"Bold Italic");
}

}  // namespace

namespace {

// A character manager over a paragraph manager that sets the font.
struct TypeStyleFixture : ResourceAttributesFixture {
    K2AttributeSetMgr paragraph{document.get()};

    // A failing ASSERT here leaves only this helper; the calling test goes on.
    void UseParagraphFont(const char16_t* family) {
        ASSERT_TRUE(paragraph.SetFontFamilyByName(host::kTextAttrFontUIDBoss, Text(family)));
        ASSERT_TRUE(paragraph.SetFontStyleName(Text(u"Regular")));
    }
    // The character face override; "-" when there is none.
    std::u16string FaceOverride() const {
        // Reads the override alone, without falling back to the paragraph, so that an inherited
        // face and a face set to the same name can be told apart.
        InterfacePtr<ITextAttrFont> face(static_cast<ITextAttrFont*>(mgr.GetOverrides()->QueryByClassID(
            host::kTextAttrFontStyleBoss, PMIID{ITextAttrFont::kDefaultIID})));
        return face ? std::u16string(face->Get().View()) : u"-";
    }
};

TEST_F(TypeStyleFixture, BoldAndItalicRebuildTheFaceName) {
    struct Case {
        const char16_t* family;
        const char16_t* from;  // the face override before; "-" for none
        uint32 flags;
        const char16_t* face;  // the override after
    };
    // In the first row the paragraph's face is Regular and bold is asked for, so the override
    // becomes "Bold". In the third, flags 0 lead back to Regular, which the paragraph already has,
    // and the override is removed. Helvetica shows that italic takes the family's own word,
    // "Oblique".
    const Case cases[] = {
        {u"Minion Pro", u"-", kTypeStyleBold, u"Bold"},
        {u"Minion Pro", u"Bold", kTypeStyleBold | kTypeStyleItalic, u"Bold Italic"},
        // Back to the paragraph's own face: the override goes.
        {u"Minion Pro", u"Bold Italic", 0, u"-"},
        {u"Helvetica", u"-", kTypeStyleItalic, u"Oblique"},
        // A family without a bold face: the name is composed.
        {u"Courier", u"-", kTypeStyleBold | kTypeStyleItalic, u"Bold Italic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Text(c.family).GetUTF8String()) + " from " + Text(c.from).GetUTF8String() +
                     " " + std::to_string(c.flags));
        UseParagraphFont(c.family);
        mgr.Clear();
        if (std::u16string(c.from) != u"-") {
            ASSERT_TRUE(mgr.SetFontStyleName(Text(c.from)));
        }
        // Underline goes along in each case to show that rebuilding the face neither loses it nor
        // puts it into the name.
        mgr.SetTypeStyleFlags(c.flags | kTypeStyleUnderline, &paragraph);
        EXPECT_EQ(FaceOverride(), c.face);
        EXPECT_EQ(mgr.GetTypeStyleFlags(&paragraph), c.flags | kTypeStyleUnderline);
        // Computed afresh, the flags come back from the face.
        mgr.SetStyleUID(kInvalidUID);
        EXPECT_EQ(mgr.GetTypeStyleFlags(&paragraph), c.flags | kTypeStyleUnderline);
    }
}

TEST_F(TypeStyleFixture, SetFontKeepsTheBoldAndItalicTheTextHad) {
    UseParagraphFont(u"Minion Pro");
    mgr.SetTypeStyleFlags(kTypeStyleBold, &paragraph);
    ASSERT_EQ(FaceOverride(), u"Bold");
    const UID helvetica = document->FindFontFamily(Text(u"Helvetica"), PMString(), true);
    // The FontSpec asks for Regular, but the text was bold. The family changes to Helvetica while
    // the face override stays "Bold".
    ASSERT_TRUE(mgr.SetFont(FontSpec(helvetica, Text(u"Regular")), &paragraph));
    EXPECT_EQ(mgr.GetFont(&paragraph).GetFamily(), helvetica);
    EXPECT_EQ(FaceOverride(), u"Bold");
    // The resolved font still gives the face of the FontSpec as passed in, unlike the override
    // checked just before.
    EXPECT_EQ(mgr.GetResolvedFont(&paragraph).GetStyleName().View(), u"Regular");  // the cached font
    EXPECT_EQ(mgr.GetTypeStyleFlags(&paragraph), kTypeStyleBold);

    // Plain text takes the FontSpec's face as it stands.
    K2AttributeSetMgr plain(document.get());
    const UID minion = document->FindFontFamily(Text(u"Minion Pro"), PMString(), false);
    // With no paragraph manager and no face set before, there is no bold or italic to carry over.
    ASSERT_TRUE(plain.SetFont(FontSpec(minion, Text(u"Semibold")), nullptr));
    EXPECT_EQ(plain.GetFont(nullptr).GetStyleName().View(), u"Semibold");
    // An empty font takes away both overrides, family and face, and still counts as success.
    ASSERT_TRUE(plain.SetFont(EmptyFontSpec(), nullptr));
    EXPECT_FALSE(plain.GetOverrides()->ContainsClass(host::kTextAttrFontUIDBoss));
    EXPECT_FALSE(plain.GetOverrides()->ContainsClass(host::kTextAttrFontStyleBoss));
}

}  // namespace
