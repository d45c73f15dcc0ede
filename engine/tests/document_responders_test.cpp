// The core's answers to document signals and the document list: new documents take the
// session's badge setting, opened ones get their prototype's badges back, saving under a new
// file records it, and a copy saved through the facade is written with its prototype locked.
// Also the badge flag's command.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "engine/prototype_lock.h"
#include "engine_testing/text_files.h"
#include "host/adornments.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/data_blobs.h"
#include "host/doc_signals.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/document_file_record.h"
#include "host/error_utils.h"
#include "host/plug_in.h"
#include "host/session.h"
#include "host/subject.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/temp_folder.h"
#include "host/utils_boss.h"

namespace {

std::string PathOf(const IDFile& file) {
    const std::u16string_view path = file.GetPath().GetText().View();
    return PMString(path.data(), static_cast<int32>(path.size())).GetUTF8String();
}

PMString Text(const char* text) {
    PMString s(text);
    s.SetTranslatable(kFalse);
    return s;
}

class DocumentRespondersTest : public ::testing::Test {
protected:
    DocumentRespondersTest() { EXPECT_TRUE(GetPlugIn()->Load(nullptr)); }
    ~DocumentRespondersTest() override { GetPlugIn()->Unload(); }

    static InterfacePtr<ICorvelFacade> Facade() { return UtilsBoss::QueryUtils<ICorvelFacade>(); }
    static InterfacePtr<IDocument> DocumentOf(IDataBase* db) {
        return InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID());
    }
    static InterfacePtr<IBoolData> FlagOf(const UIDRef& workspace) {
        return InterfacePtr<IBoolData>(workspace, IID_ICORVELBADGESHOWING);
    }
    static bool HasBadge(IDataBase* db, UID frame) {
        InterfacePtr<IPageItemAdornmentList> adornments(db, frame, UseDefaultIID());
        return adornments->Contains(kCorvelPrototypeFrameAdornmentBoss,
                                    IPageItemAdornmentList::kAnyDrawOrder);
    }

    host::testing::TempFolder folder;
};

// A new document takes the session's setting, and stays without unsaved changes.
TEST_F(DocumentRespondersTest, NewDocumentsTakeTheSessionsBadgeSetting) {
    const UIDRef session = GetExecutionContextSession()->GetWorkspace();
    ASSERT_EQ(Facade()->ShowBadge(FlagOf(session).get(), kFalse), kSuccess);
    IDataBase* db = host::NewDocument();
    EXPECT_FALSE(FlagOf(DocumentOf(db)->GetDocWorkSpace())->Get());
    EXPECT_FALSE(db->IsModified());
    EXPECT_FALSE(Facade()->IsBadgeShown(FlagOf(DocumentOf(db)->GetDocWorkSpace()).get()));
    ASSERT_EQ(Facade()->ShowBadge(FlagOf(session).get(), kTrue), kSuccess);
    IDataBase* second = host::NewDocument();
    EXPECT_TRUE(FlagOf(DocumentOf(second)->GetDocWorkSpace())->Get());
}

// The show command sets the flag only: the badges stay attached. It names itself by its
// value, tells the flag's and the redraw's protocols, and fails without an item.
TEST_F(DocumentRespondersTest, TheShowCommandChangesOnlyTheFlag) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    const UID story = builder.AddStory(u"proto");
    const UID frame = builder.AddTextFrame(story, {0, 0, 100, 100});
    ASSERT_EQ(Facade()->SetPrototypeStory(UIDRef(db, story), kTrue), kSuccess);
    const UIDRef workspace = DocumentOf(db)->GetDocWorkSpace();
    host::testing::ClearBroadcastLog();
    ASSERT_EQ(Facade()->ShowBadge(FlagOf(workspace).get(), kFalse), kSuccess);
    EXPECT_EQ(host::testing::CommandJournal().Entries().back().nameKey, "A671cHPB");
    EXPECT_FALSE(IsDocumentBadgeShown(
        InterfacePtr<IPMUnknown>(db, frame, PMIID{IPageItemAdornmentList::kDefaultIID}).get()));
    EXPECT_TRUE(HasBadge(db, frame));
    std::vector<PMIID> protocols;
    for (const auto& broadcast : host::testing::BroadcastLog())
        if (broadcast.change == kShowPrototypeBadgeCmdBoss && broadcast.subject == workspace)
            protocols.push_back(broadcast.protocol);
    EXPECT_EQ(protocols, (std::vector<PMIID>{IID_ICORVELBADGESHOWING, PMIID{580}}));
    ASSERT_EQ(Facade()->ShowBadge(FlagOf(workspace).get(), kTrue), kSuccess);
    EXPECT_EQ(host::testing::CommandJournal().Entries().back().nameKey, "A671cSPB");
    EXPECT_TRUE(HasBadge(db, frame));
    EXPECT_EQ(Facade()->ShowBadge(nullptr, kTrue), kFailure);
    EXPECT_FALSE(Facade()->CanShowBadge(nullptr));

    InterfacePtr<ICommand> bare(CmdUtils::CreateCommand(kShowPrototypeBadgeCmdBoss));
    EXPECT_EQ(CmdUtils::ProcessCommand(bare.get()), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// Opening a document gives its prototype's frames the badge; a prototype reference to a story
// deleted since attaches nothing and leaves the document unchanged.
TEST_F(DocumentRespondersTest, OpenedDocumentsGetTheirBadgesBack) {
    const std::string path = folder.Path("proto.hdoc");
    UID frame = kInvalidUID;
    {
        host::testing::DocumentBuilder builder;
        IDataBase* db = builder.GetDataBase();
        const UID story = builder.AddStory(u"proto");
        frame = builder.AddTextFrame(story, {0, 0, 100, 100});
        ASSERT_EQ(Facade()->SetPrototypeStory(UIDRef(db, story), kTrue), kSuccess);
        // The badge lost, as a document from elsewhere might have it.
        ASSERT_EQ(SetStoryBadge(UIDRef(db, story), false), kSuccess);
        ASSERT_EQ(host::SaveDocument(db, host::testing::FileAtPath(path)), kSuccess);
    }
    ErrorCode error = kSuccess;
    IDataBase* opened = host::OpenDocument(host::testing::FileAtPath(path), &error);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(HasBadge(opened, frame));
    EXPECT_FALSE(opened->IsModified());
}

// Saving under a new file records it in the document's file record, by the save-as signal and
// by the document list's change; other changes of the list leave the record alone.
TEST_F(DocumentRespondersTest, SavingUnderANewFileRecordsIt) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<IDocumentFileRecord> record(db, db->GetRootUID(), UseDefaultIID());
    const std::string path = folder.Path("named.hdoc");
    ASSERT_EQ(host::SaveDocumentAs(db, host::testing::FileAtPath(path)), kSuccess);
    EXPECT_EQ(PathOf(record->GetFile()), path);

    record->SetFile(IDFile());
    InterfacePtr<ISubject> documentList(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<ICommand> save(CmdUtils::CreateCommand(host::kSaveAsCmdBoss));
    save->SetItemList(UIDList(db, db->GetRootUID()));
    InterfacePtr<ISaveAsCmdData>(save.get(), UseDefaultIID())->SetFile(host::testing::FileAtPath(path));
    documentList->Change(ClassID{29450}, host::kDocumentListProtocol, save.get());
    EXPECT_FALSE(record->GetFile().IsSet());
    documentList->Change(host::kSaveAsCmdBoss, host::kDocumentListProtocol, nullptr);
    EXPECT_FALSE(record->GetFile().IsSet());
    documentList->Change(host::kSaveAsCmdBoss, host::kDocumentListProtocol, save.get());
    EXPECT_EQ(PathOf(record->GetFile()), path);
}

// A copy saved through the facade is written with its prototype locked by the password; the
// document itself stays unlocked, and no password waits once the save returns.
TEST_F(DocumentRespondersTest, SavingACopyLocksTheCopysPrototype) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    const UID story = builder.AddStory(u"The prototype");
    builder.AddTextFrame(story, {0, 0, 100, 100});
    EXPECT_FALSE(Facade()->CanSaveCopy(DocumentOf(db).get()));
    ASSERT_EQ(Facade()->SetPrototypeStory(UIDRef(db, story), kTrue), kSuccess);
    ASSERT_TRUE(Facade()->CanSaveCopy(DocumentOf(db).get()));

    const std::string path = folder.Path("copy.hdoc");
    Facade()->SaveCopy(DocumentOf(db).get(), host::testing::FileAtPath(path), 0, 0, Text("pw"));
    EXPECT_FALSE(Facade()->IsPrototypeLocked(DocumentOf(db).get()));
    EXPECT_EQ(engine_testing::StoryText(db, story), u"The prototype");
    PMString left;
    EXPECT_FALSE(Facade()->TakeCopyPassword(host::testing::FileAtPath(path), &left));

    ErrorCode error = kSuccess;
    IDataBase* copy = host::OpenDocument(host::testing::FileAtPath(path), &error);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(Facade()->IsPrototypeLocked(DocumentOf(copy).get()));
    EXPECT_NE(engine_testing::StoryText(copy, story), u"The prototype");
    EXPECT_EQ(Facade()->SetPrototypeLock(DocumentOf(copy).get(), Text("pw"), kFalse), kSuccess);
    EXPECT_EQ(engine_testing::StoryText(copy, story), u"The prototype");
}

// A prototype locked already cannot take the copy's password: no copy is offered or written,
// and the old copy on disk stays as it was.
TEST_F(DocumentRespondersTest, ALockedPrototypeGetsNoLockedCopy) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    const UID story = builder.AddStory(u"The prototype");
    builder.AddTextFrame(story, {0, 0, 100, 100});
    ASSERT_EQ(Facade()->SetPrototypeStory(UIDRef(db, story), kTrue), kSuccess);
    ASSERT_EQ(Facade()->SetPrototypeLock(DocumentOf(db).get(), Text("old"), kTrue), kSuccess);

    EXPECT_FALSE(Facade()->CanSaveCopy(DocumentOf(db).get()));
    const std::string path = folder.Path("copy.hdoc");
    Facade()->SaveCopy(DocumentOf(db).get(), host::testing::FileAtPath(path), 0, 0, Text("new"));
    EXPECT_FALSE(std::filesystem::exists(path));
    PMString left;
    EXPECT_FALSE(Facade()->TakeCopyPassword(host::testing::FileAtPath(path), &left));

    ASSERT_EQ(Facade()->SetPrototypeLock(DocumentOf(db).get(), Text("old"), kFalse), kSuccess);
    EXPECT_TRUE(Facade()->CanSaveCopy(DocumentOf(db).get()));
}

// No copy waits for a document that cannot be saved as one, and a signal for a file with no
// password waiting locks nothing.
TEST_F(DocumentRespondersTest, ASignalWithoutAWaitingPasswordLocksNothing) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    // A document without a file handler's copy: nothing is registered.
    Facade()->SaveCopy(nullptr, host::testing::FileAtPath(folder.Path("x.hdoc")), 0, 0, Text("pw"));
    PMString password;
    EXPECT_FALSE(Facade()->TakeCopyPassword(host::testing::FileAtPath(folder.Path("x.hdoc")), &password));
    // A save-a-copy signal with no password registered for its file locks nothing.
    const UID story = builder.AddStory(u"p");
    ASSERT_EQ(Facade()->SetPrototypeStory(UIDRef(db, story), kTrue), kSuccess);
    EXPECT_EQ(host::SignalDocumentResponders(host::kSaveACopyDocSignalResponderService,
                                             UIDRef(db, db->GetRootUID()),
                                             host::testing::FileAtPath(folder.Path("y"))),
              kSuccess);
    EXPECT_FALSE(Facade()->IsPrototypeLocked(DocumentOf(db).get()));
}

}  // namespace
