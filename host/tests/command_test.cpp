/*
 * Registers small command classes with the object model, runs them through CmdUtils and checks the
 * outcome in counters, the global error code, the database's modified flag and the command
 * journal. A test command goes through the same steps: its implementation and class are
 * registered, it is created by class ID, given its items or data, and processed. The commands
 * report through file-wide variables, because the tests hold them only as ICommand. A global error
 * left by one command refuses the next, so tests reset it between runs.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/testing/command_journal.h"
#include "host/testing/global_error_log.h"

namespace {

using host::testing::CommandJournal;
using host::testing::JournalEntry;

// gDone counts the runs of Do that got as far as making an object, gNotified the calls of
// DoNotify; SetUp sets both back to zero.
int32 gDone = 0;
int32 gNotified = 0;

// Appends a new object to its item list; fails with the code in its first item when that UID
// is not in the database; throws when told to.
class MakeItemCmd : public Command {
public:
    using Command::Command;
    // Static, since the object model makes the command from its class ID and the test has no
    // object to set it on.
    static bool sThrow;

protected:
    void Do() override {
        // Throws before the database is touched, so the test can expect it to stay unmodified.
        if (sThrow)
            throw std::runtime_error("broken");
        IDataBase* db = GetItemList().GetDataBase();
        // A command that was never given an item list has no database here. It sets kFailure and
        // leaves before gDone is counted.
        if (!db) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        ++gDone;
        // The new UID joins the command's own list, which is how the journal can show an item
        // although Run passes an empty list.
        ItemList().Insert(db->NewUID(ClassID{0x7E0201}), 0);
    }
    void DoNotify() override { ++gNotified; }
    PMString* CreateName() override { return new PMString("HostMakeItem"); }
    std::string Describe() const override { return "kind=test"; }
};
bool MakeItemCmd::sThrow = false;

constexpr ClassID kMakeItemCmdBoss{0x7E0202};
constexpr ImplementationID kMakeItemCmdImpl{0x7E0101};

const ImplementationInfo kImplementations[] = {{kMakeItemCmdImpl, &host::MakeImplementation<MakeItemCmd>}};
// The second class lists no interfaces: it serves as the database's root and as the made items,
// and no command can be created from it.
const ClassDescription kClasses[] = {
    {kMakeItemCmdBoss, ClassID{}, {{PMIID{ICommand::kDefaultIID}, kMakeItemCmdImpl}}},
    {ClassID{0x7E0201}, ClassID{}, {}},
};

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        gDone = gNotified = 0;
        MakeItemCmd::sThrow = false;
        ASSERT_TRUE(host::RegisterImplementations(kImplementations));
        ASSERT_TRUE(host::RegisterClasses(kClasses));
        // Cleared last, so that a set flag later means a command changed the database.
        db.SetModified(kFalse);
    }

    // Makes a new command for each call, with a list that holds no items but knows its database.
    // Returns -1 when no command could be made, so the null pointer is not used.
    ErrorCode Run() {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMakeItemCmdBoss));
        if (!cmd)
            return -1;
        cmd->SetItemList(UIDList(&db));
        return CmdUtils::ProcessCommand(cmd.get());
    }

    IDataBase db{ClassID{0x7E0201}};
};

TEST_F(CommandTest, ProcessesAndJournalsWithinNestedSequences) {
    {
        // The contexts end at the closing brace, inner before outer, so the checks on the end
        // entries must stand after the block.
        CmdUtils::SequenceContext outer("HostOuter");
        CmdUtils::SequenceContext inner;
        EXPECT_EQ(Run(), kSuccess);
    }
    EXPECT_EQ(gDone, 1);
    EXPECT_EQ(gNotified, 1);
    EXPECT_TRUE(db.IsModified());
    const auto& entries = CommandJournal().Entries();
    // Two begins, the command, then two ends: outer 0, inner 1, command 2, inner 3, outer 4.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].kind, JournalEntry::kSequenceBegin);
    EXPECT_EQ(entries[0].nameKey, "HostOuter");
    const JournalEntry& command = entries[2];
    EXPECT_EQ(command.kind, JournalEntry::kCommand);
    EXPECT_EQ(command.cls, kMakeItemCmdBoss);
    EXPECT_EQ(command.nameKey, "HostMakeItem");
    // 2 is the first UID that NewUID gives in this new database.
    EXPECT_EQ(command.items, (std::vector<UID>{2}));
    EXPECT_EQ(command.description, "kind=test");
    // Open sequences are listed from the outermost in; the one made without a name appears as an
    // empty string.
    EXPECT_EQ(command.sequences, (std::vector<std::string>{"HostOuter", ""}));
    EXPECT_EQ(command.depth, 2);
    EXPECT_EQ(entries[4].kind, JournalEntry::kSequenceEnd);
    EXPECT_EQ(entries[4].nameKey, "HostOuter");
    EXPECT_EQ(CommandJournal().Count(kMakeItemCmdBoss), 1);
}

TEST_F(CommandTest, PendingErrorRefusesCommands) {
    ErrorUtils::PMSetGlobalErrorCode(42);
    EXPECT_EQ(Run(), 42);
    EXPECT_EQ(gDone, 0);
    EXPECT_FALSE(db.IsModified());
    ASSERT_EQ(CommandJournal().Entries().size(), 1u);
    // A refused command still leaves an entry, though its Do never ran.
    EXPECT_TRUE(CommandJournal().Entries()[0].refused);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Run(), kSuccess);
    // Only the two explicit sets are logged: neither the refusal nor the successful run adds a
    // code.
    EXPECT_EQ(host::testing::GlobalErrorLog(), (std::vector<ErrorCode>{42, 0}));
}

TEST_F(CommandTest, InjectedFailuresHitTheChosenOccurrence) {
    // The fault is set for the second run: the first succeeds, the second returns 29441 without
    // reaching Do, so gDone stays 1.
    host::testing::FailCommand(kMakeItemCmdBoss, 29441, 2);
    EXPECT_EQ(Run(), kSuccess);
    EXPECT_EQ(Run(), 29441);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 29441);
    EXPECT_EQ(gDone, 1);
    // The injected code stays behind as the global error and would refuse the third run, which has
    // to show that the fault is spent.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Run(), kSuccess);

    host::testing::FailCommandCreation(kMakeItemCmdBoss);
    EXPECT_EQ(CmdUtils::CreateCommand(kMakeItemCmdBoss), nullptr);
    host::testing::ClearFaults();
    EXPECT_EQ(Run(), kSuccess);
    EXPECT_EQ(CmdUtils::CreateCommand(ClassID{0x7E0201}), nullptr);
}

TEST_F(CommandTest, FailedOrThrowingCommandsChangeNothingAndReportOnce) {
    // No item list is set on purpose, which sends Do down its kFailure path.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMakeItemCmdBoss));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kFailure);
    EXPECT_EQ(gNotified, 0);
    // Without this reset the next run would be refused with kFailure and never reach the throw.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    MakeItemCmd::sThrow = true;
    EXPECT_EQ(Run(), kHostExceptionError);
    EXPECT_FALSE(db.IsModified());
    { CmdUtils::SequenceContext sequence("HostFailing"); }
    // The sequence was opened and closed with the error still pending, and its end entry carries
    // that error as its result.
    EXPECT_EQ(CommandJournal().Entries().back().result, kHostExceptionError);
}

TEST_F(CommandTest, CountsSurviveWithDetailsOff) {
    CommandJournal().SetDetails(false);
    EXPECT_EQ(Run(), kSuccess);
    EXPECT_EQ(Run(), kSuccess);
    EXPECT_TRUE(CommandJournal().Entries().empty());
    // Counts are kept apart from the entries, so turning details off loses only the entries.
    EXPECT_EQ(CommandJournal().Count(kMakeItemCmdBoss), 2);
}

}  // namespace

namespace {

int32 gSeenNumber = 0;
UIDRef gSeenRef;

// Reads the shared data interfaces its class lists.
class ReadDataCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        // Neither pointer is tested for null, so this command works only in a class that lists
        // both data interfaces.
        gSeenNumber = InterfacePtr<IIntData>(this, UseDefaultIID())->Get();
        gSeenRef = InterfacePtr<IUIDData>(this, UseDefaultIID())->Get();
    }
};

TEST(CommandData, CommandClassesListTheHostsDataImplementations) {
    const ImplementationInfo implementations[] = {
        {ImplementationID{0x7E0110}, &host::MakeImplementation<ReadDataCmd>}};
    const ClassDescription classes[] = {{ClassID{0x7E0210},
                                         ClassID{},
                                         {{PMIID{ICommand::kDefaultIID}, ImplementationID{0x7E0110}},
                                          {PMIID{IIntData::kDefaultIID}, host::kIntDataImpl},
                                          {PMIID{IUIDData::kDefaultIID}, host::kUIDDataImpl}}}};
    ASSERT_TRUE(host::RegisterImplementations(implementations));
    ASSERT_TRUE(host::RegisterClasses(classes));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID{0x7E0210}));
    ASSERT_TRUE(cmd);
    // The temporary pointer goes at the end of the statement, but the value stays with the
    // command, where Do reads it.
    InterfacePtr<IIntData>(cmd.get(), UseDefaultIID())->Set(42);
    InterfacePtr<IUIDData>(cmd.get(), UseDefaultIID())->Set(UIDRef(nullptr, 7));
    // The class does not list IStringData, so the query gives null.
    EXPECT_FALSE(InterfacePtr<IStringData>(cmd.get(), UseDefaultIID()));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    EXPECT_EQ(gSeenNumber, 42);
    EXPECT_EQ(gSeenRef.GetUID(), 7u);
}

}  // namespace

namespace {

// Keeps what it is given, to show what a command starts with.
class KeepDataCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {}
};

// Commands are made one after another in the allocation and with the item list's storage of
// the one deleted before: each must start as a new command does, whatever the last left there.
TEST(CommandReuse, EachCommandStartsAsNewWhereTheLastWasDeleted) {
    constexpr ClassID kKeepDataCmdBoss{0x7E0211};
    constexpr ClassID kRootBoss{0x7E0212};
    const ImplementationInfo implementations[] = {
        {ImplementationID{0x7E0111}, &host::MakeImplementation<KeepDataCmd>}};
    const ClassDescription classes[] = {{kKeepDataCmdBoss,
                                         ClassID{},
                                         {{PMIID{ICommand::kDefaultIID}, ImplementationID{0x7E0111}},
                                          {PMIID{IIntData::kDefaultIID}, host::kIntDataImpl},
                                          {PMIID{IStringData::kDefaultIID}, host::kStringDataImpl}}},
                                        {kRootBoss, ClassID{}, {}}};
    ASSERT_TRUE(host::RegisterImplementations(implementations));
    ASSERT_TRUE(host::RegisterClasses(classes));
    IDataBase db{kRootBoss};
    // Addresses kept for comparison only; the commands they point to are deleted by the time they
    // are compared.
    const void* made[4] = {};
    for (const void*& at : made) {
        // This and the two data pointers live for one round, so the command is deleted before the
        // next is made.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kKeepDataCmdBoss));
        ASSERT_TRUE(cmd);
        at = cmd.get();
        // Checked before anything is set in this round, so a value left by the last command would
        // show here.
        EXPECT_EQ(cmd->GetItemList(), UIDList());
        EXPECT_EQ(cmd->GetUndoability(), ICommand::kRegularUndo);
        InterfacePtr<IIntData> number(cmd.get(), UseDefaultIID());
        InterfacePtr<IStringData> text(cmd.get(), UseDefaultIID());
        EXPECT_EQ(number->Get(), 0);
        EXPECT_TRUE(text->Get().IsEmpty());

        // Two items, a changed undoability, a number and a text: each differs from what a new
        // command was just seen to hold.
        UIDList items(&db, db.GetRootUID());
        items.Append(db.NewUID(kRootBoss));
        cmd->SetItemList(items);
        cmd->SetUndoability(ICommand::kAutoUndo);
        number->Set(42);
        text->Set(PMString("a text long enough to be kept on the heap, not inside the string"));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    }
    // The last commands were made where the one before was deleted, so the above saw reuse.
    EXPECT_EQ(made[3], made[2]);
}

}  // namespace
