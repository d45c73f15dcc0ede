/*
 * Tests how a document finds languages, swatches, stroke styles and text styles by name, code or
 * index. Each test works on a fresh document from the builder, adds the resources it needs through
 * the host and then queries the wrapper around the same database. Failed lookups must give an
 * invalid or empty result. Language, swatch and stroke style names are case-sensitive, while style
 * names are not and may be paths through groups. Missing languages can be copied from the
 * application, which the command journal makes visible.
 */
#include <string>

#include <gtest/gtest.h>

#include "docmodel/document.h"
#include "host/document.h"
#include "host/languages.h"
#include "host/stroke_styles.h"
#include "host/styles.h"
#include "host/swatches.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/languages.h"
#include "host/testing/translations.h"

namespace {

using host::StyleKind;
using host::testing::CommandJournal;
using host::testing::DocumentBuilder;

class NamedResourcesTest : public ::testing::Test {
protected:
    IDataBase* db() { return doc.GetDataBase(); }
    std::u16string LanguageName(UID language) {
        // The size includes the terminator, so 65 leaves room for a name of 64 units.
        UTF16TextChar buffer[65];
        return document->GetLanguageName(buffer, 65, language);
    }

    // Must stay declared before document: members are initialized in this order, and document
    // takes its database from doc.
    DocumentBuilder doc;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
};

TEST_F(NamedResourcesTest, LanguagesByNameAndCode) {
    // Starts as 7 so that the check below proves a failed lookup overwrites the output with
    // kInvalidUID.
    UID language = 7;
    EXPECT_FALSE(document->FindLanguageByCode(&language, 6));
    EXPECT_EQ(language, kInvalidUID);
    EXPECT_EQ(CommandJournal().Count(host::kCopyLanguageCmdBoss), 0);

    ASSERT_TRUE(document->FindLanguageByCode(&language, 70));
    EXPECT_EQ(LanguageName(language), u"German: 1996 Reform");
    LanguageCode code = -1;
    EXPECT_TRUE(document->GetLanguageCode(&code, language));
    EXPECT_EQ(code, 70);
    // This language can be found by name but has no code, so the reverse lookup fails for it just
    // as it does for an invalid UID.
    ASSERT_TRUE(document->FindLanguageByName(&language, PMString("[No Language]"), false));
    EXPECT_FALSE(document->GetLanguageCode(&code, language));
    EXPECT_FALSE(document->GetLanguageCode(&code, kInvalidUID));
    // Names compare case-sensitively.
    EXPECT_FALSE(document->FindLanguageByName(&language, PMString("french"), true));
}

// The last argument decides whether a missing language may be copied in. After one copy the
// document has it for good: a lookup without copying finds the same UID and the journal still
// counts one command.
TEST_F(NamedResourcesTest, MissingLanguageIsCopiedFromTheApplication) {
    host::testing::AddApplicationLanguage(u"Icelandic");
    UID language = kInvalidUID;
    EXPECT_FALSE(document->FindLanguageByName(&language, PMString("Icelandic"), false));
    ASSERT_TRUE(document->FindLanguageByName(&language, PMString("Icelandic"), true));
    EXPECT_EQ(CommandJournal().Count(host::kCopyLanguageCmdBoss), 1);
    UID again = kInvalidUID;
    EXPECT_TRUE(document->FindLanguageByName(&again, PMString("Icelandic"), false));
    EXPECT_EQ(again, language);
    EXPECT_EQ(CommandJournal().Count(host::kCopyLanguageCmdBoss), 1);

    host::testing::AddApplicationLanguage(u"Greek");
    host::testing::FailCommand(host::kCopyLanguageCmdBoss, kFailure);
    // Greek is there in the application but its copy is refused; Klingon was added nowhere. Both
    // end as a plain false.
    EXPECT_FALSE(document->FindLanguageByASCIIName(&language, "Greek"));
    EXPECT_FALSE(document->FindLanguageByASCIIName(&language, "Klingon"));
}

// Finding a language goes by the host's name, while GetLanguageName gives the translated one. With
// a translation installed the lookup by "French" still works, but the way back to a code does not.
TEST_F(NamedResourcesTest, LanguageNamesAreTranslatedAndCutToTheBuffer) {
    host::testing::InstallTranslation(u"French", u"Fran\u00e7ais");
    UID language = kInvalidUID;
    ASSERT_TRUE(document->FindLanguageByName(&language, PMString("French"), false));
    EXPECT_EQ(LanguageName(language), u"Fran\u00e7ais");
    // The table holds the host's names, not their translations.
    LanguageCode code = -1;
    EXPECT_FALSE(document->GetLanguageCode(&code, language));

    // The terminator takes one of the four units, so three letters remain. With size 0 nothing may
    // be written, which is why the 'F' of the call before is still there, and size 1 has room for
    // the terminator only.
    UTF16TextChar buffer[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(std::u16string(document->GetLanguageName(buffer, 4, language)), u"Fra");
    document->GetLanguageName(buffer, 0, language);
    EXPECT_EQ(buffer[0], u'F');
    document->GetLanguageName(buffer, 1, language);
    EXPECT_EQ(buffer[0], 0);
    // Puts a letter back so that an empty result shows the terminator was really written for the
    // invalid UID.
    buffer[0] = u'x';
    EXPECT_EQ(std::u16string(document->GetLanguageName(buffer, 4, kInvalidUID)), u"");
}

// Names are passed with their length. A stroke style is identified by a UID and a stroke type: the
// custom style has type 0, the canned one type 5, and a miss is the default identity.
TEST_F(NamedResourcesTest, SwatchesAndStrokeStylesByName) {
    const UID ocean = host::NewSwatch(db(), u"Ocean");
    EXPECT_EQ(document->FindSwatchByName(u"Ocean", 5), ocean);
    EXPECT_EQ(document->FindSwatchByName(u"ocean", 5), kInvalidUID);
    EXPECT_NE(document->FindSwatchByName(u"Black", 5), kInvalidUID);

    const UID wavy = host::NewStrokeStyle(db(), u"Wavy");
    EXPECT_EQ(document->FindStrokeStyleByName(u"Wavy", 4), (StrokeStyleIdentity{wavy, 0}));
    EXPECT_EQ(document->FindStrokeStyleByName(u"wavy", 4), StrokeStyleIdentity{});
    const StrokeStyleIdentity dotted = document->FindStrokeStyleByName(u"Canned Dotted", 13);
    EXPECT_NE(dotted.uid, kInvalidUID);
    EXPECT_EQ(dotted.strokeType, 5u);
}

// Groups are entered where they stand but take no index themselves. That gives No Paragraph Style
// 0, Normal 1, Heading 2, Caption 3 and Body 4, five styles in total, with Body after the contents
// of group A.
TEST_F(NamedResourcesTest, StylesInGroupsAreCountedAndIndexedDepthFirst) {
    // Root: No Paragraph Style, Normal, Group A {Heading, Group B {Caption}}, Body.
    const UID groupA = host::NewStyleGroup(db(), StyleKind::kParagraph, u"A");
    const UID heading = host::NewStyle(db(), StyleKind::kParagraph, u"Heading", groupA);
    const UID groupB = host::NewStyleGroup(db(), StyleKind::kParagraph, u"B", groupA);
    const UID caption = host::NewStyle(db(), StyleKind::kParagraph, u"Caption", groupB);
    const UID body = host::NewStyle(db(), StyleKind::kParagraph, u"Body");
    EXPECT_EQ(document->GetParagraphStyleCount(), 5);
    EXPECT_EQ(document->GetParagraphStyleAt(2), heading);
    EXPECT_EQ(document->GetParagraphStyleAt(3), caption);
    EXPECT_EQ(document->GetParagraphStyleAt(4), body);
    EXPECT_EQ(document->GetParagraphStyleAt(5), kInvalidUID);
    EXPECT_EQ(document->GetParagraphStyleAt(-1), kInvalidUID);
    EXPECT_EQ(document->GetStyleName(document->GetDefaultParagraphStyle()), u"Normal");
    EXPECT_EQ(document->GetStyleName(document->GetDefaultCharacterStyle()), u"No Character Style");
    EXPECT_EQ(document->GetCharacterStyleCount(), 1);
    EXPECT_EQ(document->GetStyleName(groupB), u"B");
    EXPECT_TRUE(document->GetStyleName(kInvalidUID).empty());

    // U+E00B separates the parts of a path. A path must end at a style, so the one that stops at
    // group B finds nothing, while a bare name also finds a style deep in the groups if it is the
    // only match.
    const std::u16string path = u"A\uE00BB\uE00BCaption";
    EXPECT_EQ(document->FindParagraphStyle(path.data(), static_cast<int32>(path.size())), caption);
    const std::u16string groupPath = u"A\uE00BB";
    EXPECT_EQ(document->FindParagraphStyle(groupPath.data(), static_cast<int32>(groupPath.size())),
              kInvalidUID);
    EXPECT_EQ(document->FindParagraphStyle(u"caption", 7), caption);
    EXPECT_EQ(document->FindParagraphStyle(u"", 0), kInvalidUID);
    EXPECT_EQ(document->FindCharacterStyle(u"Caption", 7), kInvalidUID);
}

// Two groups each hold a "Heading", so the bare name is ambiguous and finds neither; a path still
// picks one of them.
TEST_F(NamedResourcesTest, AmbiguousStyleNamesInGroups) {
    const UID first = host::NewStyle(db(), StyleKind::kParagraph, u"Heading",
                                     host::NewStyleGroup(db(), StyleKind::kParagraph, u"A"));
    host::NewStyle(db(), StyleKind::kParagraph, u"Heading",
                   host::NewStyleGroup(db(), StyleKind::kParagraph, u"B"));
    EXPECT_FALSE(document->IsParagraphStyleNameUnambiguous(u"Heading", 7));
    EXPECT_EQ(document->FindParagraphStyle(u"Heading", 7), kInvalidUID);
    const std::u16string path = u"A\uE00BHeading";
    EXPECT_TRUE(document->IsParagraphStyleNameUnambiguous(path.data(), static_cast<int32>(path.size())));
    EXPECT_EQ(document->FindParagraphStyle(path.data(), static_cast<int32>(path.size())), first);

    // A match in the root takes precedence over those in groups, which settles the ambiguity
    // without a path.
    const UID inRoot = host::NewStyle(db(), StyleKind::kParagraph, u"Heading");
    EXPECT_TRUE(document->IsParagraphStyleNameUnambiguous(u"Heading", 7));
    EXPECT_EQ(document->FindParagraphStyle(u"HEADING", 7), inRoot);

    // An unknown name is unambiguous because nothing competes for it, so true does not mean that
    // the style exists. An empty or null name gives false.
    EXPECT_TRUE(document->IsParagraphStyleNameUnambiguous(u"Unknown", 7));
    EXPECT_FALSE(document->IsParagraphStyleNameUnambiguous(u"", 0));
    EXPECT_FALSE(document->IsCharacterStyleNameUnambiguous(nullptr, 3));
}

}  // namespace
