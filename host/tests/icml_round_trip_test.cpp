// A story saved as ICML and read back: its text and runs, text anchors with the hyperlinks that
// lead to them, URL and page hyperlinks, cross-references, tables with their cells, and inline
// frames with their pictures or their text frames' stories come back as they were, into another
// document and into the same one after the story's text was replaced.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "host/attribute_tags.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/hyperlinks.h"
#include "host/icml.h"
#include "host/import_providers.h"
#include "host/inline_items.h"
#include "host/label_records.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/object_model.h"
#include "host/picture_import.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/table_rows.h"
#include "host/testing/byte_sink.h"
#include "host/testing/document_builder.h"
#include "host/testing/story_description.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/uri.h"
#include "host/utils_boss.h"

namespace {

std::string ExportICML(IDataBase* db, UID story) {
    host::testing::ByteSink sink;
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&sink);
    EXPECT_EQ(UtilsBoss::QueryUtils<IICMLExportUtils>()->ExportStoryAsICML(UIDList(db, story), stream.get()),
              kSuccess);
    return sink.bytes;
}

InterfacePtr<IImportProvider> ICMLProvider() {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMUnknown> service(
        registry->QueryServiceProviderByClassID(host::kTextImportService, host::kICMLImportProviderBoss));
    return InterfacePtr<IImportProvider>(service.get(), UseDefaultIID());
}

// The story the provider makes of the bytes in `db`; the null UID when it refuses them, with the
// global error code left set.
UID ImportICML(IDataBase* db, const std::string& bytes) {
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
    UIDRef story;
    if (ICMLProvider()->ImportThis(db, stream.get(), 0, &story) != kSuccess)
        return kInvalidUID;
    return story.GetUID();
}

std::string Utf8(const PMString& text) { return text.GetUTF8String(); }

// A story holding what the ICML carries beyond plain text: a styled paragraph with overrides, a
// text anchor that a hyperlink and a cross-reference lead to, URL and page hyperlinks, a table
// (header row, merged cells, row heights, a cell attribute, a graphic cell with a picture, an
// anchor and a hyperlink in cell text) and two inline frames: a linked picture with its own
// anchored settings, and a two-column text frame whose story holds an anchor and a hyperlink.
struct RichStory : ::testing::Test {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    UID story = doc.AddStory(u"Heading\rSee Target here and the site.\rTable:\rFrames: and \rEnd");
    UID anchor = kInvalidUID;
    UID url = kInvalidUID;
    UID table = kInvalidUID;
    UID inner = kInvalidUID;

    UID Hyperlink(UID in, int32 start, int32 end, UID destination, const char* name,
                  bool crossReference = false) {
        UID source = kInvalidUID;
        const UIDRef text(db, in);
        const UID format = InterfacePtr<IHyperlinkTable>(db, db->GetRootUID(), UseDefaultIID())
                               ->FindCrossReferenceFormat(PMString("Text Anchor Name"));
        EXPECT_EQ(crossReference
                      ? utils->NewCrossReferenceSource(text, start, end, format, kTrue, &source)
                      : utils->NewHyperlinkTextSource(text, start, end, kInvalidUID, kTrue, &source),
                  kSuccess);
        UID made = kInvalidUID;
        EXPECT_EQ(utils->CreateHyperlink(db, source, db, destination, 0, PMString(name), !crossReference, 0,
                                         kTrue, 2, kInvalidUID, 1, 3, PMString(), &made),
                  kSuccess);
        return made;
    }

    void ApplyCharacterOverride(UID in, int32 start, int32 end, double size) {
        InterfacePtr<ITextAttrRealNumber> attribute =
            CreateObject2<ITextAttrRealNumber>(host::kTextAttrPointSizeBoss);
        attribute->Set(size);
        ASSERT_TRUE(doc.ApplyCharacterAttribute(in, start, end, attribute.get()));
    }

    UID LinkedPicture(UID frame, PMReal width, PMReal height, const char* uri) {
        const UID image = doc.AddPicture(frame, width, height);
        UID resource = kInvalidUID;
        InterfacePtr<ILinkResourceUtils> resources = UtilsBoss::QueryUtils<ILinkResourceUtils>();
        EXPECT_EQ(resources->CreateLinkResource(db, URI(WideString(std::u16string(uri, uri + strlen(uri)))),
                                                host::kDocumentLinkClient, PMString("PNG"), &resource),
                  kSuccess);
        UID link = kInvalidUID;
        EXPECT_EQ(resources->CreateLink(db, nullptr, host::kDocumentLinkClient, image, resource, 0, &link),
                  kSuccess);
        return image;
    }

    RichStory() {
        const UID heading = host::NewStyle(db, host::StyleKind::kParagraph, u"Heading",
                                           host::NewStyleGroup(db, host::StyleKind::kParagraph, u"Titles"));
        InterfacePtr<IAttributeStrand> paragraphs(static_cast<IAttributeStrand*>(
            InterfacePtr<ITextModel>(db, story, UseDefaultIID())
                ->QueryStrand(host::kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
        paragraphs->ApplyStyle(0, 8, heading);
        ApplyCharacterOverride(story, 12, 18, 14.5);
        // "See ^Target here and the site." — the anchor before "Target".
        anchor = host::NewTextDestination(db, story, 12, PMString("Target"), kTrue);
        Hyperlink(story, 13, 19, anchor, "To target");
        utils->NewURLDestination(db, PMString("https://example.com/a?b&c"), &url, PMString("Site"), kTrue, 0);
        Hyperlink(story, 33, 37, url, "Web");
        UID page = kInvalidUID;
        utils->NewPageDestination(db, doc.GetPage(0), &page, PMString("Cover"), kTrue, 1.5, {}, 0, 2);
        Hyperlink(story, 0, 7, page, "");
        // A cross-reference after "Table:" takes the anchor's name as its text.
        Hyperlink(story, 45, 45, anchor, "Ref", true);

        // A table after the cross-reference: a header row; the last row's cells merged.
        table = doc.AddTable(story, 51, 3, 2, 1);
        doc.SetCellText(table, 0, 0, u"Name");
        doc.SetCellText(table, 0, 1, u"Value");
        doc.SetCellText(table, 1, 0, u"one\rtwo");
        doc.MergeCells(table, {2, 0, 3, 2});
        doc.SetCellText(table, 2, 0, u"merged");
        InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
        model->SetRowAttributeList(1,
                                   {{host::kRowMinHeightAttrBoss, 20}, {host::kRowFixedHeightAttrBoss, 30}});
        InterfacePtr<ICellAttributes>(model.get(), UseDefaultIID())
            ->SetAttribute(model->GetGridID({0, 1}), host::kCellAttrLabelBoss,
                           std::string("\x01label\x02", 7));
        doc.SetCellContent(table, 1, 1, host::kGraphicCellContentBoss);
        LinkedPicture(model->GetCellContentUID({1, 1}), 16, 12, "file:///pictures/cell.png");
        int32 cellStart = 0, cellLength = 0;
        InterfacePtr<ITextModel>(db, story, UseDefaultIID())
            ->GetThreadRangeByID(model->GetCellThread(model->GetGridID({2, 0})), &cellStart, &cellLength);
        host::NewTextDestination(db, story, cellStart + 2, PMString("In cell"));
        ApplyCharacterOverride(story, cellStart, cellStart + 2, 9);
        Hyperlink(story, cellStart + 3, cellStart + 6, url, "From cell");

        // After "Frames: ", a picture frame; after "and ", a text frame.
        const UID pictureFrame = doc.AddInlineFrame(story, 61, 40, 30);
        LinkedPicture(pictureFrame, 40, 30, "file:///pictures/a%20b.png");
        InterfacePtr<IHierarchy> holder(db, pictureFrame, UseDefaultIID());
        InterfacePtr<IAnchoredObjectData> settings(db, holder->GetParentUID(), UseDefaultIID());
        settings->SetYOffset(-4.25);
        settings->SetOption2(kTrue);
        settings->SetAnchorPointV(2);
        inner = doc.AddStory(u"Inner text\rsecond");
        ApplyCharacterOverride(inner, 0, 5, 8);
        host::NewTextDestination(db, inner, 6, PMString("Inner"));
        Hyperlink(inner, 12, 18, url, "From inner");
        host::AddTextFrame(db, doc.AddInlineFrame(story, 66, 100, 50), inner, 2, 6);
    }
};

TEST_F(RichStory, ReadIntoAnotherDocumentItIsTheSameStory) {
    const std::string icml = ExportICML(db, story);
    host::testing::DocumentBuilder other;
    const UID imported = ImportICML(other.GetDataBase(), icml);
    ASSERT_NE(imported, kInvalidUID) << Utf8(ErrorUtils::PMGetGlobalErrorString());
    const std::string before = host::testing::DescribeStory(db, story);
    EXPECT_EQ(host::testing::DescribeStory(other.GetDataBase(), imported), before) << icml;
    // What the description looks for is there.
    for (const char* part :
         {"anchor Target flagged", "table 3x2 header 1", "cell 2,0 to 3,2", "picture 1",
          "linked to file:///pictures/a%20b.png by PNG", "text frame of 2 columns", "anchor Inner",
          "anchor In cell", "hyperlink 'From inner' from inner", "cross-reference Text Anchor Name",
          "page 'Cover' 0 zoom 1.5", "url 'Site' https://example.com/a?b&c", "offset 0,-4.25"})
        EXPECT_NE(before.find(part), std::string::npos) << part;
    // Exported again, the story gives the same ICML but for the objects' own names.
    EXPECT_EQ(ExportICML(other.GetDataBase(), imported).size(), icml.size());
}

// Deleting a story's text with a text command deletes what the text held: its tables with
// their cells' text, its inline frames with the story only they show, and the hyperlinks from
// its text and cells. Its text anchor stays, without character, for the hyperlink from another
// story that leads to it.
TEST_F(RichStory, DeletingItsTextDeletesWhatTheTextHeld) {
    const UID elsewhere = doc.AddStory(u"Go to the target");
    const UID incoming = Hyperlink(elsewhere, 10, 16, anchor, "Incoming");
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    InterfacePtr<ITextModelCmds> cmds(db, story, UseDefaultIID());
    ASSERT_EQ(CmdUtils::ProcessCommand(
                  InterfacePtr<ICommand>(cmds->DeleteCmd(0, text->GetPrimaryStoryThreadSpan() - 1, 0)).get()),
              kSuccess);
    EXPECT_EQ(text->TotalLength(), 1) << "cell threads left behind";
    EXPECT_FALSE(db->IsValidUID(table));
    EXPECT_FALSE(db->IsValidUID(inner));
    InterfacePtr<IHyperlinkTable> hyperlinks(db, db->GetRootUID(), UseDefaultIID());
    ASSERT_EQ(hyperlinks->GetHyperlinkCount(), 1);
    EXPECT_EQ(hyperlinks->GetNthHyperlinkUID(0), incoming);
    EXPECT_EQ(InterfacePtr<IHyperlink>(db, incoming, UseDefaultIID())->GetDestinationUID(), anchor);
    EXPECT_TRUE(InterfacePtr<ITextDestination>(db, anchor, UseDefaultIID()));
}

// As a lock does: the story's text is replaced after its ICML was taken, which leaves its text
// anchor without a character; read back into the same document, the anchor takes over the old
// one with its UID, so a hyperlink from another story that led to it leads to the new one.
TEST_F(RichStory, ReadBackAfterItsTextWasReplacedItTakesItsAnchorsBack) {
    const UID elsewhere = doc.AddStory(u"Go to the target");
    const UID incoming = Hyperlink(elsewhere, 10, 16, anchor, "Incoming");
    const std::string before = host::testing::DescribeStory(db, story);
    const std::string icml = ExportICML(db, story);
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    ASSERT_TRUE(text->Delete(0, text->GetPrimaryStoryThreadSpan() - 1));
    InterfacePtr<IHyperlinkTable> hyperlinks(db, db->GetRootUID(), UseDefaultIID());
    for (int32 n = hyperlinks->GetHyperlinkCount() - 1; n >= 0; --n) {
        if (hyperlinks->GetNthHyperlinkUID(n) != incoming)
            hyperlinks->RemoveHyperlink(hyperlinks->GetNthHyperlinkUID(n));
    }

    const UID imported = ImportICML(db, icml);
    ASSERT_NE(imported, kInvalidUID) << Utf8(ErrorUtils::PMGetGlobalErrorString());
    EXPECT_EQ(host::testing::DescribeStory(db, imported), before);
    InterfacePtr<ITextDestination> taken(db, anchor, UseDefaultIID());
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->GetTextModelUID(), imported);
    EXPECT_EQ(InterfacePtr<ITextMarker>(db, taken->GetMarkerUID(), UseDefaultIID())->GetPosition(), 12);
    EXPECT_EQ(InterfacePtr<IHyperlink>(db, incoming, UseDefaultIID())->GetDestinationUID(), anchor);

    // Read once more while that anchor stands, the new one gets a name of the host's.
    const UID again = ImportICML(db, icml);
    ASSERT_NE(again, kInvalidUID);
    InterfacePtr<IOwnedItemStrand> owned(db, again, UseDefaultIID());
    InterfacePtr<ITextMarker> marker(db, owned->GetOwnedUID(12), UseDefaultIID());
    InterfacePtr<ITextDestination> second(db, marker->GetDestinationUID(), UseDefaultIID());
    EXPECT_TRUE(InterfacePtr<IHyperlinkDestination>(second.get(), UseDefaultIID())->IsNameAutomatic());
    EXPECT_NE(Utf8(second->GetName()), "Target");
}

// As an unlock does: the story read back is moved into another story (the text utility's move),
// and all it holds goes with its text.
TEST_F(RichStory, ReadBackAndMovedIntoAnotherStoryAllItHoldsGoesWithIt) {
    const UID imported = ImportICML(db, ExportICML(db, story));
    ASSERT_NE(imported, kInvalidUID) << Utf8(ErrorUtils::PMGetGlobalErrorString());
    const std::string read = host::testing::DescribeStory(db, imported);
    const UID prototype = doc.AddStory(u"");
    InterfacePtr<ICommand> move(UtilsBoss::QueryUtils<ITextUtils>()->CreateMoveStoryTextCmd(
        UIDRef(db, imported), UIDRef(db, prototype), RangeData{0, 0}, 0));
    ASSERT_EQ(CmdUtils::ProcessCommand(move.get()), kSuccess);
    EXPECT_EQ(host::testing::DescribeStory(db, prototype), read);
}

// As an import of a locked prototype does: the story read back is deleted when done, and takes
// what its text holds with it, so that reading it again gives the same story, names and all.
TEST_F(RichStory, ADeletedReadBackStoryLeavesNothingBehind) {
    const std::string icml = ExportICML(db, story);
    host::testing::DocumentBuilder other;
    IDataBase* into = other.GetDataBase();
    const auto counts = [&] {
        InterfacePtr<IStoryList> stories(into, into->GetRootUID(), UseDefaultIID());
        InterfacePtr<IHyperlinkTable> hyperlinks(into, into->GetRootUID(), UseDefaultIID());
        InterfacePtr<ILinkManager> links(into, into->GetRootUID(), UseDefaultIID());
        return std::to_string(stories->GetStoryCount()) + " stories, " +
               std::to_string(hyperlinks->GetHyperlinkCount()) + " hyperlinks, " +
               std::to_string(links->GetLinkCount()) + " links";
    };
    const std::string before = counts();
    const UID first = ImportICML(into, icml);
    ASSERT_NE(first, kInvalidUID);
    const std::string read = host::testing::DescribeStory(into, first);
    InterfacePtr<IOwnedItemStrand> owned(into, first, UseDefaultIID());
    const UID readTable = owned->GetOwnedUID(51);
    const UID holder = owned->GetOwnedUID(61);
    InterfacePtr<ICommand> remove(
        InterfacePtr<IItemCommands>(into, first, UseDefaultIID())->GetDeleteCmd(kTrue));
    owned.reset();
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(into->IsValidUID(readTable));
    EXPECT_FALSE(into->IsValidUID(holder));

    const UID second = ImportICML(into, icml);
    ASSERT_NE(second, kInvalidUID);
    EXPECT_EQ(host::testing::DescribeStory(into, second), read);
}

// Tables, anchors and frames that cannot be, and limits on size and nesting, are damage: the
// import says where, makes nothing and leaves the document's stories as they were.
TEST(ICMLRoundTripTest, MalformedTablesAnchorsAndFramesAreReportedAndMakeNothing) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const auto icml = [](const std::string& story) {
        return "<?xml version=\"1.0\"?><?aid SnippetType=\"StoryInterchange\"?><Document><Story Self=\"u1\">"
               "<ParagraphStyleRange><CharacterStyleRange>" +
               story + "</CharacterStyleRange></ParagraphStyleRange></Story></Document>";
    };
    const std::string table =
        "<Table HeaderRowCount=\"0\" FooterRowCount=\"0\" BodyRowCount=\"2\" ColumnCount=\"2\">";
    const std::string cell = "<Cell Name=\"0:0\"><ParagraphStyleRange><CharacterStyleRange>";
    std::string deep = "<Content>x</Content>";
    for (int n = 0; n < 10; ++n)
        deep =
            "<Rectangle Width=\"1\" Height=\"1\" AnchoredPosition=\"0\"><TextFrame><Story>"
            "<ParagraphStyleRange><CharacterStyleRange>" +
            deep + "</CharacterStyleRange></ParagraphStyleRange></Story></TextFrame></Rectangle>";
    const struct {
        std::string story;
        const char* why;
    } cases[] = {
        {table + "<Cell Name=\"2:0\"/></Table>", "a cell outside its table"},
        {table + "<Cell Name=\"0:0\" RowSpan=\"2\"/><Cell Name=\"0:1\"/></Table>", "cells that overlap"},
        {table + "<Cell Name=\"x\"/></Table>", "a cell outside its table"},
        {table + "<Row Name=\"5\"/></Table>", "a row outside its table"},
        {table + "<Cell Name=\"0:0\"><CellAttribute Class=\"1\" Value=\"0g\"/></Cell></Table>",
         "a cell attribute value that is not hexadecimal bytes"},
        {table + cell + table + "</Table></CharacterStyleRange></ParagraphStyleRange></Cell></Table>",
         "a table inside a table"},
        {"<Table HeaderRowCount=\"0\" FooterRowCount=\"0\" BodyRowCount=\"0\" ColumnCount=\"2\"/>",
         "a table with a bad or too large shape"},
        {"<Table HeaderRowCount=\"0\" FooterRowCount=\"0\" BodyRowCount=\"70000\" ColumnCount=\"1\"/>",
         "a table with a bad or too large shape"},
        {"<Table HeaderRowCount=\"-1\" FooterRowCount=\"0\" BodyRowCount=\"2\" ColumnCount=\"1\"/>",
         "a table with a bad or too large shape"},
        {"<Table HeaderRowCount=\"0\" FooterRowCount=\"0\" ColumnCount=\"1\"/>",
         "a bad or missing number BodyRowCount"},
        {"<HyperlinkTextDestination Name=\"A\" Flagged=\"yes\"/>",
         "a flag Flagged that is neither true nor false"},
        {"<Rectangle Width=\"1\" Height=\"-1\" AnchoredPosition=\"0\"/>",
         "an inline frame of a negative size"},
        {"<Rectangle Width=\"1\" Height=\"1\" AnchoredPosition=\"0\" ItemTransform=\"1 0 0 1 0\" Bounds=\"0 "
         "0 1 1\"/>",
         "bad numbers ItemTransform"},
        {"<Rectangle Width=\"1\" Height=\"1\" AnchoredPosition=\"0\"><Image PictureKind=\"9\"/></Rectangle>",
         "an unknown picture kind"},
        {"<Rectangle Width=\"1\" Height=\"1\" AnchoredPosition=\"0\"><Image/><Image/></Rectangle>",
         "two pictures in one frame or cell"},
        {"<Rectangle Width=\"1\" Height=\"1\" AnchoredPosition=\"0\"><TextFrame "
         "ColumnCount=\"0\"/></Rectangle>",
         "a text frame with a bad column count or gutter"},
        {"<Rectangle Width=\"1\" Height=\"1\" AnchoredPosition=\"0\"><TextFrame><Story/><Story/></TextFrame>"
         "</Rectangle>",
         "a text frame with two stories"},
        {deep, "inline text frames nested too deep"},
    };
    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    const int32 count = stories->GetStoryCount();
    for (const auto& c : cases) {
        EXPECT_EQ(ImportICML(db, icml(c.story)), kInvalidUID) << c.story;
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kDamagedICMLError) << c.story;
        EXPECT_EQ(Utf8(ErrorUtils::PMGetGlobalErrorString()), std::string("ICML: ") + c.why) << c.story;
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        EXPECT_EQ(stories->GetStoryCount(), count) << c.story;
    }
}

// The export writes nothing the import would refuse: a story whose text frames nest as deep as
// the import takes comes back whole, one level deeper or with too large a table is refused.
TEST(ICMLRoundTripTest, TheExportRefusesWhatTheImportWouldNotTake) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const auto nested = [&](int depth) {
        UID story = doc.AddStory(u"deepest");
        for (int n = 0; n < depth; ++n) {
            const UID outer = doc.AddStory(u"level");
            host::AddTextFrame(db, doc.AddInlineFrame(outer, 2, 10, 10), story);
            story = outer;
        }
        return story;
    };
    const UID deep = nested(8);
    host::testing::DocumentBuilder other;
    const UID imported = ImportICML(other.GetDataBase(), ExportICML(db, deep));
    ASSERT_NE(imported, kInvalidUID) << Utf8(ErrorUtils::PMGetGlobalErrorString());
    EXPECT_EQ(host::testing::DescribeStory(other.GetDataBase(), imported),
              host::testing::DescribeStory(db, deep));

    const UID tooLarge = doc.AddStory(u"x");
    doc.AddTable(tooLarge, 0, 65, 64);
    for (UID refused : {nested(9), tooLarge}) {
        host::testing::ByteSink sink;
        std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&sink);
        EXPECT_EQ(
            UtilsBoss::QueryUtils<IICMLExportUtils>()->ExportStoryAsICML(UIDList(db, refused), stream.get()),
            kFailure);
        EXPECT_TRUE(sink.bytes.empty());
    }
}

// What a hyperlink or picture leads to that the document cannot give is left out, not damage:
// a page beyond the document, a reference to no destination, an anchor elsewhere that does not
// exist, a picture link that names no file; the story and the rest come back.
TEST(ICMLRoundTripTest, DestinationsTheDocumentCannotGiveAreLeftOut) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID elsewhere = doc.AddStory(u"x");
    host::NewTextDestination(db, elsewhere, 0, PMString("Elsewhere"));
    const std::string icml =
        "<?xml version=\"1.0\"?><?aid SnippetType=\"StoryInterchange\"?><Document><Story Self=\"u1\">"
        "<ParagraphStyleRange><CharacterStyleRange><Content>abcdef</Content>"
        "<Rectangle Width=\"4\" Height=\"4\" AnchoredPosition=\"0\"><Image Bounds=\"0 0 4 4\">"
        "<Link LinkResourceURI=\"https://example.com/p.png\" ProviderName=\"PNG\"/></Image></Rectangle>"
        "</CharacterStyleRange></ParagraphStyleRange></Story>"
        "<HyperlinkPageDestination Self=\"p\" Name=\"Far\" PageIndex=\"7\"/>"
        "<HyperlinkTextDestination Self=\"t\" Name=\"Elsewhere\"/>"
        "<HyperlinkTextDestination Self=\"m\" Name=\"Missing\"/>"
        "<HyperlinkTextSource Self=\"s1\" Start=\"0\" Length=\"1\"/>"
        "<HyperlinkTextSource Self=\"s2\" Start=\"1\" Length=\"1\"/>"
        "<HyperlinkTextSource Self=\"s3\" Start=\"2\" Length=\"1\"/>"
        "<HyperlinkTextSource Self=\"s4\" Start=\"3\" Length=\"9\"/>"
        "<HyperlinkTextSource Self=\"s5\" Story=\"u9\" Start=\"0\" Length=\"1\"/>"
        "<Hyperlink Source=\"s1\"><Properties><Destination type=\"object\">HyperlinkPageDestination/p"
        "</Destination></Properties></Hyperlink>"
        "<Hyperlink Source=\"s2\" Name=\"Out\"><Properties><Destination "
        "type=\"object\">HyperlinkTextDestination/t"
        "</Destination></Properties></Hyperlink>"
        "<Hyperlink Source=\"s3\"><Properties><Destination type=\"object\">HyperlinkTextDestination/m"
        "</Destination></Properties></Hyperlink>"
        "<Hyperlink Source=\"s4\"><Properties><Destination type=\"object\">HyperlinkTextDestination/t"
        "</Destination></Properties></Hyperlink>"
        "<Hyperlink Source=\"s5\"><Properties><Destination type=\"object\">HyperlinkTextDestination/t"
        "</Destination></Properties></Hyperlink>"
        "</Document>";
    const UID imported = ImportICML(db, icml);
    ASSERT_NE(imported, kInvalidUID) << Utf8(ErrorUtils::PMGetGlobalErrorString());
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    const std::string description = host::testing::DescribeStory(db, imported);
    EXPECT_EQ(description.find("linked"), std::string::npos) << description;
    EXPECT_NE(description.find("picture 0"), std::string::npos) << description;
    // Only the hyperlink to the anchor that exists elsewhere comes back.
    EXPECT_NE(description.find("hyperlink 'Out' from 1+1 look 0100 to anchor 'Elsewhere' at 0"),
              std::string::npos)
        << description;
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(table->GetHyperlinkCount(), 1);
}

// A paragraph's alignment and tab stops in ICML's own forms, a Justification and a TabList, are
// read into the paragraph and written so again; an alignment without a word of Justification
// goes by its tag name. Words and stops that cannot be are damage.
TEST(ICMLRoundTripTest, JustificationAndTabListAreReadAndWrittenBack) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const auto icml = [](const std::string& paragraphs) {
        return "<?xml version=\"1.0\"?><?aid SnippetType=\"StoryInterchange\"?><Document><Story "
               "Self=\"u1\">" +
               paragraphs + "</Story></Document>";
    };
    const auto stop = [](const std::string& fields) {
        return "<ListItem type=\"record\">" + fields + "</ListItem>";
    };
    const std::string story = icml(
        "<ParagraphStyleRange "
        "Justification=\"CenterAlign\"><CharacterStyleRange><Content>Prices</Content><Br/>"
        "</CharacterStyleRange></ParagraphStyleRange>"
        "<ParagraphStyleRange Justification=\"FullyJustified\"><Properties><TabList type=\"list\">" +
        stop("<Alignment type=\"enumeration\">CharacterAlign</Alignment><AlignmentCharacter "
             "type=\"string\">,</AlignmentCharacter><Leader type=\"string\">. </Leader><Position "
             "type=\"unit\">150.5</Position>") +
        stop("<Alignment type=\"enumeration\">RightAlign</Alignment><AlignmentCharacter "
             "type=\"string\"></AlignmentCharacter><Position type=\"unit\">234</Position>") +
        stop("<Position type=\"unit\">12</Position>") +
        "</TabList></Properties><CharacterStyleRange><Content>Tea\t12,25\tpot</Content><Br/>"
        "</CharacterStyleRange></ParagraphStyleRange>"
        "<ParagraphStyleRange pTextAlignment=\"9\"><CharacterStyleRange><Content>End</Content>"
        "</CharacterStyleRange></ParagraphStyleRange>");
    const UID read = ImportICML(db, story);
    ASSERT_NE(read, kInvalidUID) << Utf8(ErrorUtils::PMGetGlobalErrorString());
    const std::string described = host::testing::DescribeStory(db, read);
    for (const char* run : {"pTextAlignment=1", "pTabRuler=12,0,46;150.5,3,44,46,32;234,2,0 pTextAlignment=6",
                            "pTextAlignment=9"})
        EXPECT_NE(described.find(run), std::string::npos) << run << " in\n" << described;

    const std::string written = ExportICML(db, read);
    for (const char* form :
         {"Justification=\"CenterAlign\"", "Justification=\"FullyJustified\"", "pTextAlignment=\"9\"",
          "<Properties><TabList type=\"list\"><ListItem type=\"record\"><Alignment "
          "type=\"enumeration\">LeftAlign</Alignment><AlignmentCharacter "
          "type=\"string\">.</AlignmentCharacter><Leader type=\"string\"></Leader><Position "
          "type=\"unit\">12</Position></ListItem>"})
        EXPECT_NE(written.find(form), std::string::npos) << form << " in\n" << written;
    EXPECT_EQ(written.find("pTabRuler"), std::string::npos);
    host::testing::DocumentBuilder other;
    const UID again = ImportICML(other.GetDataBase(), written);
    ASSERT_NE(again, kInvalidUID) << Utf8(ErrorUtils::PMGetGlobalErrorString());
    EXPECT_EQ(host::testing::DescribeStory(other.GetDataBase(), again), described);

    const auto tabs = [&](const std::string& fields) {
        return "<ParagraphStyleRange><Properties><TabList>" + stop(fields) +
               "</TabList></Properties></ParagraphStyleRange>";
    };
    const struct {
        std::string paragraph;
        const char* why;
    } damaged[] = {
        {"<ParagraphStyleRange Justification=\"Centre\"/>",
         "a Justification other than LeftAlign, CenterAlign, RightAlign, LeftJustified, CenterJustified, "
         "RightJustified, FullyJustified, ToBindingSide or AwayFromBindingSide"},
        {tabs("<Position>1in</Position>"), "a tab stop without a Position that is a number"},
        {tabs("<Alignment>LeftAlign</Alignment>"), "a tab stop without a Position that is a number"},
        {tabs("<Position>1</Position><Alignment>LeftJustified</Alignment>"),
         "a tab stop whose Alignment is not LeftAlign, CenterAlign, RightAlign or CharacterAlign"},
        {tabs("<Position>1</Position><AlignmentCharacter>.,</AlignmentCharacter>"),
         "a tab stop with more than one AlignmentCharacter or more than two Leader characters"},
        {tabs("<Position>1</Position><Leader>...</Leader>"),
         "a tab stop with more than one AlignmentCharacter or more than two Leader characters"},
    };
    for (const auto& c : damaged) {
        EXPECT_EQ(ImportICML(db, icml(c.paragraph)), kInvalidUID) << c.paragraph;
        EXPECT_EQ(Utf8(ErrorUtils::PMGetGlobalErrorString()), std::string("ICML: ") + c.why) << c.paragraph;
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
}

// A frame's bounds are read and written top, left, bottom, right: a frame 40 pt wide and 100 pt
// tall, its bounds written "0 0 100 40", is 40 x 100 and is written back so.
TEST(ICMLRoundTripTest, AFramesBoundsAreTopLeftBottomRight) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const std::string icml =
        "<?xml version=\"1.0\"?><?aid SnippetType=\"StoryInterchange\"?><Document><Story Self=\"u1\">"
        "<ParagraphStyleRange><CharacterStyleRange><Content>a</Content>"
        "<Rectangle Width=\"40\" Height=\"100\" AnchoredPosition=\"0\" Bounds=\"0 0 100 40\" "
        "ItemTransform=\"1 0 0 1 0 0\"/></CharacterStyleRange></ParagraphStyleRange></Story></Document>";
    const UID imported = ImportICML(db, icml);
    ASSERT_NE(imported, kInvalidUID) << Utf8(ErrorUtils::PMGetGlobalErrorString());
    InterfacePtr<IOwnedItemStrand> owned(db, imported, UseDefaultIID());
    InterfacePtr<IHierarchy> holder(db, owned->GetOwnedUID(1), UseDefaultIID());
    ASSERT_TRUE(holder);
    InterfacePtr<IGeometry> frame(db, holder->GetChildUID(0), UseDefaultIID());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetInnerBounds().Width(), 40);
    EXPECT_EQ(frame->GetInnerBounds().Height(), 100);
    const std::string written = ExportICML(db, imported);
    EXPECT_NE(written.find("Bounds=\"0 0 100 40\""), std::string::npos) << written;
}

}  // namespace
