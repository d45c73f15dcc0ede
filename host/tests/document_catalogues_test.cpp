/*
 * Builds documents in memory, writes them to bytes, reads the bytes into a second database and
 * checks what comes back. UIDs taken from the first document are used to look things up in the
 * second, so the checks also depend on the byte format keeping UIDs unchanged. Catalogue entries
 * are then found again by path, name or index, and page numbers are worked out afresh from the
 * sections that were read.
 */
#include <gtest/gtest.h>

#include "host/attribute_tags.h"
#include "host/attributes.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/languages.h"
#include "host/masters.h"
#include "host/object_model.h"
#include "host/sections.h"
#include "host/stroke_styles.h"
#include "host/styles.h"
#include "host/swatches.h"
#include "host/testing/document_builder.h"
#include "host/utils_boss.h"

namespace {

using host::testing::DocumentBuilder;

// Masters, styles, swatches, languages and stroke styles come back from the document file.
TEST(DocumentCatalogues, SurviveTheDocumentFile) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID master = doc.AddMasterSpread(u"B", u"Body");
    // Two kinds of link are set up: a master page based on another master spread here, and a
    // document page with a master applied below.
    doc.SetAppliedMaster(doc.GetMasterPage(1, 0), doc.GetMasterSpread(0));
    const UID item = doc.AddGraphicFrameToLayer(doc.GetMasterLayer(1), {0, 0, 10, 10});
    doc.SetAppliedMaster(doc.GetPage(0), master);
    doc.OverrideMasterItem(doc.GetPage(0), item);
    const UID group = host::NewStyleGroup(db, host::StyleKind::kCharacter, u"G");
    // Placing the style inside a group gives it a two-part path, which the lookup after reading
    // has to resolve.
    const UID style = host::NewStyle(db, host::StyleKind::kCharacter, u"Em", group);
    InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
        CreateObject(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
    size->Set(17);
    AttributeBossList own;
    own.ApplyAttribute(size.get());
    InterfacePtr<ITextAttributeList>(db, style, UseDefaultIID())->SetAttributeList(own);
    host::NewStrokeStyle(db, u"Wavy");
    const UID ocean = host::NewSwatch(db, u"Ocean");

    ErrorCode error = 0;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    // Everything below uses the copy, so the test stops here if reading failed and prints the
    // error code.
    ASSERT_TRUE(copy) << error;
    IDataBase* read = copy.get();

    InterfacePtr<IMasterSpread> names(read, master, UseDefaultIID());
    EXPECT_EQ(names->GetName().GetUTF8String(), "B-Body");
    InterfacePtr<IAppliedMaster> applied(read, doc.GetPage(0), UseDefaultIID());
    EXPECT_EQ(applied->GetMasterSpreadUID(), master);
    InterfacePtr<IAppliedMaster> based(read, doc.GetMasterPage(1, 0), UseDefaultIID());
    EXPECT_EQ(based->GetMasterSpreadUID(), doc.GetMasterSpread(0));
    InterfacePtr<IMasterOverrides> overrides(read, doc.GetPage(0), UseDefaultIID());
    // Index 0 means the item is found as the first override recorded on the page.
    EXPECT_EQ(overrides->GetOverrideIndex(item), 0);

    InterfacePtr<IDocument> document(read, read->GetRootUID(), UseDefaultIID());
    InterfacePtr<IStyleGroupManager> characterStyles(document->GetDocWorkSpace(),
                                                     host::StyleListIID(host::StyleKind::kCharacter));
    // The length counts UTF-16 units: G, the separator U+E00B, E and m make 4. The escape takes
    // exactly four hex digits, so the E after it belongs to the style name.
    const PMString path(u"G\uE00BEm", 4);
    EXPECT_EQ(characterStyles->FindByPath(path), style);
    // The style's own attributes, with their values.
    InterfacePtr<ITextAttributeList> attributes(read, style, UseDefaultIID());
    ASSERT_EQ(attributes->GetClassCount(), 1);
    EXPECT_EQ(attributes->GetNthClass(0), host::kTextAttrPointSizeBoss);
    InterfacePtr<ITextAttrRealNumber> readSize(static_cast<ITextAttrRealNumber*>(
        attributes->GetAttributeList()->QueryBossN(0, PMIID{ITextAttrRealNumber::kDefaultIID})));
    EXPECT_EQ(readSize->Get(), 17);

    InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>();
    EXPECT_EQ(swatches->FindSwatch(PMString("Ocean"), read), ocean);
    // The test adds no registration swatch itself, so it checks only that a valid one is found,
    // not which UID it has.
    EXPECT_NE(swatches->GetRegistrationSwatchUID(read), kInvalidUID);

    InterfacePtr<ILanguageList> languages(document->GetDocWorkSpace(), UseDefaultIID());
    // An equal count shows that reading neither drops a language nor adds the application's list a
    // second time.
    EXPECT_EQ(languages->GetLanguageCount(), static_cast<int32>(std::size(host::kApplicationLanguages)));

    InterfacePtr<IStrokeStyleUtils> strokes = UtilsBoss::QueryUtils<IStrokeStyleUtils>();
    InterfacePtr<IStrokeStyleList> list(strokes->QueryStrokeStyleList(read));
    int32 index = -1;
    // The index found here is used to fetch the style, so a failed lookup must end the test.
    ASSERT_TRUE(strokes->FindByName(list.get(), PMString("Wavy"), &index, kTrue));
    InterfacePtr<IStrokeStyle> wavy(list->QueryNthStyle(index));
    // The translatable flag has to survive along with the text: a name given by the caller is not
    // translatable, while that of the style at index 0, which the test did not add, is.
    EXPECT_FALSE(wavy->GetName().GetTranslatable());
    InterfacePtr<IStrokeStyle> solid(list->QueryNthStyle(0));
    EXPECT_TRUE(solid->GetName().GetTranslatable());
}

}  // namespace

namespace {

TEST(Sections, NumberPagesFromTheirSectionsStart) {
    DocumentBuilder doc;
    doc.AddSpread(2);
    doc.AddSpread(2);
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ISectionList> sections(db, db->GetRootUID(), UseDefaultIID());
    // With no section added yet, numbering is the page index plus one, so index 3 gives 4.
    EXPECT_EQ(sections->GetPageNumber(doc.GetPage(3)), 4);
    // The later section is added first, so the numbering must not depend on the order of the
    // calls.
    sections->AddSection(3, 10);
    sections->AddSection(1, 5);
    // Page 0 keeps its number 1; pages 1 and 2 count from 5, giving 5 and 6; pages 3 and 4 count
    // from 10, giving 10 and 11.
    const int32 numbers[] = {1, 5, 6, 10, 11};
    for (int32 i = 0; i < 5; ++i)
        EXPECT_EQ(sections->GetPageNumber(doc.GetPage(i)), numbers[i]) << i;
    // A master page has no number in any section and answers -1.
    EXPECT_EQ(sections->GetPageNumber(doc.GetMasterPage(0, 0)), -1);

    ErrorCode error = 0;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(copy) << error;
    InterfacePtr<ISectionList> read(copy.get(), copy->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(read->GetPageNumber(doc.GetPage(4)), 11);
    // The two added sections join the one that covers the document from its first page, making 3.
    EXPECT_EQ(read->GetSectionCount(), 3);
}

}  // namespace
