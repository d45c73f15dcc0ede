// The host's ICML pieces: platform names of fonts, the ICML file type, hyperlinks to files and
// their links, and the ICML provider's answers to data it cannot read.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/error_utils.h"
#include "host/file_type_registry.h"
#include "host/files.h"
#include "host/fonts.h"
#include "host/hyperlink_files.h"
#include "host/hyperlinks.h"
#include "host/icml.h"
#include "host/import_providers.h"
#include "host/links.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/temp_folder.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

// Checks the host services that ICML work relies on, each through the interface a caller would
// use: font and file type lookups, file hyperlinks with their links, and the import provider found
// through the session's service registry. The font catalogue and the global error code are shared
// by the process, not held by a document, so the provider test clears the error after each import.
// Paths are widened character by character here, which suits the plain ASCII names the tests use.
IDFile FileAt(const std::string& path) {
    return IDFile(adobe::afl::APath(adobe::afl::AString(std::u16string(path.begin(), path.end()))));
}

TEST(ICMLHostTest, FacesAnswerTheirPlatformNamesAndICMLIsFileType319) {
    // The last column of a face is its font file, and the platform name is taken from it. Regular
    // has none and falls back to its PostScript name, Bold loses the "$ID/" prefix, and Italic's
    // is used as written.
    ASSERT_TRUE(
        host::LoadFontCatalogueText("family A\n"
                                    "face Regular | A-Regular | -\n"
                                    "face Bold | A-Bold | B | | | | $ID/A Bold.otf\n"
                                    "face Italic | A-It | I | | | | A-It.otf\n"));
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), UseDefaultIID());
    const char* expected[][2] = {{"A-Regular", "A-Regular"}, {"A-Bold", "A Bold.otf"}, {"A-It", "A-It.otf"}};
    for (const auto& [postScriptName, platformName] : expected) {
        InterfacePtr<IPMFont> face(fonts->QueryFontByName(PMString(postScriptName), 0, 0x40000000, 0, 0));
        ASSERT_TRUE(face) << postScriptName;
        EXPECT_EQ(face->GetPlatformName(1).GetUTF8String(), platformName);
    }
    // The extension is matched whatever its case: "ICML" here, "icml" in the registry's own
    // answer.
    EXPECT_EQ(FileTypeRegistry::GetFileTypeInfoIDForFile(FileAt("/x/story.ICML")), kICMLFileTypeInfoID);
    EXPECT_EQ(FileTypeRegistry::GetCurrentFileType(kICMLFileTypeInfoID), 0x49434D4Cu);
    EXPECT_EQ(FileTypeRegistry::GetCurrentFileExtension(kICMLFileTypeInfoID).GetUTF8String(), "icml");
    EXPECT_EQ(FileTypeRegistry::GetCurrentFileExtension(5).GetUTF8String(), "");  // ICML's old place
    EXPECT_EQ(FileTypeRegistry::GetCurrentFileExtension(1).GetUTF8String(), "txt");
    PMString path;
    // The path is normalised on the way: the doubled slash collapses and "b/.." cancels out.
    FileUtils::IDFileToPMString(FileAt("/a//b/../c.pdf"), path);
    EXPECT_EQ(path.GetUTF8String(), "/a/c.pdf");
}

TEST(ICMLHostTest, AHyperlinkToAFileKeepsItsPathAndIsTheItemOfTheFilesLink) {
    host::testing::DocumentBuilder doc;
    host::testing::TempFolder folder;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"see the manual");
    const IDFile file = FileAt(folder.MakeFile("manual.pdf"));
    // Index 8 with length 6 is the word "manual". The file pointer is what gives the hyperlink a
    // link; the call below leaves it out and gets a hyperlink without one.
    const UID linked = host::NewFileHyperlink(db, story, 8, 6, PMString("manual.pdf"), &file);
    const UID unlinked = host::NewFileHyperlink(db, story, 0, 3, PMString("/elsewhere.pdf"));
    InterfacePtr<IHyperlink> hyperlink(db, linked, UseDefaultIID());
    InterfacePtr<IFileDestination> destination(db, hyperlink->GetDestinationUID(), UseDefaultIID());
    // The destination keeps the path text as it was given, while the link resolves to the full
    // path in the temporary folder.
    EXPECT_EQ(destination->GetPath().GetUTF8String(), "manual.pdf");
    InterfacePtr<IRangeObject> source(db, hyperlink->GetSourceUID(), UseDefaultIID());
    EXPECT_EQ(source->GetStart(), 8);
    EXPECT_EQ(source->GetLength(), 6);
    // The link hangs on the hyperlink object itself, not on its source or destination.
    InterfacePtr<ILinkedObject> links(hyperlink.get(), UseDefaultIID());
    ASSERT_EQ(links->GetLinks().Length(), 1);
    IDFile resolved;
    EXPECT_TRUE(UtilsBoss::QueryUtils<ILinkUtils>()->ResolveLinkFile(links->GetLinks().GetRef(0), &resolved));
    EXPECT_EQ(resolved, file);
    EXPECT_TRUE(InterfacePtr<ILinkedObject>(db, unlinked, UseDefaultIID())->GetLinks().IsEmpty());
    // A UID that is valid but belongs to a story is not a link, so the answer is false.
    EXPECT_FALSE(UtilsBoss::QueryUtils<ILinkUtils>()->ResolveLinkFile(UIDRef(db, story), &resolved));
    InterfacePtr<IHyperlinkObjectUtils> utils = UtilsBoss::QueryUtils<IHyperlinkObjectUtils>();
    EXPECT_TRUE(utils->IsHyperlink(UIDRef(db, linked)));
    EXPECT_FALSE(utils->IsHyperlink(UIDRef(db, story)));
    // A UID with no object behind it gives false here, and as a story below it gives the invalid
    // UID.
    EXPECT_FALSE(utils->IsHyperlink(UIDRef(db, 9999)));
    EXPECT_EQ(host::NewFileHyperlink(db, 9999, 0, 1, PMString("x")), kInvalidUID);
}

TEST(ICMLHostTest, TheProviderReadsOnlyICMLAndRefusesTargetsAndDamage) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMUnknown> service(
        registry->QueryServiceProviderByClassID(host::kTextImportService, host::kICMLImportProviderBoss));
    InterfacePtr<IImportProvider> provider(service.get(), UseDefaultIID());
    ASSERT_TRUE(provider);
    const std::string icml =
        "<?xml version=\"1.0\"?><?aid SnippetType=\"StoryInterchange\"?><Document><Story>"
        "<ParagraphStyleRange><CharacterStyleRange><Content>a&lt;b</Content><?ACE 8?>"
        "</CharacterStyleRange></ParagraphStyleRange></Story></Document>";
    struct Case {
        std::string bytes;
        int32 confidence;
        ErrorCode status;
    };
    // Confidence and import result are separate answers. The text cut three characters short is
    // still recognised but fails to import, as does the one holding ACE 13, while XML without the
    // aid instruction is neither recognised nor imported.
    const Case cases[] = {
        {icml, kHighConfidence, kSuccess},
        {"<?xml version=\"1.0\"?><Document><Story/></Document>", kNoConfidence, kDamagedICMLError},
        {icml.substr(0, icml.size() - 3), kHighConfidence, kDamagedICMLError},
        {"<?xml version=\"1.0\"?><?aid SnippetType=\"StoryInterchange\"?><Document><Story><?ACE 13?></Story>"
         "</Document>",
         kHighConfidence, kDamagedICMLError},
        {"plain text", kNoConfidence, kDamagedICMLError},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IPMStream> stream =
            StreamUtil::CreatePointerStreamRead(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(provider->CanImportThisStream(stream.get()), c.confidence) << c.bytes;
        // The check above read from the stream, so the import gets a new one that starts at the
        // first byte.
        stream = StreamUtil::CreatePointerStreamRead(c.bytes.data(), c.bytes.size());
        UIDRef story;
        EXPECT_EQ(provider->ImportThis(db, stream.get(), 0, &story), c.status) << c.bytes;
        // The story reference is filled in on success and stays invalid after a refusal.
        EXPECT_EQ(story.GetUID() != kInvalidUID, c.status == kSuccess) << c.bytes;
        if (c.status == kSuccess) {
            InterfacePtr<ITextModel> text(story, UseDefaultIID());
            // The entity becomes "<", the ACE 8 instruction becomes the character 8, and the
            // closing return ends the story's paragraph.
            EXPECT_EQ(text->GetText(0, text->TotalLength()), u"a<b\x08\r");
        }
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(icml.data(), icml.size());
    UIDRef story;
    // These bytes imported well in the first case, so it is the target passed as the last argument
    // that makes the provider refuse.
    EXPECT_EQ(provider->ImportThis(db, stream.get(), 0, &story, UIDRef(db, doc.AddStory(u"x"))), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

}  // namespace
