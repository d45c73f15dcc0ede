/*
 * Checks small value records for names, colours, stroke types, text wrap and hyperlinks by filling
 * them through setters or fields and reading them back. The recurring concerns are copies that own
 * their data, refused indices that leave a record as it was, and setters that replace one kind of
 * value by another.
 */
#include <gtest/gtest.h>

#include <string>

#include "docmodel/color_record.h"
#include "docmodel/hyperlink_record.h"
#include "docmodel/text_wrap_settings.h"

namespace {

TEST(FixedName, KeepsSixtyFourUnitsAndCountsWhatIsFree) {
    const std::u16string longName(70, u'x');
    FixedName name;
    name.Set(longName.data(), 70);
    EXPECT_EQ(name.Length(), 64);
    EXPECT_EQ(name.free, 0);
    EXPECT_EQ(name.View(), longName.substr(0, 64));

    // The shorter name overwrites a full one. Unit 10 held an x before, so the 0 there shows that
    // the old text is cut off; 64 - 10 leaves 54 free.
    name.Set(u"0123456789", 10);
    EXPECT_EQ(name.free, 54);
    EXPECT_EQ(name.units[10], 0);
    EXPECT_EQ(name.View(), u"0123456789");
}

// The base is allocated here and belongs to the returned spec, so callers do not delete it.
ColorSpec TintOf(const char16_t* swatch, double tint) {
    ColorSpec spec;
    spec.kind = ColorSpec::kTint;
    spec.data.tint.base = new ColorSpec;
    spec.data.tint.base->SetSwatchName(swatch, static_cast<int32>(std::u16string_view(swatch).size()));
    spec.data.tint.tint = tint;
    return spec;
}

TEST(ColorSpec, CopiesOwnTheirNestedBaseColour) {
    ColorSpec copy;
    {
        // The source dies at the end of this block. Reading the copy's base afterwards works
        // because Assign made a second base instead of sharing the pointer.
        ColorSpec source = TintOf(u"Ocean", 0.4);
        copy.Assign(source);
        EXPECT_NE(copy.data.tint.base, source.data.tint.base);
    }
    ASSERT_NE(copy.data.tint.base, nullptr);
    EXPECT_EQ(copy.data.tint.base->name.View(), u"Ocean");
    EXPECT_EQ(copy.data.tint.tint, 0.4);

    ColorSpec constructed(copy);
    copy.SetBuiltIn(kColorBlack);
    ASSERT_NE(constructed.data.tint.base, nullptr);
    EXPECT_EQ(constructed.data.tint.base->kind, ColorSpec::kSwatchName);

    // A tint can take its own base colour's value.
    ColorSpec self = TintOf(u"Sky", 0.5);
    // The source is owned by the target, so Assign has to take its value before it releases the
    // old base.
    self.Assign(*self.data.tint.base);
    EXPECT_EQ(self.kind, ColorSpec::kSwatchName);
    EXPECT_EQ(self.name.View(), u"Sky");

    ColorSpec withoutBase;
    withoutBase.kind = ColorSpec::kTint;
    const ColorSpec copied(withoutBase);
    EXPECT_EQ(copied.data.tint.base, nullptr);
}

TEST(ColorSpec, SetBuiltInTakesOnlyKnownIndices) {
    // The accepted indices have a gap: 10 is refused although 11, kColorNotGiven, is taken below.
    // A refused index leaves the swatch name in place.
    for (const int32 index : {-1, 10, 12, 1000}) {
        ColorSpec spec;
        spec.SetSwatchName(u"Ocean", 5);
        spec.SetBuiltIn(index);
        EXPECT_EQ(spec.kind, ColorSpec::kSwatchName) << index;
        EXPECT_EQ(spec.name.View(), u"Ocean") << index;
    }
    ColorSpec spec = TintOf(u"Sky", 0.2);
    spec.SetBuiltIn(kColorNotGiven);
    EXPECT_EQ(spec.kind, ColorSpec::kBuiltIn);
    EXPECT_EQ(spec.data.builtIn, 11);
    EXPECT_TRUE(spec.name.View().empty());
    spec.Clear();
    EXPECT_EQ(spec.kind, ColorSpec::kUnset);
}

TEST(StrokeTypeSpec, SetBuiltInTakesZeroToTen) {
    StrokeTypeSpec spec;
    spec.SetName(u"Wavy", 4);
    for (const int32 index : {-1, 11})
        spec.SetBuiltIn(index);
    EXPECT_EQ(spec.kind, StrokeTypeSpec::kStyleName);
    spec.SetBuiltIn(10);
    EXPECT_EQ(spec.kind, StrokeTypeSpec::kBuiltIn);
    EXPECT_EQ(spec.builtIn, 10);
    EXPECT_TRUE(spec.name.View().empty());
}

TEST(TextWrapSettings, EveryFieldCountsForUnset) {
    TextWrapSettings wrap;
    EXPECT_TRUE(wrap.IsUnset());
    EXPECT_TRUE(wrap.OffsetsUnset());
    // The unary plus turns each lambda into a plain function pointer. Without it the lambdas would
    // have different types and could not form one list.
    const auto changes = {
        +[](TextWrapSettings& w) { w.invert = 0; },
        +[](TextWrapSettings& w) { w.mode = 0; },
        +[](TextWrapSettings& w) { w.insideEdges = 1; },
        +[](TextWrapSettings& w) { w.lastFlag = 0; },
        +[](TextWrapSettings& w) { w.threshold = 0.5; },
        +[](TextWrapSettings& w) { w.channelOrPathIndex = 0; },
    };
    for (auto change : changes) {
        wrap.Reset();
        change(wrap);
        EXPECT_FALSE(wrap.IsUnset());
        EXPECT_TRUE(wrap.OffsetsUnset());
    }
    wrap.Reset();
    wrap.bottomOffset = 0;
    EXPECT_FALSE(wrap.OffsetsUnset());
}

TEST(HyperlinkSpec, DestinationsReplaceEachOther) {
    HyperlinkSpec spec;
    EXPECT_FALSE(spec.IsURLDestination());
    EXPECT_EQ(spec.uiColorIndex, 8);

    // A negative page is stored as -1, whatever its size.
    spec.SetPageDestination(-5);
    EXPECT_EQ(spec.destinationKind, -1);
    EXPECT_FALSE(spec.IsURLDestination());
    EXPECT_FALSE(spec.IsNamedDestination());

    spec.SetURL(u"https://example.org", 19);
    EXPECT_TRUE(spec.IsURLDestination());
    EXPECT_FALSE(spec.url.GetTranslatable());
    spec.SetTextAnchorDestination(PMString("Chapter 1"));
    EXPECT_TRUE(spec.url.IsEmpty());
    EXPECT_TRUE(spec.IsNamedDestination());
    EXPECT_FALSE(spec.IsSharedDestination());
    EXPECT_EQ(spec.automaticDestinationName, 0);

    // A URL leaves the destination name and its flag untouched, whereas the text anchor above
    // emptied the URL.
    spec.SetURL(u"x", 1);
    EXPECT_EQ(spec.destinationName.GetUTF8String(), "Chapter 1");
    EXPECT_EQ(spec.automaticDestinationName, 0);

    spec.SetSharedDestination(PMString("Index"));
    EXPECT_TRUE(spec.IsSharedDestination());
    EXPECT_TRUE(spec.IsNamedDestination());
    // A page destination ends the named state but keeps the name, as the copy below still holds
    // Index. IsNamedDestination therefore cannot rest on the name alone.
    spec.SetPageDestination(3);
    EXPECT_EQ(spec.destinationKind, 3);
    EXPECT_FALSE(spec.IsNamedDestination());

    HyperlinkSpec copy;
    copy.Copy(spec);
    spec.Reset();
    EXPECT_EQ(copy.destinationName.GetUTF8String(), "Index");
    EXPECT_TRUE(spec.destinationName.IsEmpty());
    EXPECT_EQ(spec.automaticDestinationName, 1);
}

}  // namespace
