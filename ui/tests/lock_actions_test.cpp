// The lock, badge and save-locked-copy rows of the menu over the real core, with the password
// dialog and the save-file dialog answered by a scripted user.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/password_dialog.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_suite.h"
#include "engine/corvel_utils.h"
#include "host/actions.h"
#include "host/clock.h"
#include "host/doc_signals.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/file_dialogs.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/selection.h"
#include "host/testing/alerts.h"
#include "host/testing/dialogs.h"
#include "host/testing/document_builder.h"
#include "host/testing/faults.h"
#include "host/testing/object_model.h"
#include "host/testing/selection.h"
#include "host/testing/temp_folder.h"
#include "host/utils_boss.h"
#include "loaded_plug_ins.h"
#include "ui/corvel_ui_ids.h"

namespace {

using host::testing::ScriptedUser;

constexpr const char* kLockText = "Lock Prototype...";
constexpr const char* kUnlockText = "Unlock Prototype...";

std::string PathOf(const IDFile& file) {
    const std::u16string_view path = file.GetPath().GetText().View();
    return PMString(path.data(), static_cast<int32>(path.size())).GetUTF8String();
}

// The document saved in a file, as a new database that is not open.
std::unique_ptr<IDataBase> ReadSaved(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ErrorCode error = kSuccess;
    return host::ReadDocumentBytes(reinterpret_cast<const uint8*>(bytes.data()), bytes.size(), &error);
}

class LockActions : public ::testing::Test {
protected:
    // A document whose prototype is a story on its first page.
    LockActions() {
        const UID story = builder.AddStory(u"Name: <<name>>");
        host::NewTextFrame(db, builder.GetLayer(0), {36, 36, 300, 100}, story);
        host::testing::SelectTextInActiveView(UIDRef(db, story), 0, 0);
        InterfacePtr<ISelectionManager> manager(
            UtilsBoss::QueryUtils<ISelectionUtils>()->QueryActiveSelectionManager());
        InterfacePtr<ICorvelSuite> suite(manager.get(), IID_ICORVELSUITE);
        EXPECT_EQ(suite->SetPrototype(kTrue), kSuccess);
    }

    bool Locked() const { return facade->IsPrototypeLocked(document.get()) != 0; }
    host::MenuAction Row(ActionID action) const {
        for (const host::MenuAction& row : host::HostMenu::Update())
            if (row.id == action)
                return row;
        ADD_FAILURE() << "no row " << static_cast<uint32>(action);
        return {};
    }
    std::string MenuText(ActionID action) const { return Row(action).menuText.GetUTF8String(); }
    // Chooses the action; what it failed with, or kSuccess, is kept in `outcome`.
    void Choose(ActionID action) { ASSERT_TRUE(host::HostMenu::Invoke(action, {}, nullptr, &outcome)); }
    // The keys of the alerts shown so far.
    static std::vector<std::string> AlertKeys() {
        std::vector<std::string> keys;
        for (const auto& alert : host::testing::RecordedAlerts())
            keys.push_back(alert.key.empty() ? alert.text : alert.key);
        return keys;
    }
    // Saves the document under a name in the test's folder.
    std::string SaveAs(const std::string& name) {
        const std::string path = folder.Path(name);
        EXPECT_EQ(host::SaveDocumentAs(db, host::testing::FileAtPath(path)), kSuccess);
        return path;
    }
    // Locks with the password through the menu; a never-saved document warns first.
    void LockWith(const std::string& password) {
        ScriptedUser user;
        user.Dialog(kPasswordDialogResourceID).Set(kPasswordFieldWidgetID, password).Ok();
        Choose(kCorvelUILockPrototypeActionID);
        ASSERT_TRUE(Locked());
        host::testing::ClearRecordedAlerts();
    }

    LoadedPlugIns plugIns;
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<IDocument> document{db, db->GetRootUID(), UseDefaultIID()};
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    host::testing::TempFolder folder;
    ErrorCode outcome = kSuccess;
};

// One way a lock goes: whether the document was saved, the answer to "save first?" (1 yes,
// 2 no, 3 cancel), whether that save fails, and the lock state, alerts and whether the action
// failed afterwards (a cancel the user chose is no failure).
struct LockRow {
    const char* what;
    bool saved;
    int16 answer;
    bool saveFails;
    bool locked;
    std::vector<std::string> alerts;
    bool failed;
};

class LockRows : public LockActions, public ::testing::WithParamInterface<LockRow> {};

// Locking asks for the password, then what to do about the file on disk: a never-saved
// document is warned, a saved one offered a save that must succeed. Each row gives the lock
// state, the alerts and the menu text afterwards.
TEST_P(LockRows, LockAsksForThePasswordThenAboutTheFile) {
    const LockRow& row = GetParam();
    std::string path;
    if (row.saved)
        path = SaveAs("catalog.hdoc");
    if (row.saveFails)
        host::testing::FailFileOperation(host::testing::FileOperation::kWriteOutput, dskFulErr);
    ScriptedUser user;
    user.Dialog(kPasswordDialogResourceID).Set(kPasswordFieldWidgetID, "catalog-2026").Ok();
    if (row.answer != 0)
        user.Alert("1579SCBL", row.answer);

    ASSERT_EQ(MenuText(kCorvelUILockPrototypeActionID), kLockText);
    ASSERT_TRUE(Row(kCorvelUILockPrototypeActionID).Enabled());
    Choose(kCorvelUILockPrototypeActionID);
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
    EXPECT_EQ(Locked(), row.locked);
    std::vector<std::string> kinds;
    for (const auto& alert : host::testing::RecordedAlerts())
        kinds.push_back(alert.kind == host::testing::AlertKind::kError ? "error" : alert.key);
    EXPECT_EQ(kinds, row.alerts);
    EXPECT_EQ(outcome != kSuccess, row.failed);
    EXPECT_EQ(MenuText(kCorvelUILockPrototypeActionID), row.locked ? kUnlockText : kLockText);
    if (row.answer == 1 && !row.saveFails) {
        // The save came before the lock: the file holds the prototype unlocked.
        std::unique_ptr<IDataBase> saved = ReadSaved(path);
        ASSERT_TRUE(saved);
        InterfacePtr<IDocument> savedDocument(saved.get(), saved->GetRootUID(), UseDefaultIID());
        EXPECT_FALSE(facade->IsPrototypeLocked(savedDocument.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, LockRows,
    ::testing::Values(LockRow{"NeverSaved", false, 0, false, true, {"1579WLP"}, false},
                      LockRow{"SavedYes", true, 1, false, true, {"1579SCBL"}, false},
                      LockRow{"SavedYesSaveFails", true, 1, true, false, {"1579SCBL", "error"}, true},
                      LockRow{"SavedNo", true, 2, false, true, {"1579SCBL"}, false},
                      LockRow{"SavedCancel", true, 3, false, false, {"1579SCBL"}, false}),
    [](const ::testing::TestParamInfo<LockRow>& row) { return std::string(row.param.what); });

// The never-saved warning shows once per process when the user ticks "don't show again".
TEST_F(LockActions, TheUnsavedWarningCanBeTurnedOff) {
    ScriptedUser user;
    user.Dialog(kPasswordDialogResourceID).Set(kPasswordFieldWidgetID, "pw").Ok();
    user.Alert("1579WLP", 1, true);
    user.Dialog(kPasswordDialogResourceID).Set(kPasswordFieldWidgetID, "pw").Ok();
    user.Dialog(kPasswordDialogResourceID).Set(kPasswordFieldWidgetID, "pw").Ok();
    Choose(kCorvelUILockPrototypeActionID);
    Choose(kCorvelUILockPrototypeActionID);  // unlocks: no question about the file
    EXPECT_FALSE(Locked());
    Choose(kCorvelUILockPrototypeActionID);
    EXPECT_TRUE(Locked());
    EXPECT_EQ(AlertKeys(), std::vector<std::string>{"1579WLP"});
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
}

// Without a prototype the core refuses the toggle: the row is off, and chosen all the same it
// asks nothing.
TEST_F(LockActions, NothingHappensWhenTheCoreRefusesTheToggle) {
    InterfacePtr<ISelectionManager> manager(
        UtilsBoss::QueryUtils<ISelectionUtils>()->QueryActiveSelectionManager());
    ASSERT_EQ(InterfacePtr<ICorvelSuite>(manager.get(), IID_ICORVELSUITE)->SetPrototype(kFalse), kSuccess);
    EXPECT_FALSE(Row(kCorvelUILockPrototypeActionID).Enabled());
    EXPECT_FALSE(Row(kCorvelUISaveLockedCopyActionID).Enabled());
    Choose(kCorvelUILockPrototypeActionID);
    EXPECT_TRUE(host::DialogCreations().empty());
    EXPECT_TRUE(AlertKeys().empty());
    EXPECT_FALSE(Locked());
}

// The password dialog: its title and label follow the operation; locking takes any text that
// is not empty; an empty field is refused with the field focused.
TEST_F(LockActions, ThePasswordDialogRefusesAnEmptyPassword) {
    {
        ScriptedUser user;
        user.Dialog(kPasswordDialogResourceID).Set(kPasswordFieldWidgetID, "").Ok();
        Choose(kCorvelUILockPrototypeActionID);
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_NE(user.FirstProblem()->message.find("\"Lock Prototype\" open, focus on 0x1579BB"),
                  std::string::npos)
            << user.FirstProblem()->message;
        EXPECT_FALSE(Locked());
        EXPECT_TRUE(AlertKeys().empty());
    }
    LockWith("any text at all");
    ScriptedUser user;
    user.Dialog(kPasswordDialogResourceID).Cancel();
    Choose(kCorvelUILockPrototypeActionID);
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(user.FirstProblem());
    EXPECT_EQ(user.Lines().front(), "dialog 15130 \"Unlock Prototype\": cancel");
}

// A wrong unlock password costs 2.5 s on the clock, says so and keeps the dialog open; the
// right one then unlocks.
TEST_F(LockActions, AWrongUnlockPasswordWaitsAndAsksAgain) {
    LockWith("catalog-2026");
    ScriptedUser user;
    user.Dialog(kPasswordDialogResourceID)
        .Set(kPasswordFieldWidgetID, "wrong")
        .Ok()
        .Set(kPasswordFieldWidgetID, "catalog-2026")
        .Ok();
    const int64 before = host::GetClock().MonotonicNanoseconds();
    Choose(kCorvelUILockPrototypeActionID);
    EXPECT_EQ(host::GetClock().MonotonicNanoseconds() - before, 2'500'000'000);
    EXPECT_EQ(AlertKeys(), std::vector<std::string>{"1579WrngPwd"});
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
    EXPECT_EQ(MenuText(kCorvelUILockPrototypeActionID), kLockText);
}

// A dialog that cannot be shown locks nothing.
TEST_F(LockActions, APasswordDialogThatCannotOpenLocksNothing) {
    host::testing::FailDialogOpens(1);
    Choose(kCorvelUILockPrototypeActionID);
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(AlertKeys().empty());
}

// The name the copy is proposed under: the document's file name with " locked" before its
// extension, when it has one that does not start the name.
TEST_F(LockActions, ACopyIsProposedUnderTheDocumentsName) {
    struct Case {
        const char* file;
        const char* proposed;
    };
    const Case cases[] = {
        {"catalog.hdoc", "catalog locked.hdoc"},
        {"catalog", "catalog"},
        {".hdoc", ".hdoc"},
        {"spring.2026.hdoc", "spring.2026 locked.hdoc"},
    };
    for (const Case& c : cases) {
        SaveAs(c.file);
        ScriptedUser user;
        user.SaveFile("");
        Choose(kCorvelUISaveLockedCopyActionID);
        ASSERT_FALSE(host::SaveFileDialogs().empty());
        const host::SaveFileDialogModel dialog = host::SaveFileDialogs().back().dialog;
        EXPECT_EQ(dialog.defaultName.GetUTF8String(), c.proposed) << c.file;
        EXPECT_TRUE(host::DialogCreations().empty()) << "cancelled before the password";
    }
    const host::SaveFileDialogModel dialog = host::SaveFileDialogs().back().dialog;
    EXPECT_EQ(dialog.title.GetUTF8String(), "Save a Copy with the Prototype Locked");
    ASSERT_EQ(dialog.types.size(), 2u);
    EXPECT_EQ(dialog.types[0].extension.GetUTF8String(), "hdoc");
    EXPECT_EQ(dialog.types[1].extension.GetUTF8String(), "hdot");
    IDFile current;
    ASSERT_TRUE(FileUtils::GetCurrentFolder(current));
    EXPECT_EQ(PathOf(dialog.startFolder), PathOf(current));
}

// A copy as a document or a template is saved with its prototype locked by the password, while
// the open document stays as it was; a cancelled password writes nothing, and a save that fails
// is shown, writes nothing, leaves a file it would have replaced and is the action's failure.
TEST_F(LockActions, ACopyIsSavedLockedAndTheDocumentStaysUnlocked) {
    struct Case {
        const char* answer;
        int32 type;
        const char* file;  // written; empty: nothing written
        bool cancelPassword;
        int alerts;
        bool failed;
    };
    const Case cases[] = {
        {"copy", 0, "copy.hdoc", false, 0, false},
        {"copy", 1, "copy.hdot", false, 0, false},
        {"cancelled.hdoc", 0, "", true, 0, false},
        {"no such folder/copy.hdoc", 0, "", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        host::testing::ClearRecordedAlerts();
        ScriptedUser user;
        user.SaveFile(folder.Path(c.answer), c.type);
        if (c.cancelPassword)
            user.Dialog(kPasswordDialogResourceID).Cancel();
        else
            user.Dialog(kPasswordDialogResourceID).Set(kPasswordFieldWidgetID, "copy-pw").Ok();
        ASSERT_TRUE(Row(kCorvelUISaveLockedCopyActionID).Enabled());
        Choose(kCorvelUISaveLockedCopyActionID);
        EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
        EXPECT_FALSE(Locked());
        EXPECT_EQ(static_cast<int>(host::testing::RecordedAlerts().size()), c.alerts);
        EXPECT_EQ(outcome != kSuccess, c.failed);
        if (*c.file == 0) {
            EXPECT_FALSE(std::filesystem::exists(folder.Path(c.answer)));
            continue;
        }
        std::unique_ptr<IDataBase> copy = ReadSaved(folder.Path(c.file));
        ASSERT_TRUE(copy);
        InterfacePtr<IDocument> copied(copy.get(), copy->GetRootUID(), UseDefaultIID());
        EXPECT_TRUE(facade->IsPrototypeLocked(copied.get()));
        EXPECT_TRUE(facade->CheckPrototypePassword(copied.get(), PMString("copy-pw")));
    }

    // On a full disk the copy it would replace stays as it was, and the cause is shown.
    host::testing::ClearRecordedAlerts();
    const std::string old = folder.MakeFile("old.hdoc", "the old copy");
    host::testing::FailFileOperation(host::testing::FileOperation::kWriteOutput, dskFulErr);
    ScriptedUser user;
    user.SaveFile(old, 0);
    user.Dialog(kPasswordDialogResourceID).Set(kPasswordFieldWidgetID, "copy-pw").Ok();
    Choose(kCorvelUISaveLockedCopyActionID);
    host::testing::FailFileOperation(host::testing::FileOperation::kWriteOutput, noErr);
    ASSERT_EQ(host::testing::RecordedAlerts().size(), 1u);
    EXPECT_EQ(host::testing::RecordedAlerts()[0].text, "The disk is full.");
    std::ifstream in(old, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "the old copy");
}

// The badge row shows and hides the badges of the context's workspace, and its text says which
// it will do; without the workspace's badge flag the row is off.
TEST_F(LockActions, TheBadgeRowTogglesTheWorkspacesBadge) {
    InterfacePtr<IBoolData> flag(document->GetDocWorkSpace(), IID_ICORVELBADGESHOWING);
    ASSERT_TRUE(flag);
    EXPECT_TRUE(Row(kCorvelUIPrototypeBadgeActionID).Enabled());
    EXPECT_EQ(MenuText(kCorvelUIPrototypeBadgeActionID), "Hide Prototype Badge");
    Choose(kCorvelUIPrototypeBadgeActionID);
    EXPECT_FALSE(flag->Get());
    EXPECT_EQ(MenuText(kCorvelUIPrototypeBadgeActionID), "Show Prototype Badge");
    Choose(kCorvelUIPrototypeBadgeActionID);
    EXPECT_TRUE(flag->Get());

    host::testing::SetHasInterface(document->GetDocWorkSpace(), IID_ICORVELBADGESHOWING, false);
    EXPECT_FALSE(Row(kCorvelUIPrototypeBadgeActionID).Enabled());
    EXPECT_EQ(MenuText(kCorvelUIPrototypeBadgeActionID), "Show Prototype Badge");
    Choose(kCorvelUIPrototypeBadgeActionID);
    host::testing::SetHasInterface(document->GetDocWorkSpace(), IID_ICORVELBADGESHOWING, true);
    EXPECT_TRUE(flag->Get());
}

// A core whose lock opens without a password (a lock written without one): it answers the
// lock's state and takes the toggle, and nothing else.
class PasswordlessFacade final : public CPMUnknown<ICorvelFacade> {
public:
    using CPMUnknown::CPMUnknown;
    struct Toggle {
        std::string password;
        bool lock;
    };
    static inline bool gLocked = true;
    static inline std::vector<Toggle> gToggles;

    bool8 IsPrototypeLocked(IPMUnknown* document) override { return document && gLocked ? 1 : 0; }
    bool8 CanToggleLock(IPMUnknown* document, bool16 lock, bool8* needsPassword) override {
        if (needsPassword)
            *needsPassword = lock ? 1 : 0;
        return document && (lock != 0) != gLocked ? 1 : 0;
    }
    int32 SetPrototypeLock(IPMUnknown*, const PMString& password, bool16 lock) override {
        gToggles.push_back({password.GetUTF8String(), lock != 0});
        gLocked = lock != 0;
        return kSuccess;
    }

    int32 Import(const UIDRef&, const TextRange&, const UIDRef&, const TextRange&, IPMStream*,
                 const ImportOptions&, int32, IDataImportAgent*, IDataImportProgress*) override {
        return kFailure;
    }
    int32 ImportWithDocumentPrototype(const UIDRef&, const TextRange&, IPMStream*, const ImportOptions&,
                                      int32, IDataImportAgent*, IDataImportProgress*) override {
        return kFailure;
    }
    int32 Update(const UIDRef&, IHeadersUpdateProgress*) override { return kFailure; }
    int32 FindPrototypeAt(const UIDRef&, const TextRange&, UIDRef*) override { return -1; }
    int32 CheckPrototypeSyntax(const UIDRef&, int32*) override { return kFailure; }
    bool16 IsPrototypeStory(const UIDRef&) override { return kFalse; }
    bool16 CanBePrototype(const UIDRef&) override { return kFalse; }
    int32 SetPrototypeStory(const UIDRef&, bool16) override { return kFailure; }
    bool16 IsBadgeShown(IPMUnknown*) override { return kFalse; }
    bool16 CanShowBadge(IPMUnknown*) override { return kFalse; }
    int32 ShowBadge(IPMUnknown*, bool16) override { return kFailure; }
    bool16 CheckPrototypePassword(IPMUnknown*, const PMString&) override { return kTrue; }
    bool8 CanSaveCopy(IPMUnknown*) override { return 0; }
    void SaveCopy(IPMUnknown*, const IDFile&, int32, bool8, const PMString&) override {}
    bool8 TakeCopyPassword(const IDFile&, PMString*) override { return 0; }
    bool16 GetStoryName(const UIDRef&, WideString*) override { return kFalse; }
    int32 SetStoryName(const UIDRef&, const WideString&) override { return kFailure; }
    bool16 FindSubStory(const UIDRef&, const WideString&, TextRange*) override { return kFalse; }
    bool16 GetSubStoryName(const UIDRef&, TextRange*, WideString*) override { return kFalse; }
    int32 SetSubStoryName(const UIDRef&, const WideString&, TextRange*) override { return kFailure; }
    bool16 GetMarkRef(const UIDRef&, TextRange*, MarkRefData*) override { return kFalse; }
    int32 SetMarkRef(const UIDRef&, TextRange*, const MarkRefData&) override { return kFailure; }
};

constexpr ImplementationID kPasswordlessFacadeImpl{0x7F0031};
const ImplementationInfo kPasswordlessFacade[] = {
    {kPasswordlessFacadeImpl, &host::MakeImplementation<PasswordlessFacade>}};

// A lock that needs no password unlocks at once: no dialog, no question, an empty password.
TEST(LockWithoutPassword, UnlocksWithoutAskingForOne) {
    LoadedPlugIns plugIns;
    ASSERT_TRUE(host::RegisterImplementations(kPasswordlessFacade));
    host::testing::ReplaceUtility(PMIID{ICorvelFacade::kDefaultIID}, kPasswordlessFacadeImpl);
    host::testing::DocumentBuilder builder;
    const UID story = builder.AddStory(u"Name: <<name>>");
    host::NewTextFrame(builder.GetDataBase(), builder.GetLayer(0), {36, 36, 300, 100}, story);
    host::testing::SelectTextInActiveView(UIDRef(builder.GetDataBase(), story), 0, 0);
    PasswordlessFacade::gLocked = true;
    PasswordlessFacade::gToggles.clear();
    const auto menuText = [] {
        for (const host::MenuAction& row : host::HostMenu::Update())
            if (row.id == kCorvelUILockPrototypeActionID)
                return row.menuText.GetUTF8String();
        return std::string();
    };
    ASSERT_EQ(menuText(), kUnlockText);

    ScriptedUser user;  // answers nothing: any dialog or question would be a problem
    ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUILockPrototypeActionID));
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
    EXPECT_TRUE(host::DialogCreations().empty());
    EXPECT_TRUE(host::testing::RecordedAlerts().empty());
    ASSERT_EQ(PasswordlessFacade::gToggles.size(), 1u);
    EXPECT_EQ(PasswordlessFacade::gToggles[0].password, "");
    EXPECT_FALSE(PasswordlessFacade::gToggles[0].lock);
    EXPECT_EQ(menuText(), kLockText);
}

}  // namespace
