/*
 * Checks the helpers that prepare strings for display: choosing a script for a text, turning a
 * message key into its text, appending an entry of a string list and finding a document's file
 * name. Each helper writes its result through a PMString pointer, and the tests read back both the
 * text and its translatable flag, which has to end up off. Translations and string lists are
 * installed in the host by the test that uses them. The file name test builds up one document step
 * by step, so its checks depend on their order.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogs/ui_strings.h"
#include "foundation/resource_context.h"
#include "host/document.h"
#include "host/document_file_record.h"
#include "host/testing/document_builder.h"
#include "host/testing/resources.h"
#include "host/testing/translations.h"

namespace {

// The first character at or above U+0100 that belongs to a script decides; surrogate pairs
// count as one character.
TEST(ChooseScriptEncoding, TakesTheScriptOfTheFirstCharacterThatHasOne) {
    struct Case {
        std::u16string text;
        int32 script;
    };
    // The Greek row ends in a Polish letter and still counts as Greek, because the first deciding
    // character wins. Accented letters below U+0100, such as those of the first row, decide
    // nothing, and dashes, currency signs and emoji are passed over, so those rows fall back to
    // Roman, as does the empty text.
    const Case cases[] = {
        {u"Fran\u00E7ais \u00E9t\u00E9, Stra\u00DFe", kRomanScript},
        {u"", kRomanScript},
        {u"\u0141\u00F3d\u017A", kCentralEuropeanScript},
        {u"\u01CE Pinyin", kCentralEuropeanScript},
        {u"\u03B1\u03B2\u03B3 \u0142", kGreekScript},
        {u"\u0416\u0443\u0440\u043D\u0430\u043B", kCyrillicScript},
        {u"\u4E2D\u6587", kSimplifiedChineseScript},
        {u"\U00020000 ext B", kSimplifiedChineseScript},
        {u"\u3105\u3106", kSimplifiedChineseScript},
        {u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629", kArabicScript},
        {u"\u0660\u0661 \u05D0", kHebrewScript},  // Arabic digits are no letters
        {u"\u05E9\u05DC\u05D5\u05DD", kHebrewScript},
        {u"\u3072\u3089\u304C\u306A", kJapaneseScript},
        {u"\u30AB\u30BF\u30AB\u30CA", kJapaneseScript},
        {u"\uD55C\uAD6D\uC5B4 \u1100", kKoreanScript},
        {u"\u2014 \u20AC \U0001F600", kRomanScript},
    };
    for (const Case& c : cases) {
        // The length is in UTF-16 units, not characters: U+20000 takes two of them.
        PMString text(reinterpret_cast<const UTF16TextChar*>(c.text.data()),
                      static_cast<int32>(c.text.size()));
        ChooseScriptEncoding(&text);
        EXPECT_EQ(text.GetScriptCode(), c.script) << text.GetUTF8String();
        // Holds for the rows that fall back to Roman as well, the empty text included.
        EXPECT_FALSE(text.GetTranslatable());
    }
}

// A message key becomes its text, with its parameters in place; the string remembers the key.
TEST(SetKeyWithParameters, TranslatesTheKeyAndPutsTheParametersIn) {
    // The call below passes two parameters for three placeholders. The unfilled ^3 disappears, so
    // "lines^3." ends as "lines."
    host::testing::InstallTranslation(u"1579Test", u"Story ^1 has ^2 lines^3.");
    PMString text;
    SetKeyWithParameters(&text, "1579Test", PMString("Body"), PMString("12"));
    EXPECT_EQ(text.GetUTF8String(), "Story Body has 12 lines.");
    EXPECT_FALSE(text.GetTranslatable());
    EXPECT_EQ(text.GetKey(), "1579Test");
    // A key without a translation shows as itself. The string is reused on purpose: its former
    // text and key are both replaced.
    SetKeyUntranslatable(&text, "1579Unknown");
    EXPECT_EQ(text.GetUTF8String(), "1579Unknown");
    EXPECT_EQ(text.GetKey(), "1579Unknown");
}

TEST(AppendResourceString, AppendsAnEntryOfTheList) {
    host::testing::InstallStringList(21012, {"first", "second"});
    PMString text("Got: ");
    // Entries count from 1, so 2 gives "second". The next two calls, one past the end of the list
    // and one for a list that was not installed, add nothing and leave the text intact.
    AppendResourceString(&text, 21012, 2);
    AppendResourceString(&text, 21012, 9);
    AppendResourceString(&text, 99, 1);
    EXPECT_EQ(text.GetUTF8String(), "Got: second");
    EXPECT_FALSE(text.GetTranslatable());
}

// The file the document's record names, else its database's file, else its own name.
TEST(GetDocumentFileName, TakesTheRecordThenTheDatabaseThenTheName) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    // The three sources are supplied from the weakest to the strongest and none is taken away
    // again, so each later check shows the new source winning over those already there.
    document->SetName(PMString("Untitled-1"));
    PMString name;
    GetDocumentFileName(document.get(), &name);
    EXPECT_EQ(name.GetUTF8String(), "Untitled-1");
    EXPECT_FALSE(name.GetTranslatable());
    // Only the last part of the path becomes the name.
    db->SetSysFile(IDFile(adobe::afl::APath(adobe::afl::AString(u"/work/saved.hdoc"))));
    GetDocumentFileName(document.get(), &name);
    EXPECT_EQ(name.GetUTF8String(), "saved.hdoc");
    InterfacePtr<IDocumentFileRecord> record(document.get(), UseDefaultIID());
    ASSERT_TRUE(record);
    // The database still has its file saved.hdoc at this point, so the result shows that the
    // record comes first.
    record->SetFile(IDFile(adobe::afl::APath(adobe::afl::AString(u"/work/Copy of it.hdoc"))));
    GetDocumentFileName(document.get(), &name);
    EXPECT_EQ(name.GetUTF8String(), "Copy of it.hdoc");
}

}  // namespace
