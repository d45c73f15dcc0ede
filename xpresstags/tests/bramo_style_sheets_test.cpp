/*
 * Checks how style sheet markup is scanned: applying paragraph and character sheets by name,
 * defining new ones, and the statuses reported when either goes wrong. The fixture installs two
 * functions that print the styles and values behind a text run or a sheet, so each case compares
 * one list of strings holding the calls in order. The tables run every case on a new scanner,
 * which may first read a header line to select an older format version. The last test instead
 * keeps one scanner over two scans, because it depends on what the first scan defined.
 */
#include <gtest/gtest.h>

#include "host/styles.h"
#include "scanner_fixture.h"
#include "tag_values.h"

namespace {

struct BramoStyleSheetsTest : ScannerFixture {
    BramoStyleSheetsTest() {
        // Puts the paragraph and character style names in braces after a text run, as in "{Body/No
        // Character Style}", followed by the character values if there are any. "{/}" means that
        // both names are empty.
        describe = [](ZqTextAttributeMgr& attributes) {
            ZqDocument* doc = attributes.Paragraph().GetDocument();
            std::string shown = "{" + ToUTF8(doc->GetStyleName(attributes.Paragraph().GetStyleUID())) + "/" +
                                ToUTF8(doc->GetStyleName(attributes.Character().GetStyleUID())) + "}";
            const std::string values = TagValues(attributes.Character());
            return values.empty() ? shown : shown + " " + values;
        };
        describeSheet = [](ZqCharacterStyleInfo& sheet) {
            ZqDocument* doc = sheet.GetDocument();
            std::string shown = "based " + ToUTF8(doc->GetStyleName(sheet.GetBasedOn()));
            // Only a paragraph sheet has a next style and a character style to show, so their
            // absence marks a character sheet. An empty name still prints its label, which is
            // where the double blanks in the expected strings come from.
            if (auto* paragraph = dynamic_cast<ZqParagraphStyleInfo*>(&sheet)) {
                shown += " next " + ToUTF8(doc->GetStyleName(paragraph->GetNextStyle()));
                shown += " char " + ToUTF8(doc->GetStyleName(paragraph->GetCharacterStyle()));
            }
            std::string values = TagValues(sheet);
            // The type style flags are added as "f" and their number only when set: <B> shows as
            // f1 and <I> as f2.
            if (const uint32 flags = sheet.GetTypeStyleFlags(nullptr); flags != 0)
                values += (values.empty() ? "" : " ") + std::string("f") + std::to_string(flags);
            return values.empty() ? shown : shown + " " + values;
        };
    }

    static std::string ToUTF8(const U16String& text) {
        return RecordingTagsAgent::Show(text.data(), static_cast<int32>(text.size()));
    }

    Calls ScanNew(const std::u16string& text) {
        scanner = std::make_unique<BramoScanner>(document.get());
        return Scan(text);
    }

    IDataBase* db() { return builder.GetDataBase(); }
};

// A case with an empty header runs with the settings of a new scanner, whose format version is
// 7.0.
struct SheetCase {
    std::u16string header;  // read first by the same scanner, as the output path primes it
    std::u16string text;
    Calls expected;
};

class StyleSheetTable : public BramoStyleSheetsTest {
protected:
    // The name Twice exists in two groups, so on its own it does not identify one style. Applying
    // it gives status 51 and then takes the same path as a name the document lacks.
    void SetUp() override {
        host::NewStyle(db(), host::StyleKind::kParagraph, u"Body");
        host::NewStyle(db(), host::StyleKind::kCharacter, u"Emph");
        const UID g1 = host::NewStyleGroup(db(), host::StyleKind::kParagraph, u"G1");
        const UID g2 = host::NewStyleGroup(db(), host::StyleKind::kParagraph, u"G2");
        host::NewStyle(db(), host::StyleKind::kParagraph, u"Twice", g1);
        host::NewStyle(db(), host::StyleKind::kParagraph, u"Twice", g2);
    }

    // A new scanner for each case keeps sheets defined in one case from being found in the next,
    // since a scanner remembers them between scans. The header is read in a scan of its own before
    // the text, so its calls are not among the expected ones.
    void Check(const std::vector<SheetCase>& cases) {
        for (const SheetCase& c : cases) {
            scanner = std::make_unique<BramoScanner>(document.get());
            if (!c.header.empty())
                Prime(c.header);
            EXPECT_EQ(Scan(c.text), c.expected)
                << RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
        }
    }
};

// In version 7.0 an "@" applies a sheet only at the start of a paragraph, so the second one in the
// first case stays text, and the style set before lasts into the next paragraph. An empty name and
// "$" both take Normal without asking the agent. The name of 101 characters is shortened to 26 and
// an ellipsis in the status, but the agent gets it whole.
TEST_F(StyleSheetTable, ParagraphStyleSheetsApplied) {
    Check({
        {u"",
         u"@Body:x\ra@Body:b",
         {"begin", "paragraph style", "text xU+000D {Body/No Character Style}", "paragraph",
          "text a@Body:b {Body/No Character Style}", "end"}},
        // Before version 7.0 anywhere in a paragraph.
        {u"<v6.0>\r",
         u"a@Body:b",
         {"begin", "text a {/}", "paragraph style", "text b {Body/No Character Style}", "end"}},
        // A name the document lacks goes to the agent, then the default style is taken.
        {u"",
         u"@Nope:x",
         {"begin", "paragraph sheet apply Nope based  next  char ", "paragraph style",
          "text x {Normal/No Character Style}", "end"}},
        {u"",
         u"@Twice:x",
         {"begin", "status 51 @Twice: 0", "paragraph sheet apply Twice based  next  char ", "paragraph style",
          "text x {Normal/No Character Style}", "end"}},
        {u"", u"@:x", {"begin", "paragraph style", "text x {Normal/No Character Style}", "end"}},
        {u"", u"@$:x", {"begin", "paragraph style", "text x {Normal/No Character Style}", "end"}},
        // Not a style sheet: the "@" and what followed it are text.
        {u"", u"@Body", {"begin", "text @Body {/}", "end"}},
        {u"<v6.0>\r", u"a@Body=b", {"begin", "text a {/}", "text @Body=b {/}", "end"}},
        {u"<v6.0>\r",
         u"a@" + std::u16string(101, u'n') + u":b",
         {"begin", "text a {/}", "text @" + std::string(101, 'n') + ":b {/}", "end"}},
        {u"",
         u"@" + std::u16string(101, u'n') + u":b",
         {"begin", "status 41 @" + std::string(26, 'n') + "U+2026: 0",
          "paragraph sheet apply " + std::string(101, 'n') + " based  next  char ", "paragraph style",
          "text b {Normal/No Character Style}", "end"}},
    });
}

// The strings in the brackets are, in order, the base style, the next style, and then the
// character style of a paragraph sheet or the base of a character sheet. An empty first string
// means Normal, while "[S]" without strings means No Paragraph Style. Without brackets, version
// 1.0 defines a paragraph sheet and version 2.0 a character sheet. After "[C" or "[H" the line is
// read up to its CR and defines nothing.
TEST_F(StyleSheetTable, StyleSheetsDefinedInEachVersion) {
    Check({
        {u"",
         u"@Head=[S\"\",\"Body\"]<*C>\rx",
         {"begin", "paragraph sheet define Head based Normal next Body char  align1", "text x {/}", "end"}},
        {u"<v1.0>\r",
         u"@Head=<*R>text\rx",
         {"begin", "paragraph sheet define Head based Normal next Normal char  align2", "text x {/}", "end"}},
        {u"<v2.0>\r",
         u"@Emph2=<I>\rx",
         {"begin", "character sheet define Emph2 based No Character Style u0 caps0 pos0 strike0 f2",
          "text x {/}", "end"}},
        // Element 3 alone: a paragraph style with that character style; element 4: a character style.
        {u"<v2.0>\r",
         u"@H=[S\"\",\"\",\"Emph\"]<B>\rx",
         {"begin", "paragraph sheet define H based Normal next Normal char Emph f1", "text x {/}", "end"}},
        {u"<v2.0>\r",
         u"@H=[S\"\",\"\",\"\",\"Emph\"]<B>\rx",
         {"begin", "character sheet define H based Emph u0 caps0 pos0 strike0 f1", "text x {/}", "end"}},
        // The tags of a definition line fill the description, not the text after it.
        {u"",
         u"@H=[S]<z20><k5>\rx",
         {"begin", "paragraph sheet define H based No Paragraph Style next  char  z20 k5", "text x {/}",
          "end"}},
        {u"", u"@x=[C<B>y\rz", {"begin", "text z {/}", "end"}},
        {u"", u"@x=[H<z20>y\rz", {"begin", "text z {/}", "end"}},
    });
}

// For a bracketed definition the last number of a status is the element at fault, counted from
// one: a missing base gives 1, a missing next style 2, a missing character style 3. The sheet is
// still defined, with the missing style replaced or left empty. Only "[Q]" defines nothing, and
// what follows the bracket becomes text. Status 45 reports an alignment tag in a character sheet,
// which cannot hold one.
TEST_F(StyleSheetTable, DefinitionStatuses) {
    Check({
        {u"",
         u"@H=[Q]\rx",
         {"begin", "status 20 @H= 0", "text Q]U+000D {/}", "paragraph", "text x {/}", "end"}},
        {u"",
         u"@H=[S\"\"\rx",
         {"begin", "status 20 @H=[S] 1", "paragraph sheet define H based Normal next  char ", "text x {/}",
          "end"}},
        {u"",
         u"@H=[S\"Missing\"]\rx",
         {"begin", "status 21 @H=[S] 1", "paragraph sheet define H based Normal next  char ", "text x {/}",
          "end"}},
        {u"",
         u"@H=[S\"\",\"Missing\"]\rx",
         {"begin", "status 29 @H=[S] 2", "paragraph sheet define H based Normal next  char ", "text x {/}",
          "end"}},
        {u"<v2.0>\r",
         u"@H=[S\"\",\"\",\"Missing\"]\rx",
         {"begin", "status 6 @H=[S] 3", "paragraph sheet define H based Normal next Normal char ",
          "text x {/}", "end"}},
        {u"<v2.0>\r",
         u"@H=<*C>\rx",
         {"begin", "status 45 *C 0", "character sheet define H based No Character Style", "text x {/}",
          "end"}},
        // A definition line applies no style sheet to what it defines.
        {u"<v2.0>\r",
         u"@H=<B@Emph>\rx",
         {"begin", "status 1 @ 0",
          "character sheet define H based No Character Style u0 caps0 pos0 strike0 f1", "text x {/}", "end"}},
        {u"<v1.0>\r",
         u"@H=<*C>@Body:\rx",
         {"begin", "paragraph sheet define H based Normal next Normal char  align1", "text x {/}", "end"}},
        // The input ends before the definition's CR: nothing is defined.
        {u"", u"@H=<*C>", {"begin", "status 45 *C 0", "status 12  0", "end"}},
        {u"<v1.0>\r", u"@H=<*C>text", {"begin", "status 12  0", "end"}},
    });
}

// An unknown name goes to the agent first and then falls back to No Character Style, which "<@>",
// "<@$>" and "<@$P>" take directly. In the second case the word between the colon and ">" has no
// effect. A CR inside the name applies nothing but still ends the paragraph, and a tag cut off by
// the end of the input gives status 12, with or without a colon.
TEST_F(StyleSheetTable, CharacterStyleSheetTags) {
    Check({
        {u"",
         u"a<@Emph>b<@Gone>c<@>d<@$>e<@$P>f",
         {"begin", "text a {/}", "character style", "text b {/Emph}", "character sheet apply Gone based ",
          "character style", "text c {/No Character Style}", "character style",
          "text d {/No Character Style}", "character style", "text e {/No Character Style}",
          "character style", "text f {/No Character Style}", "end"}},
        {u"", u"<@Emph:anything>b", {"begin", "character style", "text b {/Emph}", "end"}},
        {u"", u"<@x\ra", {"begin", "status 13 @ 0", "text U+000D {/}", "paragraph", "text a {/}", "end"}},
        {u"", u"<@x", {"begin", "status 12 @ 0", "end"}},
        {u"", u"<@x:y", {"begin", "status 12 @ 0", "end"}},
    });
}

}  // namespace

namespace {

// A name that turns out not to be a style sheet is read again as text, also past the
// look-ahead buffer.
TEST_F(BramoStyleSheetsTest, AnAtThatIsTextLosesNothing) {
    // The two texts reach the end of the name in different ways: the first starts a paragraph and
    // is stopped by a CR, the second stands within a paragraph and runs to the end of the input.
    for (const std::u16string& text :
         {u"@" + std::u16string(5000, u'n') + u"\rb", u"a@" + std::u16string(9000, u'n')}) {
        scanner = std::make_unique<BramoScanner>(document.get());
        // The second text needs a version before 7.0, as otherwise an "@" within a paragraph is
        // text at once and no name is tried.
        Prime(u"<v6.0>\r");
        RecordingTagsAgent agent;
        ASSERT_EQ(ScanWith(text, &agent, 1), 0);
        // Compares the joined text, because runs this long reach the agent in several pieces.
        EXPECT_EQ(agent.AllText(), text);
    }
}

}  // namespace

namespace {

// A style sheet defined by one scan and applied by a later one, which the document does not
// hold, gives the text the definition's look.
TEST_F(BramoStyleSheetsTest, SheetsDefinedEarlierAreAppliedByTheirLook) {
    // This scanner has to serve both scans, since it is what carries the definitions from the
    // first to the second; the document never receives them.
    scanner = std::make_unique<BramoScanner>(document.get());
    Prime();
    EXPECT_EQ(Scan(u"@Head=[S\"\",\"\"]<z20>\r@Em=<k5>\r"),
              (Calls{"begin", "paragraph sheet define Head based Normal next Normal char  z20",
                     "character sheet define Em based No Character Style k5", "end"}));
    // The apply calls now carry the values defined before, z20 and k5, where an unknown name would
    // bring an empty description. Since the document has neither style, the names in braces are
    // the defaults, and Em shows only through the k5 on the text after it.
    EXPECT_EQ(
        Scan(u"@Head:a<@Em>b"),
        (Calls{"begin", "paragraph sheet apply Head based Normal next  char  z20", "paragraph style",
               "text a {Normal/No Character Style}", "character sheet apply Em based No Character Style k5",
               "character style", "text b {Normal/No Character Style} k5", "end"}));
}

}  // namespace
