// Saving a story as ICML through the filtering byte sink and restoring it: the filter's edits of
// fonts and file paths, whatever pieces the export writes in; the import's answers.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "docmodel/icml.h"
#include "host/attributes.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/fonts.h"
#include "host/hyperlink_files.h"
#include "host/hyperlinks.h"
#include "host/icml.h"
#include "host/import_providers.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/object_model.h"
#include "host/services.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/swatches.h"
#include "host/tables.h"
#include "host/testing/document_builder.h"
#include "host/testing/icml.h"
#include "host/testing/temp_folder.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

using host::testing::ICMLImportFault;
using host::testing::ICMLWritePieces;

// An empty sink may have no block, which counts as no bytes. The length is passed along because
// the block holds raw bytes without a terminator.
std::string BytesOf(const ZqMemoryXferBytes& sink) {
    const ZqMemoryBlock* block = sink.GetBlock();
    return block ? std::string(reinterpret_cast<const char*>(block->Bytes()), block->length) : std::string();
}

// The strand's class chooses between paragraph and character attributes; both are read through the
// same interface, which is the one the query asks for before the cast.
InterfacePtr<IAttributeStrand> Strand(IDataBase* db, UID story, ClassID strand) {
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    return InterfacePtr<IAttributeStrand>(
        static_cast<IAttributeStrand*>(text->QueryStrand(strand, PMIID{IAttributeStrand::kDefaultIID})));
}

// Offers two ways into the filter, a real export and hand-written XML, and one way back, the
// import. The members are built in the order declared, so doc has to stay ahead of the story that
// is made from it.
struct ICMLFixture : ::testing::Test {
    host::testing::DocumentBuilder doc;
    host::testing::TempFolder folder;
    IDataBase* Db() const { return doc.GetDataBase(); }

    // The story's ICML as the export writes it through the filter, in the pieces chosen.
    std::string Exported(UID exported, ICMLWritePieces pieces = ICMLWritePieces::kWhole, uint32 seed = 0) {
        // The setting belongs to the host and outlasts the call, so it is set at every export and
        // an earlier test's choice cannot linger.
        host::testing::SetICMLWritePieces(pieces, seed);
        // The sink is given the story's database, where the fonts and hyperlinks named in the XML
        // are looked up.
        ZqICMLXferBytes sink(UIDRef(Db(), exported));
        std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&sink, 0, 1);
        EXPECT_EQ(UtilsBoss::QueryUtils<IICMLExportUtils>()->ExportStoryAsICML(UIDList(Db(), exported),
                                                                               stream.get()),
                  kSuccess);
        // The order matters: closing the stream hands over its last bytes, the end mark then lets
        // the sink finish, and only after that are the bytes read.
        stream->Close();
        sink.SetEndOfStream();
        return BytesOf(sink);
    }

    // Hand-written XML through the filter, `piece` bytes a write (0: whole).
    std::string Filtered(const std::string& xml, std::size_t piece = 0) {
        ZqICMLXferBytes sink(UIDRef(Db(), story));
        for (std::size_t at = 0; at < xml.size();) {
            // The last piece may be shorter: 10 bytes in pieces of 3 go in as 3, 3, 3 and 1. With
            // piece 0 the first write takes everything and ends the loop.
            const std::size_t n = piece == 0 ? xml.size() : std::min(piece, xml.size() - at);
            sink.Write(xml.data() + at, static_cast<uint32>(n));
            at += n;
        }
        // A piece may end inside a tag, so the sink must be flushed before its bytes are complete.
        sink.Flush();
        return BytesOf(sink);
    }

    // Imports ICML bytes into a new story of the document.
    ErrorCode Import(const std::string& bytes, UIDRef* imported) {
        // The stream reads from the caller's string, which must outlive it; it does, since the
        // stream ends with this function.
        std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
        return ImportICMLIntoStory(imported, stream.get(), Db(), UIDRef());
    }

    // Counts by the document's own story list, so a story left over by a failed import would show.
    int32 StoryCount() const {
        InterfacePtr<IStoryList> stories(Db(), Db()->GetRootUID(), UseDefaultIID());
        return stories->GetStoryCount();
    }

    UID story = doc.AddStory(u"Hello world");
};

// A story with everything the ICML carries: paragraphs with styles in a group, character
// runs with overrides (a font whose platform name the export leaves unwritten), an inline
// frame, a special character, a hyperlink to a file given by a relative path, a table and a
// text anchor with a hyperlink to it.
struct RichStoryFixture : ICMLFixture {
    // The full path, while the hyperlink below is given only "docs/manual.pdf". The difference is
    // what shows the filter's edit.
    std::string file = folder.MakeFile("docs/manual.pdf", "%PDF-");
    UID rich = doc.AddStory(u"Title\rBody \x07text  and a link\rLast");
    // The group's name has a colon, a character that gets special treatment in attribute values.
    UID paragraphStyle = host::NewStyle(Db(), host::StyleKind::kParagraph, u"Heading",
                                        host::NewStyleGroup(Db(), host::StyleKind::kParagraph, u"Group: A"));
    UID characterStyle = host::NewStyle(Db(), host::StyleKind::kCharacter, u"Strong");
    UID hyperlink = kInvalidUID;

    RichStoryFixture() {
        InterfacePtr<IDocument> document(Db(), Db()->GetRootUID(), UseDefaultIID());
        InterfacePtr<IDocumentFontList> fonts(document->GetDocWorkSpace(), UseDefaultIID());
        const UID minion = fonts->FindFamily(PMString("Minion Pro"), PMString(), kTrue);
        // Puts one character in at 17, so the positions used after this count it. "Last", which
        // began at 29, begins at 30 from here on.
        host::NewInlineFrame(Db(), rich, 17, 20, 10);
        Strand(Db(), rich, host::kParaAttrStrandBoss)->ApplyStyle(0, 1, paragraphStyle);
        AttributeBossList centred;
        InterfacePtr<ITextAttrAlign> align = CreateObject2<ITextAttrAlign>(host::kTextAttrAlignmentBoss);
        align->Set(1);
        centred.ApplyAttribute(align.get());
        // Index 6 is the first character of the second paragraph, behind "Title" and its return.
        Strand(Db(), rich, host::kParaAttrStrandBoss)->ApplyOverrides(6, 1, centred);
        AttributeBossList run;
        InterfacePtr<ITextAttrRealNumber> size =
            CreateObject2<ITextAttrRealNumber>(host::kTextAttrPointSizeBoss);
        // A size with a fraction shows a loss that a whole number would hide.
        size->Set(14.5);
        run.ApplyAttribute(size.get());
        InterfacePtr<ITextAttrUID> font = CreateObject2<ITextAttrUID>(host::kTextAttrFontUIDBoss);
        font->Set(minion);
        run.ApplyAttribute(font.get());
        InterfacePtr<ITextAttrUID> color = CreateObject2<ITextAttrUID>(host::kTextAttrColorBoss);
        color->Set(UtilsBoss::QueryUtils<ISwatchUtils>()->FindSwatch(PMString("C=0 M=100 Y=0 K=0"), Db()));
        run.ApplyAttribute(color.get());
        // The three attributes go on in one call, over "Body" at 6 to 10.
        Strand(Db(), rich, host::kCharAttrStrandBoss)->ApplyOverrides(6, 4, run);
        // Covers "text" at 12 to 16; the special character at 11 stays outside the style.
        Strand(Db(), rich, host::kCharAttrStrandBoss)->ApplyStyle(12, 4, characterStyle);
        const IDFile linked = host::testing::FileAtPath(file);
        hyperlink = host::NewFileHyperlink(Db(), rich, 23, 4, PMString("docs/manual.pdf"), &linked);
        // At the end, a table with text in a cell and a text anchor that "Title" links to.
        doc.SetCellText(doc.AddTable(rich, 34, 2, 2), 1, 1, u"cell & <text>");
        // The anchor's marker goes in at 30, ahead of the table put in at 34, and so moves the
        // table to 35. This hyperlink is made after the one to the file, an order the import test
        // relies on.
        host::NewHyperlinkFromText(Db(), rich, 0, 5,
                                   host::NewTextDestination(Db(), rich, 30, PMString("Last")));
    }
};

TEST_F(RichStoryFixture, TheFilteredExportIsTheSameInAnyPiecesAndCarriesBothEdits) {
    const std::string whole = Exported(rich);
    // One byte a write splits every tag, attribute and entity, so the filter must carry its state
    // from one write to the next.
    EXPECT_EQ(Exported(rich, ICMLWritePieces::kOneByte), whole);
    // Fixed seeds make a failure repeatable.
    for (uint32 seed : {1u, 2u, 3u})
        EXPECT_EQ(Exported(rich, ICMLWritePieces::kRandom, seed), whole) << seed;
    EXPECT_NE(
        whole.find("PostScriptName=\"MinionPro-Regular\" Status=\"Installed\" FontStyleName=\"Regular\" "
                   "PlatformName=\"MinionPro-Regular.otf\""),
        std::string::npos);
    // The prefix marks a name left unwritten, so none may remain in the output.
    EXPECT_EQ(whole.find("$ID/"), std::string::npos);
    EXPECT_NE(whole.find("<ListItem type=\"string\">" + file + "</ListItem>"), std::string::npos);
}

TEST_F(RichStoryFixture, AStoryExportedFilteredAndImportedIsEqualInTextAndFormatting) {
    UIDRef imported;
    // Exported and imported within one document, so the original stays at hand to compare with.
    ASSERT_EQ(Import(Exported(rich, ICMLWritePieces::kOneByte), &imported), kSuccess);
    InterfacePtr<ITextModel> before(Db(), rich, UseDefaultIID());
    InterfacePtr<ITextModel> after(imported, UseDefaultIID());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->GetText(0, after->TotalLength()), before->GetText(0, before->TotalLength()));
    for (ClassID strandClass : {host::kParaAttrStrandBoss, host::kCharAttrStrandBoss}) {
        InterfacePtr<IAttributeStrand> from = Strand(Db(), rich, strandClass);
        InterfacePtr<IAttributeStrand> to = Strand(Db(), imported.GetUID(), strandClass);
        // Compares character by character and not run by run, so the same formatting cut into
        // other runs still counts as equal.
        for (int32 i = 0; i < before->TotalLength(); ++i) {
            int32 count = 0, start = 0;
            // Comparing UIDs asks for more than equal styles: the import has to find the
            // document's own styles again and not make copies.
            EXPECT_EQ(to->GetStyleUID(i, nullptr), from->GetStyleUID(i, nullptr)) << i;
            EXPECT_TRUE(to->GetLocalOverrides(i, &count, &start)
                            ->IsEqual(from->GetLocalOverrides(i, &count, &start), Db()))
                << static_cast<uint32>(strandClass) << " at " << i;
        }
    }
    InterfacePtr<IOwnedItemStrand> owned(imported, UseDefaultIID());
    // The character at 17 owns a holder, and the frame itself is the holder's first child.
    InterfacePtr<IHierarchy> holder(Db(), owned->GetOwnedUID(17), UseDefaultIID());
    ASSERT_TRUE(holder);
    InterfacePtr<IGeometry> frame(Db(), holder->GetChildUID(0), UseDefaultIID());
    EXPECT_EQ(frame->GetInnerBounds().Width(), 20);
    EXPECT_EQ(frame->GetInnerBounds().Height(), 10);
    // The table and the anchor, which the hyperlink from "Title" leads to, come back.
    EXPECT_TRUE(InterfacePtr<ITableModel>(Db(), owned->GetOwnedUID(35), UseDefaultIID()));
    // The anchor's marker stands at 30, where "Last" began, and pushes the table from 34 to 35.
    InterfacePtr<ITextMarker> marker(Db(), owned->GetOwnedUID(30), UseDefaultIID());
    ASSERT_TRUE(marker);
    InterfacePtr<IHyperlinkTable> table(Db(), Db()->GetRootUID(), UseDefaultIID());
    // The last hyperlink is the one from "Title" and the last but one leads to the file, as they
    // were made in the fixture.
    InterfacePtr<IHyperlink> toAnchor(Db(), table->GetNthHyperlinkUID(table->GetHyperlinkCount() - 1),
                                      UseDefaultIID());
    // The original anchor is still in this document, so this shows that the restored hyperlink
    // leads to the imported anchor and not to the old one.
    EXPECT_EQ(toAnchor->GetDestinationUID(), marker->GetDestinationUID());
    EXPECT_EQ(InterfacePtr<IRangeObject>(Db(), toAnchor->GetSourceUID(), UseDefaultIID())->GetStart(), 0);
    // The hyperlink to the file comes back with the file's full path, linked to the file.
    InterfacePtr<IHyperlink> restored(Db(), table->GetNthHyperlinkUID(table->GetHyperlinkCount() - 2),
                                      UseDefaultIID());
    InterfacePtr<IRangeObject> source(Db(), restored->GetSourceUID(), UseDefaultIID());
    // Rules out the original's hyperlink, which covers the same positions in the other story.
    EXPECT_EQ(source->GetTextModelUID(), imported.GetUID());
    EXPECT_EQ(source->GetStart(), 23);
    EXPECT_EQ(source->GetLength(), 4);
    InterfacePtr<IFileDestination> destination(Db(), restored->GetDestinationUID(), UseDefaultIID());
    EXPECT_EQ(destination->GetPath().GetUTF8String(), file);
    InterfacePtr<ILinkedObject> links(restored.get(), UseDefaultIID());
    IDFile linked;
    // Asserted and not just expected, since the next line takes the first link.
    ASSERT_EQ(links->GetLinks().Length(), 1);
    EXPECT_TRUE(UtilsBoss::QueryUtils<ILinkUtils>()->ResolveLinkFile(links->GetLinks().GetRef(0), &linked));
    EXPECT_EQ(linked.GetPath().GetText().View(), std::u16string(file.begin(), file.end()));
}

TEST_F(ICMLFixture, FontsGetPlatformNamesOnlyWhereTheExportLeftThemUnwritten) {
    std::string error;
    // The last column is the platform name. The one for Regular starts with the prefix itself,
    // which the filter drops, and the rest has characters that must be escaped: & becomes &amp;,
    // the quotes &quot;, the colon \%3a and the percent sign %25.
    ASSERT_TRUE(
        host::LoadFontCatalogueText("family A\n"
                                    "face Regular | A-Regular | - | | | | $ID/A & \"B\": 100%\n"
                                    "face Bold | A-Bold | B | | | | A-Bold.otf\n",
                                    &error))
        << error;
    struct Case {
        const char* xml;
        // Null means that the XML must come out unchanged.
        const char* filtered;
    };
    // An edit needs four things at once: a Font directly in a FontFamily directly in the Document,
    // an unwritten platform name, a PostScript name, and a face of that name in the catalogue. The
    // order of the attributes and the kind of quotes are kept.
    const Case cases[] = {
        {"<FontFamily><Font PostScriptName=\"A-Regular\" PlatformName=\"$ID/\"/></FontFamily>",
         "<FontFamily><Font PostScriptName=\"A-Regular\" PlatformName=\"A &amp; &quot;B&quot;\\%3a 100%25\"/>"
         "</FontFamily>"},
        // A start tag with content counts as well.
        {"<FontFamily><Font PlatformName='$ID/' PostScriptName='A-Bold'></Font></FontFamily>",
         "<FontFamily><Font PlatformName='A-Bold.otf' PostScriptName='A-Bold'></Font></FontFamily>"},
        // A real platform name, an unknown face, no PostScript name: nothing to do.
        {"<FontFamily><Font PostScriptName=\"A-Regular\" PlatformName=\"Other\"/></FontFamily>", nullptr},
        {"<FontFamily><Font PostScriptName=\"Z-Regular\" PlatformName=\"$ID/\"/></FontFamily>", nullptr},
        {"<FontFamily><Font PostScriptName=\"\" PlatformName=\"$ID/\"/></FontFamily>", nullptr},
        // Fonts outside a font family are no fonts of the document.
        {"<Font PostScriptName=\"A-Regular\" PlatformName=\"$ID/\"/>", nullptr},
        {"<Story><FontFamily><Font PostScriptName=\"A-Regular\" PlatformName=\"$ID/\"/></FontFamily></Story>",
         nullptr},
    };
    for (const Case& c : cases) {
        const std::string xml = std::string("<?xml version=\"1.0\"?><Document>") + c.xml + "</Document>";
        const std::string expected = std::string("<?xml version=\"1.0\"?><Document>") +
                                     (c.filtered ? c.filtered : c.xml) + "</Document>";
        EXPECT_EQ(Filtered(xml), expected) << c.xml;
        // Whole and byte by byte must agree, or the edit would depend on where a write happens to
        // end.
        EXPECT_EQ(Filtered(xml, 1), expected) << c.xml;
    }
}

TEST_F(ICMLFixture, OnlyTheFirstStringItemOfAHyperlinksListGetsTheLinkedFilesPath) {
    // The ampersand makes the path need escaping when it is written into the XML.
    const std::string file = folder.MakeFile("a&b.pdf");
    const IDFile linked = host::testing::FileAtPath(file);
    const UID hyperlink = host::NewFileHyperlink(Db(), story, 0, 5, PMString("a&amp;b.pdf"), &linked);
    const UID unlinked = host::NewFileHyperlink(Db(), story, 6, 5, PMString("c.pdf"));
    // Builds the Self value as "u" and the UID in lower-case hex: UID 26 gives "u1a".
    auto selfOf = [](UID uid) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "u%x", uid);
        return std::string(digits);
    };
    const std::string self = selfOf(hyperlink);
    // Works on a copy, so file keeps its plain ampersand for the other uses.
    const std::string full =
        "<ListItem type=\"string\">" + std::string(file).replace(file.find('&'), 1, "&amp;") + "</ListItem>";
    auto list = [](const std::string& items) {
        return "<Destination type=\"list\">" + items + "</Destination>";
    };
    auto link = [](const std::string& selfValue, const std::string& content) {
        return "<Hyperlink Self=\"" + selfValue + "\"><Properties>" + content + "</Properties></Hyperlink>";
    };
    const std::string relative = "<ListItem type=\"string\">a&amp;b.pdf</ListItem>";
    struct Case {
        std::string xml;
        // Empty means unchanged, so a case without an edit need not repeat its XML.
        std::string filtered;
    };
    // The UID may follow either "u" or "Hyperlink"; substr(1) cuts the "u" off to build the second
    // form.
    const Case cases[] = {
        {link(self, list(relative)), link(self, list(full))},
        {link("Hyperlink" + self.substr(1), list(relative)), link("Hyperlink" + self.substr(1), list(full))},
        // An absolute path, a second string item, a first item of another type, and what
        // follows such a list: no edit, and no path of one hyperlink given to the next.
        {link(self, list("<ListItem type=\"string\">" + file + "</ListItem>")), {}},
        {link(self, list("<ListItem type=\"long\">1</ListItem>" + relative)), {}},
        {link(self, list("<ListItem type=\"long\">1</ListItem>")) + link("u0", list(relative)), {}},
        {link(self, list(relative + relative)), link(self, list(full + relative))},
        // Not a list, not a hyperlink of the document, no link to a file, outside a hyperlink.
        {link(self, "<Destination type=\"object\">" + relative + "</Destination>"), {}},
        {link(self + "x", list(relative)), {}},
        {link(selfOf(story), list(relative)), {}},
        {link(selfOf(unlinked), list(relative)), {}},
        {list(relative), {}},
        {link(self, list("<ListItem type=\"string\">a<b/>c</ListItem>")), {}},
    };
    for (const Case& c : cases) {
        const std::string xml = "<Document>" + c.xml + "</Document>";
        const std::string expected = "<Document>" + (c.filtered.empty() ? c.xml : c.filtered) + "</Document>";
        EXPECT_EQ(Filtered(xml), expected) << c.xml;
        // Pieces of 3 bytes cut tags and paths at other places than whole writes do, with the same
        // result asked for.
        EXPECT_EQ(Filtered(xml, 3), expected) << c.xml;
    }
}

TEST(EscapeXmlText, EscapesFromTheEndAndDropsTrailingControls) {
    struct Case {
        const char* text;
        bool attribute;
        const char* escaped;
    };
    // Text needs only & and < escaped, while an attribute also has >, both quotes, the percent
    // sign and the colon changed. A tab inside becomes a space and control characters at the end
    // go, so "a\tb\n\r\x01" ends as "a b". Bytes above 0x7F, negative where char is signed, must
    // not pass for controls.
    const Case cases[] = {
        {"a&b<c>d\"e'f%g:h", false, "a&amp;b&lt;c>d\"e'f%g:h"},
        {"a&b<c>d\"e'f%g:h", true, "a&amp;b&lt;c&gt;d&quot;e&apos;f%25g\\%3ah"},
        {"a\tb\n\r\x01", false, "a b"},
        {"\x01\x02", true, ""},
        {"caf\xC3\xA9", true, "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        // A copy, because the function edits its argument in place.
        std::string text = c.text;
        EscapeXmlText(text, c.attribute);
        EXPECT_EQ(text, c.escaped) << c.text;
    }
}

TEST_F(ICMLFixture, AFailedImportAnswersItsCodeAndLeavesNoStory) {
    const std::string icml = Exported(story);
    // Taken after the export and before the first import, so it is the count that every failure
    // must come back to.
    const int32 stories = StoryCount();
    struct Case {
        std::string bytes;
        ICMLImportFault fault;
        ErrorCode status;
    };
    // The first three rows fail on their bytes alone: no XML, a file cut in half, and XML whose
    // story is empty. The last two use good ICML and have the host fail instead.
    const Case cases[] = {
        {"plain text", ICMLImportFault::kNone, kDamagedICMLError},
        {icml.substr(0, icml.size() / 2), ICMLImportFault::kNone, kDamagedICMLError},
        {"<?xml version=\"1.0\"?><Document><Story/></Document>", ICMLImportFault::kNone, kDamagedICMLError},
        {icml, ICMLImportFault::kThrow, 111639},
        {icml, ICMLImportFault::kNoStory, 111626},
    };
    for (const Case& c : cases) {
        host::testing::SetICMLImportFault(c.fault);
        // Starts as a valid story, so an import that fails without clearing its result would be
        // caught.
        UIDRef imported(Db(), story);
        // Takes a UID just before the import. The next one up is the first the import would use,
        // so it must not be valid afterwards.
        const UID next = Db()->NewUID(host::kSplineItemBoss);
        EXPECT_EQ(Import(c.bytes, &imported), c.status) << c.bytes;
        EXPECT_EQ(imported, UIDRef());
        EXPECT_EQ(StoryCount(), stories);
        EXPECT_FALSE(Db()->IsValidUID(next + 1)) << "an object of the import was left";
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    }
    // The fault belongs to the host and would still be set from the last row, hiding the cause
    // tested next.
    host::testing::SetICMLImportFault(ICMLImportFault::kNone);
    host::UnregisterServiceProvider(host::kTextImportService, host::kICMLImportProviderBoss);
    UIDRef imported;
    // The ICML is good, but with no provider to read it the answer is the general failure and not
    // the code for damaged data.
    EXPECT_EQ(Import(icml, &imported), kFailure);
    EXPECT_EQ(imported, UIDRef());
}

}  // namespace
