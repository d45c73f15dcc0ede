/*
 * Checks how text attributes are turned into tagged text and back. Most tests make an attribute
 * object from its class, give it a value as text through its tag interface, and look at the answer
 * code, at the typed value on the same object, or at the text it writes. Colours also need a
 * document, because their values name swatches in it. One test walks the session's list of
 * attribute classes, and another checks the host's own control characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/attribute_tags.h"
#include "host/attributes.h"
#include "host/document.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/session.h"
#include "host/swatches.h"
#include "host/testing/byte_sink.h"
#include "host/utils_boss.h"

namespace {

using host::testing::ByteSink;

// Makes a new object on each call, so it starts at the class's default and no value is carried
// over from an earlier case.
InterfacePtr<IAttrImportExport> TagsOf(ClassID cls) { return CreateObject2<IAttrImportExport>(cls); }

// Gives the bytes that WriteValue puts out in the given format. The stream is flushed and
// destroyed in the inner block, before the sink's bytes are taken.
std::string Written(IAttrImportExport* tags, int32 format, IDataBase* db = nullptr) {
    ByteSink sink;
    {
        std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&sink);
        tags->WriteValue(stream.get(), format, db);
        stream->Flush();
    }
    return sink.bytes;
}

TEST(AttributeTagsTest, TheSessionListsEveryAttributeClassWithItsTagInterface) {
    InterfacePtr<IPMUnknown> holder(GetExecutionContextSession()->QueryAttributeList());
    InterfacePtr<ITextAttributeList> list(holder.get(), UseDefaultIID());
    ASSERT_TRUE(list);
    bool sawPointSize = false;
    std::vector<ClassID> withoutTags;
    for (int32 n = 0; n < list->GetClassCount(); ++n) {
        InterfacePtr<IAttrImportExport> tags(list->QueryNthTagInterface(n));
        // A class without a tag interface is collected instead of failing at once, so the check
        // after the loop can require that it is exactly the one expected.
        if (!tags) {
            withoutTags.push_back(list->GetNthClass(n));
            continue;
        }
        EXPECT_EQ(tags->GetAttributeClass(), list->GetNthClass(n));
        EXPECT_FALSE(tags->GetLongTagName().IsEmpty());
        if (list->GetNthClass(n) == host::kTextAttrPointSizeBoss) {
            sawPointSize = true;
            EXPECT_EQ(tags->GetLongTagName(), PMString("cSize"));
            EXPECT_EQ(tags->GetShortTagName(), PMString("cs"));
        }
    }
    // Without this flag the name checks in the loop would pass unseen if the list had no point
    // size class.
    EXPECT_TRUE(sawPointSize);
    // The label has no tagged-text form.
    EXPECT_EQ(withoutTags, std::vector<ClassID>{host::kTextAttrLabelBoss});
    // Positions outside the list are allowed: one past the end gives an empty class, and -1 gives
    // no interface.
    EXPECT_EQ(list->GetNthClass(list->GetClassCount()), ClassID{});
    EXPECT_FALSE(list->QueryNthTagInterface(-1));
}

TEST(AttributeTagsTest, ReadingValueTextsAnswersTakenRefusedOrOutOfRange) {
    struct Case {
        ClassID cls;
        const char* text;
        int32 answer;
    };
    // The answers are 0 for a value taken, 1 for a text that is no value, 2 for one above the
    // range and 3 for one below it. A tab stop is a position, an alignment and one to three
    // numbers. Its alignment may be a code from 0 to 3 or a name, where case counts: "Right" is
    // taken, "right" is not. An alignment outside the codes, such as 4 or -1, makes the whole text
    // no value, so the answer is 1 and not 2 or 3.
    const Case cases[] = {
        {host::kTextAttrPointSizeBoss, "18", 0},
        {host::kTextAttrPointSizeBoss, "1296.000000001", 0},
        {host::kTextAttrPointSizeBoss, "5000", 2},
        {host::kTextAttrPointSizeBoss, "0", 3},
        {host::kTextAttrPointSizeBoss, "12pt", 1},
        {host::kTextAttrPointSizeBoss, "", 1},
        {host::kTextAttrPointSizeBoss, "inf", 1},
        {host::kTextAttrNoBreakBoss, "1", 0},
        {host::kTextAttrNoBreakBoss, "yes", 1},
        {host::kTextAttrAlignmentBoss, "10", 2},
        {host::kTextAttrAlignmentBoss, "2.5", 1},
        {host::kTextAttrFontStyleBoss, "Bold Italic", 0},
        {host::kTextAttrPairKernMethodBoss, "Optical", 0},
        {host::kTextAttrPairKernMethodBoss, "Other", 1},
        {host::kTextAttrTabsBoss, "36,0,46;72,2,46,46", 0},
        {host::kTextAttrTabsBoss, "36,Left,46;72,Decimal,46,46;90,Center,0;108,Right,0", 0},
        {host::kTextAttrTabsBoss, "36", 1},
        {host::kTextAttrTabsBoss, "36,4,46", 1},
        {host::kTextAttrTabsBoss, "36,-1,46", 1},
        {host::kTextAttrTabsBoss, "36,right,46", 1},
        {host::kTextAttrTabsBoss, "36,Right,.", 1},
        {host::kTextAttrTabsBoss, "36pt,Right,46", 1},
        {host::kTextAttrTabsBoss, "36,Right,46,46,46,46", 1},
        {host::kTextAttrColorBoss, "Black", 1},  // no database to name it in
    };
    for (const Case& c : cases) {
        InterfacePtr<IAttrImportExport> tags = TagsOf(c.cls);
        ASSERT_TRUE(tags);
        EXPECT_EQ(tags->ReadValueText(PMString(c.text), nullptr), c.answer)
            << static_cast<uint32>(c.cls) << " " << c.text;
    }
}

// The paragraph-format classes: paragraph attributes with their defaults, and ranges that
// refuse what lies beyond them.
TEST(AttributeTagsTest, ParagraphFormatClassesHoldTheirDefaultsAndRanges) {
    struct Case {
        ClassID cls;
        const char* defaultText;
        const char* belowRange;  // null: no range
        const char* aboveRange;
    };
    // The two range texts lie outside the limits on either side: -1 and 151 for the drop cap
    // characters, or 0 and 51 for the lines to keep, whose default is 2. Switches, stroke types
    // and colours have no range to try.
    const Case cases[] = {
        {host::kTextAttrDropCapCharsBoss, "0", "-1", "151"},
        {host::kTextAttrDropCapLinesBoss, "0", "-1", "26"},
        {host::kTextAttrIndentLeftBoss, "0", "-0.5", "15553"},
        {host::kTextAttrIndentRightBoss, "0", "-0.5", "15553"},
        {host::kTextAttrIndentFirstLineBoss, "0", "-15553", "15553"},
        {host::kTextAttrSpaceBeforeBoss, "0", "-1", "1081"},
        {host::kTextAttrSpaceAfterBoss, "0", "-1", "1081"},
        {host::kTextAttrKeepFirstLinesBoss, "2", "0", "51"},
        {host::kTextAttrKeepLastLinesBoss, "2", "0", "51"},
        {host::kTextAttrKeepAllLinesBoss, "0", nullptr, nullptr},
        {host::kTextAttrKeepTogetherBoss, "0", nullptr, nullptr},
        {host::kTextAttrGridAlignmentBoss, "0", nullptr, nullptr},
        {host::kTextAttrRuleAboveOnBoss, "0", nullptr, nullptr},
        {host::kTextAttrRuleBelowOnBoss, "0", nullptr, nullptr},
        {host::kTextAttrRuleAboveWeightBoss, "1", "-1", "1081"},
        {host::kTextAttrRuleBelowWeightBoss, "1", "-1", "1081"},
        {host::kTextAttrRuleAboveTintBoss, "100", "-1", "101"},
        {host::kTextAttrRuleBelowTintBoss, "100", "-1", "101"},
        {host::kTextAttrRuleAboveOffsetBoss, "0", "-541", "1081"},
        {host::kTextAttrRuleBelowOffsetBoss, "0", "-541", "1081"},
        {host::kTextAttrRuleAboveLeftIndentBoss, "0", "-15553", "15553"},
        {host::kTextAttrRuleAboveRightIndentBoss, "0", "-15553", "15553"},
        {host::kTextAttrRuleBelowLeftIndentBoss, "0", "-15553", "15553"},
        {host::kTextAttrRuleBelowRightIndentBoss, "0", "-15553", "15553"},
        {host::kTextAttrRuleAboveWidthModeBoss, "1", "0", "3"},
        {host::kTextAttrRuleBelowWidthModeBoss, "1", "0", "3"},
        {host::kTextAttrRuleAboveStrokeTypeBoss, "0", nullptr, nullptr},
        {host::kTextAttrRuleBelowStrokeTypeBoss, "0", nullptr, nullptr},
        {host::kTextAttrRuleAboveColorBoss, "", nullptr, nullptr},
        {host::kTextAttrRuleBelowColorBoss, "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The same expectations run for every class, so a failure has to name the class it came
        // from.
        SCOPED_TRACE(static_cast<uint32>(c.cls));
        InterfacePtr<IAttrImportExport> tags = TagsOf(c.cls);
        ASSERT_TRUE(tags);
        InterfacePtr<IAttrReport> report(tags.get(), UseDefaultIID());
        EXPECT_TRUE(report->IsParagraphAttribute());
        // The default has to be read before any text is given to the object, since reading a text
        // may set its value.
        EXPECT_EQ(tags->GetValueText(nullptr), PMString(c.defaultText));
        if (!c.belowRange)
            continue;
        EXPECT_EQ(tags->ReadValueText(PMString(c.belowRange), nullptr), IAttrImportExport::kValueBelowRange);
        EXPECT_EQ(tags->ReadValueText(PMString(c.aboveRange), nullptr), IAttrImportExport::kValueAboveRange);
    }
}

TEST(AttributeTagsTest, ValuesGoBackToTheTextTheyWereReadFrom) {
    // Colours need a document to find "Black" in; without a database the same text is refused.
    IDataBase* db = host::NewDocument();
    // Each text is already in the form the attribute writes. A tab stop given as "36,Left,46"
    // would be taken too, but would come back with 0 in place of the name.
    const std::pair<ClassID, const char*> cases[] = {
        {host::kTextAttrPointSizeBoss, "9.5"},
        {host::kTextAttrNoBreakBoss, "1"},
        {host::kTextAttrPairKernMethodBoss, "Optical"},
        {host::kTextAttrTabsBoss, "36,0,46;72,3,44,46,32"},
        {host::kTextAttrColorBoss, "Black"},
        {host::kTextAttrRuleAboveColorBoss, "Black"},
        {host::kTextAttrRuleBelowColorBoss, "Black"},
        {host::kTextAttrUnderlineTypeBoss, "-42"},
    };
    for (const auto& [cls, text] : cases) {
        InterfacePtr<IAttrImportExport> tags = TagsOf(cls);
        ASSERT_EQ(tags->ReadValueText(PMString(text), db), 0) << text;
        EXPECT_EQ(tags->GetValueText(db), PMString(text));
    }
    // Both pointers are interfaces of one object: the text goes in through the tags and the UID
    // comes out through the attribute, which must be the document's black swatch.
    InterfacePtr<ITextAttrUID> color(TagsOf(host::kTextAttrColorBoss).get(), UseDefaultIID());
    InterfacePtr<IAttrImportExport> colorTags(color.get(), UseDefaultIID());
    ASSERT_EQ(colorTags->ReadValueText(PMString("Black"), db), 0);
    EXPECT_EQ(color->Get(), UtilsBoss::QueryUtils<ISwatchUtils>()->GetBlackSwatchUID(db));
}

// An alignment reads its names beside its numbers and writes its numbers; a tab stop reads the
// name of its alignment too.
TEST(AttributeTagsTest, AlignmentsReadTheirNamesBesideTheirCodes) {
    // The place in this array is the expected code: "Center" gives 1 and "AwayFromBinding" gives
    // 8.
    const char* const names[] = {"Left",        "Center",        "Right",
                                 "JustifyLeft", "JustifyCenter", "JustifyRight",
                                 "JustifyFull", "ToBinding",     "AwayFromBinding"};
    for (int32 value = 0; value < static_cast<int32>(std::size(names)); ++value) {
        // A new object for each name, so a value left by the name before cannot satisfy the check.
        InterfacePtr<IAttrImportExport> tags = TagsOf(host::kTextAttrAlignmentBoss);
        ASSERT_EQ(tags->ReadValueText(PMString(names[value]), nullptr), 0) << names[value];
        EXPECT_EQ(InterfacePtr<ITextAttrAlign>(tags.get(), UseDefaultIID())->Get(), value) << names[value];
        EXPECT_EQ(tags->GetValueText(nullptr), PMString(std::to_string(value).c_str())) << names[value];
    }
    // Names have to match in full and in case, so "center" is refused although "Center" is taken.
    for (const char* refused : {"center", "Centre", "Justified", ""})
        EXPECT_EQ(TagsOf(host::kTextAttrAlignmentBoss)->ReadValueText(PMString(refused), nullptr), 1)
            << refused;

    InterfacePtr<IAttrImportExport> tabs = TagsOf(host::kTextAttrTabsBoss);
    // The stops are given out of order and with names. They come back sorted by position, 6, 12,
    // 150 and 234, with Left, Center, Decimal and Right written as 0, 1, 3 and 2.
    ASSERT_EQ(tabs->ReadValueText(PMString("150,Decimal,46,46;234,Right,0;12,Center,0;6,Left,46"), nullptr),
              0);
    EXPECT_EQ(tabs->GetValueText(nullptr), PMString("6,0,46;12,1,0;150,3,46,46;234,2,0"));
}

// The position on the line reads its names and its numbers, and writes its names.
TEST(AttributeTagsTest, PositionsReadAndWriteTheirNames) {
    // As with the alignments, the place in the array is the code, here from 0 to 6.
    const char* const names[] = {
        "Normal", "Superscript", "Subscript", "OTSuperscript", "OTSubscript", "OTNumerator", "OTDenominator",
    };
    for (int32 value = 0; value < static_cast<int32>(std::size(names)); ++value) {
        // Each position is tried by name and by number: "Subscript" and "2" both set the value 2,
        // and both are written back as "Subscript".
        for (const std::string& text : {std::string(names[value]), std::to_string(value)}) {
            InterfacePtr<IAttrImportExport> tags = TagsOf(host::kTextAttrPositionModeBoss);
            ASSERT_EQ(tags->ReadValueText(PMString(text.c_str()), nullptr), 0) << text;
            EXPECT_EQ(InterfacePtr<ITextAttrPosition>(tags.get(), UseDefaultIID())->Get(), value) << text;
            EXPECT_EQ(tags->GetValueText(nullptr), PMString(names[value])) << text;
            EXPECT_EQ(Written(tags.get(), 1), names[value]) << text;
        }
    }
    // Texts that are neither a name nor a number answer 1. Numbers are checked against the codes
    // instead: 7 is one above the last and answers 2, and -1 is below the first and answers 3.
    const std::pair<const char*, int32> refused[] = {
        {"superscript", 1}, {"Super", 1}, {"", 1}, {"7", 2}, {"-1", 3}};
    for (const auto& [text, answer] : refused)
        EXPECT_EQ(TagsOf(host::kTextAttrPositionModeBoss)->ReadValueText(PMString(text), nullptr), answer)
            << text;
}

TEST(AttributeTagsTest, WritingEscapesTheValueInTheFormatAsked) {
    InterfacePtr<IAttrImportExport> tags = TagsOf(host::kTextAttrFontStyleBoss);
    // The escapes at the end are UTF-8 for two letters, U+00E9 and U+0101, chosen so that one of
    // them fits the single-byte format and the other does not.
    ASSERT_EQ(tags->ReadValueText(PMString("a<b>\\\xC3\xA9\xC4\x81"), nullptr), 0);
    // In format 1 the angle brackets and the backslash each get a backslash before them. U+00E9
    // becomes the single byte 0x8E, and U+0101, which has no byte there, becomes a question mark.
    EXPECT_EQ(Written(tags.get(), 1), "a\\<b\\>\\\\\x8E?");
    // The UTF-16 form has the same escapes, low byte first, and keeps both letters. The text holds
    // zero bytes, so its length is given outright: 10 units of 2 bytes make 20.
    EXPECT_EQ(Written(tags.get(), IAttrImportExport::kUTF16Format),
              std::string("a\0\\\0<\0b\0\\\0>\0\\\0\\\0\xE9\0\x01\x01", 20));
}

TEST(AttributeTagsTest, TheHostsOwnControlCharacters) {
    // Only the characters 0 to 39 are tried; of these exactly 3, 7, 8, 24 and 25 count as the
    // host's own.
    for (UTF32TextChar c = 0; c < 40; ++c) {
        const bool own = c == 3 || c == 7 || c == 8 || c == 24 || c == 25;
        EXPECT_EQ(TextChar::IsK2SpecificChar(c) != 0, own) << static_cast<uint32>(c);
    }
}

}  // namespace

// A colour written as itself is the document's swatch of that colour, else a new unnamed one.
TEST(AttributeTagsTest, ColoursWrittenAsThemselves) {
    IDataBase* db = host::NewDocument();
    InterfacePtr<IAttrImportExport> tags = TagsOf(host::kTextAttrColorBoss);
    InterfacePtr<ITextAttrUID> color(tags.get(), UseDefaultIID());
    // Full black in CMYK matches the black swatch a new document already has, so that swatch is
    // used.
    ASSERT_EQ(tags->ReadValueText(PMString("COLOR:CMYK:Process:0,0,0,1"), db), 0);
    EXPECT_EQ(color->Get(), UtilsBoss::QueryUtils<ISwatchUtils>()->GetBlackSwatchUID(db));
    // No swatch has this colour yet, so one is made, with the colour space and the three
    // components as written.
    ASSERT_EQ(tags->ReadValueText(PMString("COLOR:RGB:Spot:1,0,0.50196"), db), 0);
    const UID made = color->Get();
    InterfacePtr<ISwatch> swatch(db, made, UseDefaultIID());
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->GetColorSpace(), ISwatch::kRGB);
    EXPECT_EQ(swatch->GetColorComponents(), (std::vector<double>{1, 0, 0.50196}));
    // The same components written as Process instead of Spot find the swatch just made, so that
    // word does not take part in the match.
    ASSERT_EQ(tags->ReadValueText(PMString("COLOR:RGB:Process:1,0,0.50196"), db), 0);
    EXPECT_EQ(color->Get(), made);
    // In turn: a component too few, a component above 1, an unknown colour space, an unknown kind,
    // a trailing comma, and a text that is neither a colour nor a swatch name. The component of 2
    // is refused like the rest and does not answer as above the range.
    for (const char* bad : {"COLOR:RGB:Spot:1,0", "COLOR:CMYK:Process:0,0,0,2", "COLOR:HSL:Process:0,0,0",
                            "COLOR:RGB:Mixed:0,0,0", "COLOR:RGB:Spot:0,0,0,", "Colour"})
        EXPECT_EQ(tags->ReadValueText(PMString(bad), db), IAttrImportExport::kValueRefused) << bad;
}
