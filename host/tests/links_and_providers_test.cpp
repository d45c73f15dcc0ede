/*
 * Checks importing plain text, the registered place providers, the session's application, and
 * links between page items and files. Providers are reached through the session's service
 * registry, while link resources are made and found through utilities and listed by a manager on
 * the document's root object. The link tests also write the document to bytes and read it into a
 * second database, where the same UIDs must name the same objects. Expected failures are cleared
 * from the global error code before the next step.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/application.h"
#include "host/cmd_utils.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/import_providers.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/progress.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

// Looks the provider up by service and class, then asks the same object for its import interface.
// The result is empty if either step finds nothing, so the caller checks it first.
InterfacePtr<IImportProvider> PlainTextProvider() {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMUnknown> provider(registry->QueryServiceProviderByClassID(
        host::kTextImportService, host::kPlainTextImportProviderBoss));
    return InterfacePtr<IImportProvider>(provider.get(), UseDefaultIID());
}

TEST(PlainTextImport, ReadsUTF8TextIntoANewStoryWithCRLineEnds) {
    host::testing::DocumentBuilder doc;
    InterfacePtr<IImportProvider> provider = PlainTextProvider();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->CountFileTypes(), 1);
    EXPECT_EQ(provider->GetFileType(0), kTextFileType);
    EXPECT_EQ(provider->GetFormat(), 0u);
    // kNoConfidence also means that the import itself must fail, and then text is not looked at.
    struct Case {
        std::string bytes;
        int32 confidence;
        std::u16string text;
    };
    // CRLF, LF and CR each become one CR, and the story ends with a further CR, so even empty
    // input gives a text of one character. The leading byte order mark is dropped. A byte that is
    // not UTF-8 and a zero byte are both refused; the length of 3 is given so that the string
    // keeps its zero byte.
    const Case cases[] = {
        {"a\r\nb\nc\rd", kMediumConfidence, u"a\rb\rc\rd\r"},
        {"\xEF\xBB\xBF\xC3\xA9\xF0\x9F\x98\x80", kMediumConfidence, u"\u00E9\U0001F600\r"},
        {"", kMediumConfidence, u"\r"},
        {"a\xFF", kNoConfidence, u""},
        {std::string("a\0b", 3), kNoConfidence, u""},
    };
    for (const Case& c : cases) {
        // The stream is made over the case's own bytes, which outlive it because the cases stand
        // outside the loop.
        std::unique_ptr<IPMStream> stream =
            StreamUtil::CreatePointerStreamRead(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(provider->CanImportThisStream(stream.get()), c.confidence) << c.bytes;
        // The check may have read from the stream, so it goes back to the start for the import to
        // see the text from its first byte.
        stream->Seek(0, kSeekFromStart);
        UIDRef story;
        const ErrorCode status = provider->ImportThis(doc.GetDataBase(), stream.get(), 0, &story);
        // A refused import returns kFailure and also leaves it in the global error code. There is
        // no story to look at, so the loop goes on once the code is cleared.
        if (c.confidence == kNoConfidence) {
            EXPECT_EQ(status, kFailure) << c.bytes;
            EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            continue;
        }
        ASSERT_EQ(status, kSuccess) << c.bytes;
        InterfacePtr<ITextModel> model(story, UseDefaultIID());
        EXPECT_EQ(model->GetText(0, model->TotalLength()), c.text);
        // Importing makes a story only; no frame shows it yet.
        EXPECT_EQ(InterfacePtr<IFrameList>(story, UseDefaultIID())->GetFrameCount(), 0);
    }
}

TEST(PlaceProviders, NameTheFileTypesTheyPlace) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    std::string names;
    for (int32 n = 0; n < registry->GetServiceProviderCount(host::kImportService); ++n) {
        InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(host::kImportService, n));
        InterfacePtr<IPlaceProvider> place(provider.get(), UseDefaultIID());
        // A star marks a provider that accepts the file type asked about. The joined string thus
        // checks the providers, their order and their answers in one comparison.
        names += place->GetName().GetUTF8String() + (place->CanPlaceFileType(0x4A504547) ? "*" : "") + " ";
    }
    EXPECT_EQ(names, "PNG JPEG* GIF TIFF PDF ");
}

TEST(Application, TheSessionCarriesIt) {
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    ASSERT_TRUE(application);
    EXPECT_EQ(application.get(), GetExecutionContextApplication());
    EXPECT_EQ(application->GetContextStamp(), 1u);
    // From here on the session must answer null instead of the application it gave above.
    host::testing::SetApplicationPresent(false);
    EXPECT_EQ(GetExecutionContextSession()->QueryApplication(), nullptr);
}

// The members depend on their order: db is taken from doc, and links from db's root object, so doc
// has to be declared first.
struct LinkFixture : ::testing::Test {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ILinkUtils> finder = UtilsBoss::QueryUtils<ILinkUtils>();
    InterfacePtr<ILinkResourceUtils> maker = UtilsBoss::QueryUtils<ILinkResourceUtils>();
    InterfacePtr<ILinkManager> links{db, db->GetRootUID(), UseDefaultIID()};
};

TEST_F(LinkFixture, ResourcesNameFilesAndLinksTieItemsToThem) {
    const URI file(WideString(u"file:///pics/a.png"));
    UID resource = kInvalidUID;
    ASSERT_EQ(maker->CreateLinkResource(db, file, host::kDocumentLinkClient, PMString("PNG"), &resource),
              kSuccess);
    EXPECT_EQ(finder->FindLinkResource(db, host::kDocumentLinkClient, file, 0), resource);
    EXPECT_EQ(finder->FindLinkResource(db, host::kDocumentLinkClient, URI(WideString(u"file:///b.png")), 0),
              kInvalidUID);
    UID refused = kInvalidUID;
    // The refusal returns its own code, 29450, and leaves the same code in the global error state.
    // It is cleared so that it does not reach the commands that follow.
    EXPECT_EQ(
        maker->CreateLinkResource(db, URI(WideString(u"http://x.org/a.png")), 257, PMString(), &refused),
        29450);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 29450);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10}, true);
    // The frame was made with content, and its first child is the image. The link is tied to that
    // child, not to the frame.
    const UID image = InterfacePtr<IHierarchy>(db, frame, UseDefaultIID())->GetChildUID(0);
    UID link = kInvalidUID;
    // No object in this small document has the UID 9999, so the link is refused although the
    // resource is valid.
    EXPECT_EQ(maker->CreateLink(db, nullptr, 257, 9999, resource, 0, &link), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ASSERT_EQ(maker->CreateLink(db, nullptr, 257, image, resource, 0, &link), kSuccess);
    EXPECT_EQ(links->FindLinkOfItem(image), link);

    // Saved with the document.
    ErrorCode error = kSuccess;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    // Objects keep their UIDs in the database read back, so resource and link can be used there
    // unchanged.
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error;
    InterfacePtr<ILinkResource> readResource(read.get(), resource, UseDefaultIID());
    EXPECT_EQ(readResource->GetURI(), file);
    EXPECT_EQ(readResource->GetProviderName().GetUTF8String(), "PNG");
    InterfacePtr<ILink> readLink(read.get(), link, UseDefaultIID());
    EXPECT_EQ(readLink->GetItemUID(), image);
    EXPECT_EQ(readLink->GetResourceUID(), resource);

    // A deleted item's link goes with it; the resource stays.
    host::DeleteLayoutNode(db, frame);
    // Only the frame was deleted by name. The image went as its child and took its link along, so
    // the manager's list is empty and the link's UID is no longer valid.
    EXPECT_EQ(links->GetLinkCount(), 0);
    EXPECT_FALSE(db->IsValidUID(link));
    EXPECT_EQ(links->GetResourceCount(), 1);
}

// Finding a resource by URI answers the first resource of the URI in the manager's order,
// whatever was added, removed, set anew, undone or read since the last search.
TEST_F(LinkFixture, FindsTheFirstResourceOfAURIThroughEveryChange) {
    const URI a(WideString(u"file:///pics/a.png"));
    const URI b(WideString(u"file:///pics/b.png"));
    const URI c(WideString(u"file:///pics/c.png"));
    const auto make = [&](const URI& uri) {
        UID made = kInvalidUID;
        EXPECT_EQ(maker->CreateLinkResource(db, uri, host::kDocumentLinkClient, PMString("PNG"), &made),
                  kSuccess);
        return made;
    };
    // Every search goes through the same utility, so anything it remembers from an earlier search
    // has to follow the changes made in between.
    const auto find = [&](const URI& uri) {
        return finder->FindLinkResource(db, host::kDocumentLinkClient, uri, 0);
    };
    const UID first = make(a);
    EXPECT_EQ(find(a), first);
    const UID second = make(b);
    const UID third = make(a);  // a second resource of the same file
    EXPECT_EQ(find(a), first);
    EXPECT_EQ(find(b), second);

    // The order was first (a), second (b), third (a). Without the first, the third is the earliest
    // resource for a.
    links->RemoveResource(first);
    EXPECT_EQ(find(a), third);
    links->AddResource(first);  // now last
    EXPECT_EQ(find(a), third);

    // A resource set to another file is found by that file only.
    InterfacePtr<ILinkResource>(db, second, UseDefaultIID())->Set(c, PMString("PNG"));
    EXPECT_EQ(find(b), kInvalidUID);
    EXPECT_EQ(find(c), second);
    // The list is now second (c), third (c), first (a). Only first still names a, and second comes
    // before third for c.
    InterfacePtr<ILinkResource>(db, third, UseDefaultIID())->Set(c, PMString("PNG"));
    EXPECT_EQ(find(a), first);
    EXPECT_EQ(find(c), second);

    // An aborted sequence puts the URIs and the list back.
    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    // Within the sequence second goes back to b and a fourth resource for b is added at the end,
    // so b finds second.
    InterfacePtr<ILinkResource>(db, second, UseDefaultIID())->Set(b, PMString("PNG"));
    const UID fourth = make(b);
    EXPECT_EQ(find(b), second);
    // Aborting undoes both changes: second names c again, and the fourth resource is gone together
    // with its UID.
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(find(b), kInvalidUID);
    EXPECT_EQ(find(c), second);
    EXPECT_FALSE(db->IsValidUID(fourth));

    // A resource deleted but left on the list is passed over.
    db->DeleteUID(second);
    // DeleteUID goes past the manager, whose list still holds second. The search has to skip it
    // and go on to third, the next resource for c.
    EXPECT_EQ(find(c), third);

    // A document read finds its own resources.
    ErrorCode error = kSuccess;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(finder->FindLinkResource(read.get(), host::kDocumentLinkClient, a, 0), first);
    EXPECT_EQ(finder->FindLinkResource(read.get(), host::kDocumentLinkClient, c, 0), third);
    // Both databases use the same UIDs and the same finder. Setting third to a in the copy leaves
    // no resource for c there, while the first document must still find its own third.
    InterfacePtr<ILinkResource>(read.get(), third, UseDefaultIID())->Set(a, PMString("PNG"));
    EXPECT_EQ(finder->FindLinkResource(read.get(), host::kDocumentLinkClient, c, 0), kInvalidUID);
    EXPECT_EQ(find(c), third);  // the first document keeps its own
}

}  // namespace
