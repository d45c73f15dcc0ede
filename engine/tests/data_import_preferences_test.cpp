/*
 * Checks the record of import options where it lives: in the session's workspace, in a document's
 * workspace and on the set-preferences command. A table of setter cases runs against a stored
 * record and a scratch one, comparing whole records and, for the stored one, the database's
 * modified flag. Further tests follow the record through new documents, saving and reopening, and
 * the session data file. The last group processes the command, which carries a target reference
 * and a full record, and checks the stored values, the journal, the broadcast and the failures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/data_import_preferences.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/folders.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/session.h"
#include "host/session_data.h"
#include "host/testing/alerts.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/command_journal.h"
#include "host/testing/temp_folder.h"

namespace {

ImportOptions Defaults() {
    ImportOptions options;
    SetImportOptionsDefaults(&options);
    return options;
}

// Compares bytes, so the reserved field and the folder's units behind its terminator count as
// well. Two records with the same visible settings but different leftovers there are not the same.
bool SameRecord(const ImportOptions& a, const ImportOptions& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Expects a document database, whose root object is the document itself.
UIDRef WorkspaceOf(IDataBase* db) {
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    return document->GetDocWorkSpace();
}

// Gives a null pointer when the reference leads to no preferences. MakeCommand relies on that for
// its failing targets.
InterfacePtr<IDataImportPreferences> PreferencesOf(const UIDRef& ref) {
    return InterfacePtr<IDataImportPreferences>(ref, IID_IDATAIMPORTPREFERENCES);
}

// Shared by the record tests and, through SetPrefsCmdTest, by the command tests. A failed load
// stops the test before its body and prints the plug-in's own load error.
class DataImportPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(GetPlugIn()->Load(nullptr)) << GetPlugIn()->GetLoadError(); }

    static UIDRef SessionWorkspace() { return GetExecutionContextSession()->GetWorkspace(); }
    // The scratch record, as the set-preferences command carries it.
    static InterfacePtr<IDataImportPreferences> Scratch() {
        // The record is an interface on a newly created command object. It belongs to no database,
        // so there is no modified flag to follow.
        return InterfacePtr<IDataImportPreferences>(static_cast<IDataImportPreferences*>(
            CreateObject(kCorvelSetPrefsCmdBoss, IID_IDATAIMPORTPREFERENCES)));
    }
};

// Longer than the 63 units the record keeps of a folder name, so the case that uses it shows the
// cut.
const std::u16string kSeventyUnits(70, u'd');

// Each setter from the defaults: what it stores, and whether the stored record marks itself
// dirty. The scratch record stores the same without looking.
struct SetterCase {
    // Printed with a failure, as all cases run inside one loop.
    const char* name;
    std::function<void(IDataImportPreferences&)> set;
    // Applied to a plain default record to build the expected one; an empty function means the
    // stored values stay the defaults.
    std::function<void(ImportOptions&)> expect;
    // Compared only when the record under test has a database.
    bool dirty;
};

const std::vector<SetterCase>& SetterCases() {
    // The lambdas below capture this by copy, because the table is static and outlives the local
    // of the call that first builds it.
    ZqDelimitedTextOptions tabs;
    tabs.fieldSeparator = 9;
    // Dirty is not the same as changed. Picture position 0x10001 is stored as 1, the default, yet
    // marks the record, so the value is compared before it is narrowed; view mode 0x20002 likewise
    // ends up as 2. Updating headers with 5 stores what kTrue stores but still counts as a change.
    // Flags differ too: ignoring missing pictures keeps 3 as it is, while the workbook flag turns
    // 5 into 1 and keeping cell formatting turns 2 into 1.
    static const std::vector<SetterCase> cases = {
        {"picture position unchanged", [](auto& p) { p.SetPicturePosition(1); }, [](auto&) {}, false},
        {"picture position 0x10001", [](auto& p) { p.SetPicturePosition(0x10001); }, [](auto&) {}, true},
        {"picture position -1", [](auto& p) { p.SetPicturePosition(-1); },
         [](auto& o) { o.picturePosition = -1; }, true},
        {"record range unchanged", [](auto& p) { p.SetRecordRange(1, 0); }, [](auto&) {}, false},
        {"record range 1-5", [](auto& p) { p.SetRecordRange(1, 5); }, [](auto& o) { o.lastRecord = 5; },
         true},
        {"ignore missing 0", [](auto& p) { p.SetIgnoreMissingPictures(0); }, [](auto&) {}, false},
        {"ignore missing 3", [](auto& p) { p.SetIgnoreMissingPictures(3); },
         [](auto& o) { o.ignoreMissingPictures = 3; }, true},
        {"styled 1", [](auto& p) { p.SetDefaultIsStyled(1); }, [](auto& o) { o.defaultIsStyled = 1; }, true},
        {"xpress tagged 0", [](auto& p) { p.SetDefaultIsXPressTagged(0); }, [](auto&) {}, false},
        {"xpress tagged 1", [](auto& p) { p.SetDefaultIsXPressTagged(1); },
         [](auto& o) { o.defaultIsXPressTagged = 1; }, true},
        {"view mode unchanged", [](auto& p) { p.SetViewMode(1); }, [](auto&) {}, false},
        {"view mode 0x20002", [](auto& p) { p.SetViewMode(0x20002); }, [](auto& o) { o.viewMode = 2; }, true},
        {"view frequency unchanged", [](auto& p) { p.SetViewFrequency(10); }, [](auto&) {}, false},
        {"view frequency 0", [](auto& p) { p.SetViewFrequency(0); }, [](auto& o) { o.viewFrequency = 0; },
         true},
        {"auto start 1", [](auto& p) { p.SetAutoStart(1); }, [](auto& o) { o.autoStart = 1; }, true},
        {"update headers on", [](auto& p) { p.SetUpdateHeadersAfterImport(kTrue); }, [](auto&) {}, false},
        {"update headers off", [](auto& p) { p.SetUpdateHeadersAfterImport(kFalse); },
         [](auto& o) { o.skipHeaderUpdate = 1; }, true},
        {"update headers 5", [](auto& p) { p.SetUpdateHeadersAfterImport(5); }, [](auto&) {}, true},
        {"skip overset report", [](auto& p) { p.SetSkipOversetReport(1); },
         [](auto& o) { o.skipOversetReport = 1; }, true},
        {"show summary on", [](auto& p) { p.SetShowImportSummary(kTrue); }, [](auto&) {}, false},
        {"show summary off", [](auto& p) { p.SetShowImportSummary(kFalse); },
         [](auto& o) { o.skipImportSummary = 1; }, true},
        {"spare count unchanged", [](auto& p) { p.SetSpareCount(2048); }, [](auto&) {}, false},
        {"spare count 0", [](auto& p) { p.SetSpareCount(0); }, [](auto& o) { o.spareCount = 0; }, true},
        {"delimited unchanged",
         [](auto& p) {
             // A default-constructed value equals the delimited options in the default record, so
             // passing it must not mark the record.
             const ZqDelimitedTextOptions same;
             p.SetDelimitedOptions(&same);
         },
         [](auto&) {}, false},
        {"delimited tabs", [tabs](auto& p) { p.SetDelimitedOptions(&tabs); },
         [tabs](auto& o) { o.delimited = tabs; }, true},
        {"link downloads 1", [](auto& p) { p.SetLinkDownloads(1); }, [](auto&) {}, false},
        {"link downloads 0", [](auto& p) { p.SetLinkDownloads(0); }, [](auto& o) { o.linkDownloads = 0; },
         true},
        {"downloads limit unchanged", [](auto& p) { p.SetDownloadsLimit(32767); }, [](auto&) {}, false},
        {"downloads limit 3", [](auto& p) { p.SetDownloadsLimit(3); }, [](auto& o) { o.downloadsLimit = 3; },
         true},
        {"folder unchanged", [](auto& p) { p.SetDownloadsFolder(u"Downloads", 9); }, [](auto&) {}, false},
        {"folder prefix", [](auto& p) { p.SetDownloadsFolder(u"Downloads", 4); },
         [](auto& o) { SetDownloadsFolder(o, u"Down", 4); }, true},
        {"folder of 70 units", [](auto& p) { p.SetDownloadsFolder(kSeventyUnits.data(), 70); },
         [](auto& o) { SetDownloadsFolder(o, kSeventyUnits.data(), 63); }, true},
        {"folder null", [](auto& p) { p.SetDownloadsFolder(nullptr, 5); },
         [](auto& o) { SetDownloadsFolder(o, nullptr, 0); }, true},
        {"workbook flag 0", [](auto& p) { p.SetWorkbookFlag(0); }, [](auto&) {}, false},
        {"workbook flag 5", [](auto& p) { p.SetWorkbookFlag(5); }, [](auto& o) { o.workbookFlag = 1; }, true},
        {"workbook range unchanged", [](auto& p) { p.SetWorkbookRecordRange(1, 0); }, [](auto&) {}, false},
        {"workbook range 2-9", [](auto& p) { p.SetWorkbookRecordRange(2, 9); },
         [](auto& o) {
             // One setter call writes both ends of the range, so both fields are expected to
             // change.
             o.workbookFirstRecord = 2;
             o.workbookLastRecord = 9;
         },
         true},
        {"keep formatting 0", [](auto& p) { p.SetKeepCellFormatting(0); }, [](auto&) {}, false},
        {"keep formatting 2", [](auto& p) { p.SetKeepCellFormatting(2); },
         [](auto& o) { o.keepCellFormatting = 1; }, true},
        {"options unchanged",
         [](auto& p) {
             // Handing in a whole record marks it dirty even when it equals the stored one:
             // SetOptions does not look for a difference. ExpectSetters has to allow for this.
             const ImportOptions same = Defaults();
             p.SetOptions(&same);
         },
         [](auto&) {}, true},
    };
    return cases;
}

// Runs every setter case on the record from the defaults; `db` (the stored record's database)
// tells whether the record marked itself dirty.
void ExpectSetters(IDataImportPreferences& record, IDataBase* db) {
    const ImportOptions defaults = Defaults();
    for (const SetterCase& c : SetterCases()) {
        // Each case starts from the defaults again, so no case depends on those before it.
        record.SetOptions(&defaults);
        // Must come after SetOptions, which marks the database itself, and before the setter.
        // Otherwise every case would look dirty.
        if (db)
            db->SetModified(kFalse);
        c.set(record);
        ImportOptions expected = defaults;
        c.expect(expected);
        ImportOptions actual;
        record.GetOptions(&actual);
        EXPECT_TRUE(SameRecord(actual, expected)) << c.name;
        if (db) {
            // The host's boolean is turned into a plain bool first, so that it compares with the
            // table's value.
            EXPECT_EQ(db->IsModified() != kFalse, c.dirty) << c.name;
        }
    }
}

TEST_F(DataImportPreferencesTest, StoredRecordStoresEachSetterAndMarksRealChangesDirty) {
    IDataBase* db = host::NewDocument();
    InterfacePtr<IDataImportPreferences> stored = PreferencesOf(WorkspaceOf(db));
    ASSERT_TRUE(stored);
    // Passing the database turns on the dirty checks for each case.
    ExpectSetters(*stored.get(), db);
}

TEST_F(DataImportPreferencesTest, ScratchRecordStoresTheSame) {
    InterfacePtr<IDataImportPreferences> scratch = Scratch();
    ASSERT_TRUE(scratch);
    // Null leaves out the dirty checks; the stored values are still compared case by case.
    ExpectSetters(*scratch.get(), nullptr);
    // Holds even after all the setters have run, since a scratch record is not something to save.
    EXPECT_FALSE(scratch->NeedsSaving());
}

TEST_F(DataImportPreferencesTest, GettersAnswerTheRecordsFields) {
    InterfacePtr<IDataImportPreferences> scratch = Scratch();
    ImportOptions options = Defaults();
    // Headers and summary are stored as "skip" flags and answered the other way round: skip 1
    // reads as false for updating headers, skip 0 as true for showing the summary.
    options.skipHeaderUpdate = 1;
    options.skipImportSummary = 0;
    options.picturePosition = 4;
    options.delimited.quote = -1;
    SetDownloadsFolder(options, u"Pics", 4);
    scratch->SetOptions(&options);
    EXPECT_FALSE(scratch->GetUpdateHeadersAfterImport());
    EXPECT_TRUE(scratch->GetShowImportSummary());
    EXPECT_EQ(scratch->GetPicturePosition(), 4);
    EXPECT_EQ(scratch->GetDelimitedOptions()->quote, -1);
    // The getter reports the length separately, and the text is built from that count and not by
    // searching for a terminator.
    int32 count = -1;
    const UTF16TextChar* folder = scratch->GetDownloadsFolder(&count);
    EXPECT_EQ(std::u16string(folder, static_cast<std::size_t>(count)), u"Pics");
}

// A record handed in whole keeps the promises of the record: no padding, a terminated folder.
TEST_F(DataImportPreferencesTest, SetOptionsTidiesWhatItIsGiven) {
    InterfacePtr<IDataImportPreferences> scratch = Scratch();
    ImportOptions options = Defaults();
    options.reserved = 0x5A5A;
    // Fills the whole array, so no terminator is left until the next statement places one at index
    // 2.
    for (UTF16TextChar& unit : options.downloadsFolder)
        unit = u'x';
    options.downloadsFolder[2] = 0;  // a text of two units with more behind its terminator
    scratch->SetOptions(&options);
    ImportOptions stored;
    scratch->GetOptions(&stored);
    EXPECT_EQ(stored.reserved, 0);
    ImportOptions expected = Defaults();
    SetDownloadsFolder(expected, u"xx", 2);
    // The full array is compared, not just the text. The units of 'x' behind the terminator must
    // be gone, or SameRecord would tell apart two records with the same folder.
    EXPECT_EQ(std::memcmp(stored.downloadsFolder, expected.downloadsFolder, sizeof stored.downloadsFolder),
              0);
}

TEST_F(DataImportPreferencesTest, StoredRecordNeedsSavingUntilItIsTransferred) {
    InterfacePtr<IDataImportPreferences> session = PreferencesOf(SessionWorkspace());
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->NeedsSaving());
    IDataBase* db = host::NewDocument();
    InterfacePtr<IDataImportPreferences> document = PreferencesOf(WorkspaceOf(db));
    EXPECT_TRUE(document->NeedsSaving());
    // Writing the document transfers its record, which settles that record alone; the session's
    // one still needs saving afterwards.
    host::WriteDocumentBytes(db);
    EXPECT_FALSE(document->NeedsSaving());
    EXPECT_TRUE(session->NeedsSaving());
}

// A new document starts from the application's record as it is when the document is made; one
// read back keeps its own, whatever the application's record holds by then.
TEST_F(DataImportPreferencesTest, DocumentsStartFromTheSessionAndKeepTheirOwn) {
    InterfacePtr<IDataImportPreferences> session = PreferencesOf(SessionWorkspace());
    // Set before the document is made, so that these values are the ones it copies.
    session->SetViewFrequency(77);
    session->SetDownloadsFolder(u"Shared", 6);
    IDataBase* db = host::NewDocument();
    // Comes after the document exists. Its record must still say 77, which shows a copy and not a
    // link to the session's record.
    session->SetViewFrequency(78);
    InterfacePtr<IDataImportPreferences> document = PreferencesOf(WorkspaceOf(db));
    EXPECT_EQ(document->GetViewFrequency(), 77);
    int32 count = 0;
    const UTF16TextChar* folder = document->GetDownloadsFolder(&count);
    EXPECT_EQ(std::u16string(folder, static_cast<std::size_t>(count)), u"Shared");

    // Gives the document a value the session does not have, so the reopened record can be told
    // from one filled from the session.
    document->SetWorkbookRecordRange(3, 4);
    ImportOptions saved;
    document->GetOptions(&saved);
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    // Moves the session away from the saved values before reading. A reopened document that took
    // the session's record would show 99 and the range 1, 0 where 77 and 3, 4 are expected.
    session->SetViewFrequency(99);
    session->SetWorkbookRecordRange(1, 0);
    ErrorCode error = kFailure;
    std::unique_ptr<IDataBase> reopened = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(reopened) << error;
    InterfacePtr<IDataImportPreferences> read = PreferencesOf(WorkspaceOf(reopened.get()));
    ASSERT_TRUE(read);
    ImportOptions options;
    read->GetOptions(&options);
    EXPECT_TRUE(SameRecord(options, saved));
    EXPECT_FALSE(read->NeedsSaving());
    // The interface is released before the flag is checked, so neither reading the record nor
    // letting it go may mark the database.
    read.reset();
    EXPECT_EQ(reopened->IsModified(), kFalse);
}

// The application's record outlives the session in the user's Preferences folder; a damaged file
// is ignored with a warning.
TEST_F(DataImportPreferencesTest, SessionRecordIsKeptInThePreferencesFolder) {
    host::testing::TempFolder temp;
    // Points the host's Preferences folder into the temporary one, so the session data is written
    // and read there.
    host::SetFolder(kUserDomain, kPreferencesFolderType, temp.Path("Preferences"));
    InterfacePtr<IDataImportPreferences> session = PreferencesOf(SessionWorkspace());
    session->SetViewFrequency(33);
    session->SetDownloadsFolder(u"Saved", 5);
    ImportOptions written;
    session->GetOptions(&written);
    ASSERT_EQ(host::WriteSessionData(), kSuccess);

    const ImportOptions defaults = Defaults();
    // Puts the defaults back in memory, so that 33 and "Saved" can only return from the file.
    session->SetOptions(&defaults);
    host::ReadSessionData();
    ImportOptions read;
    session->GetOptions(&read);
    EXPECT_TRUE(SameRecord(read, written));
    EXPECT_TRUE(host::testing::RecordedAlerts().empty());

    // Replaces the file just written with text that is no session data, under the name the host
    // looks for.
    temp.MakeFile(std::string("Preferences/") + host::kSessionDataFileName, "not the defaults");
    session->SetOptions(&defaults);
    host::ReadSessionData();
    session->GetOptions(&read);
    // The defaults set just before the read are still there: a damaged file leaves the record in
    // memory as it was.
    EXPECT_TRUE(SameRecord(read, defaults));
    ASSERT_EQ(host::testing::RecordedAlerts().size(), 1u);
    EXPECT_EQ(host::testing::RecordedAlerts()[0].text,
              "The saved application defaults are damaged and were not read.");
}

// Adds the building of a command to the shared fixture; the tests process it themselves and look
// at the effects.
class SetPrefsCmdTest : public DataImportPreferencesTest {
protected:
    // A command naming `target`, its record the target's current one changed by `change`.
    static InterfacePtr<ICommand> MakeCommand(const UIDRef& target,
                                              const std::function<void(IDataImportPreferences&)>& change) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCorvelSetPrefsCmdBoss));
        InterfacePtr<IUIDData>(command.get(), UseDefaultIID())->Set(target);
        InterfacePtr<IDataImportPreferences> values(command.get(), IID_IDATAIMPORTPREFERENCES);
        // A target without preferences has nothing to copy, so the command keeps the values it was
        // created with and `change` works on those. This lets the failing targets go through the
        // same helper.
        if (InterfacePtr<IDataImportPreferences> current = PreferencesOf(target))
            values->CopyFrom(current.get());
        change(*values.get());
        return command;
    }
};

TEST_F(SetPrefsCmdTest, CopiesTheWholeRecordIntoTheWorkspace) {
    IDataBase* db = host::NewDocument();
    const UIDRef workspace = WorkspaceOf(db);
    InterfacePtr<ICommand> command = MakeCommand(workspace, [](IDataImportPreferences& p) {
        p.SetViewFrequency(42);
        p.SetShowImportSummary(kFalse);
        p.SetDownloadsFolder(u"Out", 3);
    });
    // Cleared after the command is built, so a modified database at the end can only come from
    // processing it.
    db->SetModified(kFalse);
    EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    ImportOptions expected;
    // The expected values are read from the command's own record, so the comparison covers every
    // field it carries and not just the three changed above.
    InterfacePtr<IDataImportPreferences>(command.get(), IID_IDATAIMPORTPREFERENCES)->GetOptions(&expected);
    ImportOptions stored;
    PreferencesOf(workspace)->GetOptions(&stored);
    EXPECT_TRUE(SameRecord(stored, expected));
    EXPECT_EQ(stored.viewFrequency, 42);
    EXPECT_TRUE(db->IsModified());

    // Looks at the newest entry only, so commands journalled earlier do not matter.
    const auto& entry = host::testing::CommandJournal().Entries().back();
    EXPECT_EQ(entry.cls, kCorvelSetPrefsCmdBoss);
    EXPECT_EQ(entry.nameKey, "A671cSetPrefs");
    EXPECT_EQ(entry.result, kSuccess);

    // One change on the workspace's subject, told to the workspace's observers.
    const auto& log = host::testing::BroadcastLog();
    // Exactly one broadcast is allowed, although three settings differ: the record is replaced as
    // a whole and announced once.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].subject, workspace);
    EXPECT_EQ(log[0].change, kCorvelSetPrefsCmdBoss);
    EXPECT_EQ(log[0].protocol, IID_IDATAIMPORTPREFERENCES);
    EXPECT_EQ(log[0].changedByClass, kCorvelSetPrefsCmdBoss);
}

TEST_F(SetPrefsCmdTest, ChangesTheSessionsRecordToo) {
    // The target is the session's workspace instead of a document's; the command is built and
    // processed in the same way.
    InterfacePtr<ICommand> command =
        MakeCommand(SessionWorkspace(), [](IDataImportPreferences& p) { p.SetRecordRange(2, 3); });
    EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    InterfacePtr<IDataImportPreferences> session = PreferencesOf(SessionWorkspace());
    EXPECT_EQ(session->GetFirstRecord(), 2);
    EXPECT_EQ(session->GetLastRecord(), 3);
}

// A reference without database, or to an object without preferences, changes nothing and fails
// with the host's general failure.
TEST_F(SetPrefsCmdTest, FailsOnAReferenceThatNamesNoPreferences) {
    IDataBase* db = host::NewDocument();
    // Three ways to miss: an empty reference, a real workspace UID without its database, and the
    // document's root object, which exists but has no preferences.
    for (const UIDRef& target :
         {UIDRef(), UIDRef(nullptr, WorkspaceOf(db).GetUID()), UIDRef(db, db->GetRootUID())}) {
        InterfacePtr<ICommand> command =
            MakeCommand(target, [](IDataImportPreferences& p) { p.SetSpareCount(1); });
        db->SetModified(kFalse);
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kFailure);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
        // The global error code stays set until it is cleared, so it is reset here for the next
        // target.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        // The command carries a spare count of 1, so the default 2048 shows that nothing reached
        // the document's real record.
        EXPECT_EQ(PreferencesOf(WorkspaceOf(db))->GetSpareCount(), 2048);
        EXPECT_FALSE(db->IsModified());
        EXPECT_TRUE(host::testing::BroadcastLog().empty());
    }
}

}  // namespace
