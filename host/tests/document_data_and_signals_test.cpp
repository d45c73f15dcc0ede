// What plug-ins keep on documents and hear of them: data blobs and story edit locks saved with
// the document, the document signals to registered responders, saving under a new file through
// its command and saving a copy that a responder may refuse; and the strings and dates a lock
// writes.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/application.h"
#include "host/clock.h"
#include "host/data_blobs.h"
#include "host/dates.h"
#include "host/doc_file_utils.h"
#include "host/doc_signals.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/pm_string_utils.h"
#include "host/services.h"
#include "host/session.h"
#include "host/story_edit_locks.h"
#include "host/subject.h"
#include "host/testing/alerts.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/faults.h"
#include "host/testing/temp_folder.h"
#include "host/utils_boss.h"

namespace {

// Turns the file's UTF-16 path into UTF-8 so that it compares with a std::string. The length is
// passed along because a string view need not end in a zero.
std::string PathOf(const IDFile& file) {
    const std::u16string_view path = file.GetPath().GetText().View();
    return PMString(path.data(), static_cast<int32>(path.size())).GetUTF8String();
}

TEST(DataBlobs, AreKeptBySizeAndSavedWithTheDocument) {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<IDataBlobs> blobs(db, db->GetRootUID(), UseDefaultIID());
    ASSERT_TRUE(blobs);
    // The explicit length keeps the zero byte in the data: 6 letters, the zero and 7 letters make
    // 14. Without it the string would end after "locked".
    const std::string bytes("locked\0content", 14);
    EXPECT_EQ(blobs->WriteBlob(7, bytes.data(), 14), kSuccess);
    EXPECT_EQ(blobs->GetBlobSize(7), 14);
    char read[20] = {};
    // A buffer smaller than the blob receives its first bytes, and the answer is the number of
    // bytes copied. With room for 20, the answer is the stored 14.
    EXPECT_EQ(blobs->ReadBlob(7, read, 4), 4);
    EXPECT_EQ(std::string(read, 4), "lock");
    EXPECT_EQ(blobs->ReadBlob(7, read, 20), 14);
    // A blob that was never written has size 0 and reads as 0 bytes, so absence is not reported as
    // an error.
    EXPECT_EQ(blobs->GetBlobSize(8), 0);
    EXPECT_EQ(blobs->ReadBlob(8, read, 20), 0);
    // Data that is null with a positive size, or a negative size, is refused.
    EXPECT_EQ(blobs->WriteBlob(8, nullptr, 3), kFailure);
    EXPECT_EQ(blobs->WriteBlob(8, read, -1), kFailure);
    // The utilities reach the same blobs.
    InterfacePtr<IDataBlobUtils> utils(db, db->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(utils->StoreBlob(9, "ab", 2), kSuccess);
    EXPECT_EQ(blobs->GetBlobSize(9), 2);
    // A story's edit locks start off.
    const UID story = builder.AddStory(u"text");
    InterfacePtr<IStoryEditLocks> locks(db, story, UseDefaultIID());
    EXPECT_FALSE(locks->IsUserEditLocked() || locks->IsInsertLocked());
    // Only one of the two locks is set, so that reading back can tell whether the flags are kept
    // apart.
    locks->SetUserEditLocked(kTrue);

    ErrorCode error = kSuccess;
    const std::vector<uint8> saved = host::WriteDocumentBytes(db);
    std::unique_ptr<IDataBase> opened = host::ReadDocumentBytes(saved.data(), saved.size(), &error);
    ASSERT_TRUE(opened) << error;
    // The same blob numbers and the same story UID are used in the reopened database.
    InterfacePtr<IDataBlobs> again(opened.get(), opened->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(again->GetBlobSize(7), 14);
    EXPECT_EQ(again->ReadBlob(7, read, 20), 14);
    EXPECT_EQ(std::string(read, 14), bytes);
    EXPECT_EQ(again->GetBlobSize(9), 2);
    InterfacePtr<IStoryEditLocks> lockedAgain(opened.get(), story, UseDefaultIID());
    EXPECT_TRUE(lockedAgain->IsUserEditLocked());
    EXPECT_FALSE(lockedAgain->IsInsertLocked());

    // Removing, and writing nothing, take the blob away.
    EXPECT_EQ(utils->RemoveBlob(9), kSuccess);
    // Size 0 removes the blob even though the pointer is valid, so a stored blob of no bytes does
    // not exist.
    EXPECT_EQ(blobs->WriteBlob(7, read, 0), kSuccess);
    EXPECT_EQ(blobs->GetBlobSize(7) + blobs->GetBlobSize(9), 0);
    // The blob is already gone, and removing it again still succeeds, so callers need not check
    // first.
    EXPECT_EQ(blobs->RemoveBlob(7), kSuccess);
}

// A responder that records what it heard and, when told to, refuses by the global error code.
struct Heard {
    ServiceID signal{};
    UIDRef document;
    // In UTF-8; empty while the document has no file.
    std::string file;
};
// Kept outside the responder because the host creates that object from its registration, which
// leaves the tests no instance to ask.
std::vector<Heard> gHeard;
// Any value other than kSuccess makes the responder refuse with that code.
ErrorCode gRefusal = kSuccess;

class RecordingResponder final : public CResponder {
public:
    using CResponder::CResponder;
    // The signal is recorded before the refusal, so refused operations are still counted. Respond
    // returns nothing, which leaves the global error code as the way to refuse.
    void Respond(ISignalMgr* signals) override {
        InterfacePtr<IDocumentSignalData> data(signals, UseDefaultIID());
        gHeard.push_back({signals->GetSignal(), data->GetDocument(), PathOf(data->GetFile())});
        if (gRefusal != kSuccess)
            ErrorUtils::PMSetGlobalErrorCode(gRefusal);
    }
};

constexpr ImplementationID kRecordingResponderImpl{0x7E0A01};
constexpr ClassID kRecordingResponderBoss{0x7E0A02};

// Registers the recording responder for four document signals before each test and takes it off
// them afterwards. The implementation and class entries stay registered; only the service
// registrations are undone.
class DocumentSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, so both are reset before the responder can be called.
        gHeard.clear();
        gRefusal = kSuccess;
        static const ImplementationInfo implementations[] = {
            {kRecordingResponderImpl, &host::MakeImplementation<RecordingResponder>}};
        static const ClassDescription classes[] = {
            {kRecordingResponderBoss,
             ClassID{},
             {{PMIID{IResponder::kDefaultIID}, kRecordingResponderImpl}}}};
        // The class table refers to the implementation registered here. When several of these
        // tests run in one process the same entries are registered again, and both calls must
        // still answer true.
        ASSERT_TRUE(host::RegisterImplementations(implementations));
        ASSERT_TRUE(host::RegisterClasses(classes));
        // One boss serves all four signals; the recorded signal id tells them apart.
        for (ServiceID signal :
             {host::kNewDocSignalResponderService, host::kOpenDocSignalResponderService,
              host::kSaveAsDocSignalResponderService, host::kSaveACopyDocSignalResponderService})
            host::RegisterServiceProvider(signal, kRecordingResponderBoss);
    }
    void TearDown() override {
        // This list must match the one in SetUp, or a signal left out would keep its responder in
        // later tests.
        for (ServiceID signal :
             {host::kNewDocSignalResponderService, host::kOpenDocSignalResponderService,
              host::kSaveAsDocSignalResponderService, host::kSaveACopyDocSignalResponderService})
            host::UnregisterServiceProvider(signal, kRecordingResponderBoss);
    }
    // GoogleTest builds a new fixture object for each test, so files are not shared between tests
    // through this member.
    host::testing::TempFolder folder;
};

TEST_F(DocumentSignalsTest, NewOpenAndSaveAsReachTheResponders) {
    IDataBase* db = host::NewDocument();
    // The signal has been delivered by the time NewDocument returns. Later checks index the list,
    // so its size is asserted first.
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].signal, host::kNewDocSignalResponderService);
    EXPECT_EQ(gHeard[0].document, UIDRef(db, db->GetRootUID()));
    EXPECT_EQ(gHeard[0].file, "");

    // Saving under a new file: the command's change on the document list, then the signal.
    const std::string path = folder.Path("doc.hdoc");
    // Emptied so that the search below sees only what the save broadcasts.
    host::testing::ClearBroadcastLog();
    ASSERT_EQ(host::SaveDocumentAs(db, host::testing::FileAtPath(path)), kSuccess);
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(gHeard[1].signal, host::kSaveAsDocSignalResponderService);
    EXPECT_EQ(gHeard[1].file, path);
    // After the save the database names the new file as its own.
    ASSERT_TRUE(db->GetSysFile());
    EXPECT_EQ(PathOf(*db->GetSysFile()), path);
    bool listChanged = false;
    // All three fields must match in one and the same broadcast; matches spread over several would
    // not count.
    for (const auto& broadcast : host::testing::BroadcastLog())
        listChanged = listChanged || (broadcast.change == host::kSaveAsCmdBoss &&
                                      broadcast.protocol == host::kDocumentListProtocol &&
                                      broadcast.changedByClass == host::kSaveAsCmdBoss);
    EXPECT_TRUE(listChanged);
    EXPECT_EQ(host::testing::CommandJournal().Entries().back().description, "file=" + path);

    ErrorCode error = kSuccess;
    // The first document is still open, so the file is read into a second database, and the signal
    // must name that one.
    IDataBase* opened = host::OpenDocument(host::testing::FileAtPath(path), &error);
    ASSERT_TRUE(opened);
    ASSERT_EQ(gHeard.size(), 3u);
    EXPECT_EQ(gHeard[2].signal, host::kOpenDocSignalResponderService);
    EXPECT_EQ(gHeard[2].document, UIDRef(opened, opened->GetRootUID()));

    // A save that cannot be written leaves the old file and answers the File Manager's error.
    EXPECT_NE(host::SaveDocumentAs(db, host::testing::FileAtPath(folder.Path("none/doc.hdoc"))), kSuccess);
    // The global error code outlives the test, so it is put back to success after the failed save.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Still three: a save that fails sends no signal.
    EXPECT_EQ(gHeard.size(), 3u);
}

// A copy is made in memory and signalled; a responder's refusal writes nothing and is the
// answer, cleared; otherwise the copy, with what the responder changed, is written and the
// document stays as it was.
TEST_F(DocumentSignalsTest, ACopyIsSignalledBeforeItIsWritten) {
    IDataBase* db = host::NewDocument();
    // Drops the signal of the new document, so that the copy's own signal is entry 0.
    gHeard.clear();
    InterfacePtr<IDocFileUtils> files = UtilsBoss::QueryUtils<IDocFileUtils>();
    InterfacePtr<IDocFileHandler> handler(files->QueryFileHandler(UIDRef(db, db->GetRootUID())));
    ASSERT_TRUE(handler);
    EXPECT_TRUE(handler->CanSaveACopy(UIDRef(db, db->GetRootUID())));
    // A UID that names no document gets a null handler.
    EXPECT_FALSE(files->QueryFileHandler(UIDRef(db, 9999)));
    const std::string path = folder.Path("copy.hdoc");

    // A distinctive code shows that the responder's own value is returned, not a general kFailure.
    gRefusal = 0xA670A;
    EXPECT_EQ(handler->SaveACopy(UIDRef(db, db->GetRootUID()), host::testing::FileAtPath(path), 0,
                                 kDocumentFileType),
              0xA670A);
    // The code was handed back as the answer and then cleared, so that the next operation does not
    // start with an error pending.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_FALSE(std::ifstream(path).good());
    // The refusal is never silent: the host shows the error as its own save would.
    ASSERT_EQ(host::testing::RecordedAlerts().size(), 1u);
    EXPECT_EQ(host::testing::RecordedAlerts()[0].kind, host::testing::AlertKind::kError);
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].signal, host::kSaveACopyDocSignalResponderService);
    // The signal names the database of the copy, so what a responder changes there does not touch
    // the open document.
    EXPECT_NE(gHeard[0].document.GetDataBase(), db);
    EXPECT_EQ(gHeard[0].file, path);

    gRefusal = kSuccess;
    EXPECT_EQ(handler->SaveACopy(UIDRef(db, db->GetRootUID()), host::testing::FileAtPath(path), 0,
                                 kTemplateFileType),
              kSuccess);
    EXPECT_TRUE(std::ifstream(path).good());
    // The document may have no file at all; what matters is that it has not taken over the path of
    // the copy.
    EXPECT_FALSE(db->GetSysFile() && PathOf(*db->GetSysFile()) == path);
    // Still one alert, the one from the refusal: a successful copy shows nothing.
    EXPECT_EQ(host::testing::RecordedAlerts().size(), 1u);
    // A file type other than the document and template types fails, and that failure adds a second
    // alert.
    EXPECT_EQ(handler->SaveACopy(UIDRef(db, db->GetRootUID()), host::testing::FileAtPath(path), 0, 0x113),
              kFailure);
    EXPECT_EQ(host::testing::RecordedAlerts().size(), 2u);
}

// The document-file utility saves a document to its own file; a document without one, and a
// save that fails, answer the error and show it, leaving the file as it was.
TEST_F(DocumentSignalsTest, ADocumentIsSavedToItsOwnFile) {
    IDataBase* db = host::NewDocument();
    InterfacePtr<IDocFileUtils> files = UtilsBoss::QueryUtils<IDocFileUtils>();
    const UIDRef root(db, db->GetRootUID());
    // A new document has no file to save to, so this fails and shows the first alert.
    EXPECT_EQ(files->SaveDocument(root, 0), kFailure);
    ASSERT_EQ(host::testing::RecordedAlerts().size(), 1u);

    const std::string path = folder.Path("doc.hdoc");
    // Reads and parses the file again on every call, so it answers the name on disk, not the one
    // in memory. Bytes that cannot be read as a document give "error".
    const auto savedName = [&] {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ErrorCode error = kSuccess;
        std::unique_ptr<IDataBase> saved =
            host::ReadDocumentBytes(reinterpret_cast<const uint8*>(bytes.data()), bytes.size(), &error);
        return saved ? InterfacePtr<IDocument>(saved.get(), saved->GetRootUID(), UseDefaultIID())
                           ->GetName()
                           .GetUTF8String()
                     : std::string("error");
    };
    ASSERT_EQ(host::SaveDocumentAs(db, host::testing::FileAtPath(path)), kSuccess);
    InterfacePtr<IDocument> document(root, UseDefaultIID());
    // The new name is only in memory until the next save, so finding it in the file proves that
    // the save wrote it.
    document->SetName(PMString("Renamed"));
    EXPECT_EQ(files->SaveDocument(root, 0), kSuccess);
    EXPECT_EQ(savedName(), "Renamed");
    EXPECT_EQ(host::testing::RecordedAlerts().size(), 1u);

    // The disk is full: the old file stays.
    document->SetName(PMString("Lost"));
    host::testing::FailFileOperation(host::testing::FileOperation::kWriteOutput, dskFulErr);
    EXPECT_EQ(files->SaveDocument(root, 0), dskFulErr);
    // Setting noErr takes the fault away, so it cannot reach later writes.
    host::testing::FailFileOperation(host::testing::FileOperation::kWriteOutput, noErr);
    EXPECT_EQ(host::testing::RecordedAlerts().size(), 2u);
    // Memory now holds "Lost" while the file still holds "Renamed", which shows that the failed
    // save did not replace it.
    EXPECT_EQ(savedName(), "Renamed");
}

// A copy that cannot be written leaves the file it would replace as it was, shows why, and
// keeps its answer for a caller whose own call answers nothing.
TEST_F(DocumentSignalsTest, ACopyThatCannotBeWrittenKeepsTheOldFile) {
    IDataBase* db = host::NewDocument();
    InterfacePtr<IDocFileUtils> files = UtilsBoss::QueryUtils<IDocFileUtils>();
    InterfacePtr<IDocFileHandler> handler(files->QueryFileHandler(UIDRef(db, db->GetRootUID())));
    // Plain text, not a document, so any write to the file would show in the comparison below.
    const std::string path = folder.MakeFile("copy.hdoc", "the old copy");
    gRefusal = kSuccess;
    // Throws away an answer that an earlier copy may have left behind.
    host::TakeCopyResult();
    host::testing::FailFileOperation(host::testing::FileOperation::kWriteOutput, dskFulErr);
    EXPECT_EQ(handler->SaveACopy(UIDRef(db, db->GetRootUID()), host::testing::FileAtPath(path), 0,
                                 kDocumentFileType),
              dskFulErr);
    host::testing::FailFileOperation(host::testing::FileOperation::kWriteOutput, noErr);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "the old copy");
    ASSERT_EQ(host::testing::RecordedAlerts().size(), 1u);
    EXPECT_EQ(host::testing::RecordedAlerts()[0].text, "The disk is full.");
    // Taking the answer also empties it: the first call gives the disk error, the second gives
    // nothing.
    EXPECT_EQ(host::TakeCopyResult(), std::optional<ErrorCode>(dskFulErr));
    EXPECT_EQ(host::TakeCopyResult(), std::nullopt);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

    // With the fault gone, the same handler and path succeed and replace the old file.
    ASSERT_EQ(handler->SaveACopy(UIDRef(db, db->GetRootUID()), host::testing::FileAtPath(path), 0,
                                 kDocumentFileType),
              kSuccess);
    // Success is kept as well, so an empty answer means no copy result is waiting, not that a copy
    // went well.
    EXPECT_EQ(host::TakeCopyResult(), std::optional<ErrorCode>(kSuccess));
}

TEST(LockStrings, NumbersWipingAndDates) {
    PMString number("n=");
    // The smallest int32 has no positive counterpart, so code that negates it first would
    // overflow. It is written as a subtraction because 2147483648 does not fit an int. Followed by
    // 42, the text becomes "n=-2147483648" and then "42" with nothing between.
    host::AppendNumber(number, -2147483647 - 1);
    host::AppendNumber(number, 42);
    EXPECT_EQ(number.GetUTF8String(), "n=-214748364842");
    PMString secret("open sesame");
    // Taken before the wipe and read after it, so WipeUnits must leave the buffer allocated while
    // it empties the string.
    const UTF16TextChar* units = secret.GetUTF16Buffer();
    host::WipeUnits(secret);
    EXPECT_TRUE(secret.IsEmpty());
    // The units were overwritten where they stood.
    EXPECT_EQ(units[0], 0);

    // 2026-12-13T07:30:05 UTC: day 20,800 from 1970, which is day 134,774 from 1601.
    PMString text;
    int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The time counts units of 100 nanoseconds, 10,000,000 to a second. The time of day is 7 ×
    // 3,600 + 30 × 60 + 5 = 27,005 seconds. The int64 braces make the products 64-bit, as they
    // would overflow an int.
    const IDTime lock(int64{134'774 + 20'800} * 86'400 * 10'000'000 + int64{27'005} * 10'000'000);
    ASSERT_TRUE(host::GetDateAndTime(lock, &year, &month, &day, &hour, &minute, &second));
    EXPECT_EQ((std::vector<int32>{year, month, day, hour, minute, second}),
              (std::vector<int32>{2026, 12, 13, 7, 30, 5}));
    // The flag chooses between the numeric form and the long one with the month's name. The second
    // call reuses the same string, and its text replaces the first instead of being added to it.
    host::DateToString(lock, text, kFalse);
    EXPECT_EQ(text.GetUTF8String(), "2026-12-13");
    host::DateToString(lock, text, kTrue);
    EXPECT_EQ(text.GetUTF8String(), "13 December 2026");
    // A negative time is refused with false.
    EXPECT_FALSE(host::GetDateAndTime(IDTime(-1), &year, &month, &day, &hour, &minute, &second));
}

TEST(Application, NamesItsBuildTheUserAndTheSystem) {
    IApplication* application = GetExecutionContextApplication();
    ASSERT_TRUE(application);
    EXPECT_EQ(application->GetBuildString().GetUTF8String(), "1");
    EXPECT_TRUE(application->GetUserName().IsEmpty());
    // The name starts empty, and the change shows through the application pointer already held.
    host::SetUserName(PMString("Ann"));
    EXPECT_EQ(application->GetUserName().GetUTF8String(), "Ann");
    InterfacePtr<ISystemInfo> system(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(system);
    EXPECT_EQ(system->GetMajorVersion(), 10);
    EXPECT_EQ(system->GetMinorAndPatchVersion(), 157);
}

}  // namespace
