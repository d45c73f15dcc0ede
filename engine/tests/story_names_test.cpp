// The document's prototype reference and story names: the two commands with their failures,
// broadcasts and names, the data they change, and what a saved document keeps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "engine/story_names.h"
#include "engine_testing/quiet_import.h"
#include "engine_testing/text_files.h"
#include "host/adornments.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/persist_uid_data.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

// The tests run the two commands directly, not through the facade, and then look at four traces:
// the stored data, the broadcasts, the command journal and the document's modified flag.
class StoryNamesTest : public ::testing::Test {
protected:
    StoryNamesTest() { EXPECT_TRUE(GetPlugIn()->Load(nullptr)); }
    ~StoryNamesTest() override { GetPlugIn()->Unload(); }

    // The prototype reference is stored on the document's workspace, which is also the subject
    // that its changes are broadcast on.
    UIDRef Workspace() const {
        InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
        return document->GetDocWorkSpace();
    }
    // The UID as it is stored, whether or not it still leads to a story. PrototypeStory goes
    // through the utilities and gives an empty reference where they find no story, so the two can
    // differ after a deletion.
    UID Reference() const {
        return InterfacePtr<IPersistUIDData>(Workspace(), IID_ICORVELPROTOTYPEREF)->GetUID();
    }
    UIDRef PrototypeStory() const {
        InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
        UIDRef found;
        if (!UtilsBoss::QueryUtils<ICorvelUtils>()->GetPrototypeStory(document.get(), &found))
            return {};
        return found;
    }
    // The items are passed on unchecked, so a test can hand the command lists it must refuse.
    ErrorCode SetPrototype(const UIDList& items) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPrototypeStoryCmdBoss));
        command->SetItemList(items);
        return CmdUtils::ProcessCommand(command.get());
    }
    ErrorCode SetName(const UIDList& items, const char16_t* name) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetStoryNameCmdBoss));
        command->SetItemList(items);
        // The text ends at its first zero, so the length is counted here and passed with the
        // pointer.
        PMString text(reinterpret_cast<const UTF16TextChar*>(name),
                      static_cast<int32>(std::char_traits<char16_t>::length(name)));
        text.SetTranslatable(kFalse);
        // The name travels in the command's own string data and has to be there before the command
        // is processed.
        InterfacePtr<IStringData>(command.get(), UseDefaultIID())->Set(text);
        return CmdUtils::ProcessCommand(command.get());
    }
    // The second argument reads the name from another database, such as a saved copy; null means
    // the fixture's document.
    std::u16string NameOf(UID story, IDataBase* in = nullptr) const {
        InterfacePtr<IStoryNameData> name(in ? in : db, story, UseDefaultIID());
        return std::u16string(name->Get().View());
    }
    bool HasBadge(UID frame) const {
        InterfacePtr<IPageItemAdornmentList> adornments(db, frame, UseDefaultIID());
        return adornments->Contains(kCorvelPrototypeFrameAdornmentBoss,
                                    IPageItemAdornmentList::kAnyDrawOrder);
    }
    // The classes and items of the commands processed from the journal's entry `from` on.
    using Commands = std::vector<std::pair<ClassID, std::vector<UID>>>;
    // Used with JournalMark: take the mark, run a command, then ask for what came after the mark.
    // The nested commands are listed too, in the journal's order.
    static Commands CommandsSince(std::size_t from) {
        Commands commands;
        const auto& entries = host::testing::CommandJournal().Entries();
        for (std::size_t i = from; i < entries.size(); ++i)
            commands.emplace_back(entries[i].cls, entries[i].items);
        return commands;
    }
    static std::size_t JournalMark() { return host::testing::CommandJournal().Entries().size(); }
    static std::vector<host::testing::Broadcast> Broadcasts() { return host::testing::BroadcastLog(); }
    // A failed command leaves the global error code for the caller, who clears it.
    static ErrorCode TakeGlobalError() {
        // The code is reset once it is read, so that the next command does not start with the
        // error of this one.
        const ErrorCode code = ErrorUtils::PMGetGlobalErrorCode();
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return code;
    }

    // Declared before db, whose initialiser needs it.
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
};

TEST_F(StoryNamesTest, TheCommandMakesAStoryThePrototypeAndClearsIt) {
    const UID story = builder.AddStory(u"proto");
    builder.AddTextFrame(story, {0, 0, 100, 100});
    EXPECT_EQ(Reference(), kInvalidUID);
    EXPECT_EQ(PrototypeStory(), UIDRef());

    // Adding the story and its frame may leave entries of their own, so the log is emptied right
    // before the command whose single broadcast is counted.
    host::testing::ClearBroadcastLog();
    ASSERT_EQ(SetPrototype(UIDList(db, story)), kSuccess);
    EXPECT_EQ(Reference(), story);
    EXPECT_EQ(PrototypeStory(), UIDRef(db, story));
    // The last entry is the command itself, even though it also attaches a badge to the frame: the
    // journal lists the badge command ahead of it.
    const auto& entry = host::testing::CommandJournal().Entries().back();
    EXPECT_EQ(entry.cls, kSetPrototypeStoryCmdBoss);
    EXPECT_EQ(entry.nameKey, "A671cSetProto");
    // One change on the workspace's subject, the command's class on the reference's protocol.
    std::vector<host::testing::Broadcast> log = Broadcasts();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].subject, Workspace());
    EXPECT_EQ(log[0].change, kSetPrototypeStoryCmdBoss);
    EXPECT_EQ(log[0].protocol, IID_ICORVELPROTOTYPEREF);
    EXPECT_EQ(log[0].changedByClass, kSetPrototypeStoryCmdBoss);

    // UID 0 clears the reference, and is told the same way.
    host::testing::ClearBroadcastLog();
    // A list with the one UID 0 is not an empty list. The first clears the reference, the second
    // is refused.
    ASSERT_EQ(SetPrototype(UIDList(db, kInvalidUID)), kSuccess);
    EXPECT_EQ(Reference(), kInvalidUID);
    EXPECT_EQ(PrototypeStory(), UIDRef());
    log = Broadcasts();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].change, kSetPrototypeStoryCmdBoss);
}

// An item list of other than one UID, or a UID that is no story, fails with the host's general
// failure and changes nothing.
TEST_F(StoryNamesTest, TheSetPrototypeCommandRefusesWhatIsNoStory) {
    const UID story = builder.AddStory(u"proto");
    const UID other = builder.AddStory(u"other");
    const UID frame = builder.AddGraphicFrame({0, 0, 10, 10});
    // With a prototype already set, a refused command that cleared or replaced the reference would
    // be noticed.
    ASSERT_EQ(SetPrototype(UIDList(db, story)), kSuccess);
    UIDList two(db, story);
    two.Append(other);
    // In turn: no item, two items, an item that is no story, a UID the document does not have, and
    // a real story's UID in a list without a database.
    for (const UIDList& items :
         {UIDList(db), two, UIDList(db, frame), UIDList(db, 9999), UIDList(nullptr, other)}) {
        host::testing::ClearBroadcastLog();
        // Setting up the document and the earlier command mark it modified, so the flag is cleared
        // here to show what the refused command does.
        db->SetModified(kFalse);
        EXPECT_EQ(SetPrototype(items), kFailure);
        EXPECT_EQ(TakeGlobalError(), kFailure);
        EXPECT_EQ(Reference(), story);
        EXPECT_FALSE(db->IsModified());
        EXPECT_TRUE(Broadcasts().empty());
    }
}

// Deleting the story leaves its UID without a story behind it, and the utilities must then answer
// that there is no prototype.
TEST_F(StoryNamesTest, APrototypeDeletedSinceIsNoPrototype) {
    const UID story = builder.AddStory(u"proto");
    ASSERT_EQ(SetPrototype(UIDList(db, story)), kSuccess);
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(host::kDeleteStoryCmdBoss));
    remove->SetItemList(UIDList(db, story));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    // Makes sure the UID is really gone; otherwise the next check would say nothing about a
    // deleted story.
    ASSERT_FALSE(db->IsValidUID(story));
    EXPECT_EQ(PrototypeStory(), UIDRef());
    // Another story becomes the prototype all the same.
    const UID next = builder.AddStory(u"next");
    // The command has to cope with a former prototype that no longer exists when it looks for
    // badges to take off.
    EXPECT_EQ(SetPrototype(UIDList(db, next)), kSuccess);
    EXPECT_EQ(PrototypeStory(), UIDRef(db, next));
}

// The badge moves with the reference: detached from the old prototype's frames, attached to
// the new one's, inside the command.
TEST_F(StoryNamesTest, TheBadgeFollowsThePrototype) {
    constexpr ClassID kAttach = host::kAttachPageItemAdornmentCmdBoss;
    constexpr ClassID kDetach = host::kDetachPageItemAdornmentCmdBoss;
    const UID a = builder.AddStory(u"a");
    const UID a1 = builder.AddTextFrame(a, {0, 0, 100, 100});
    const UID b = builder.AddStory(u"b");
    const UID b1 = builder.AddTextFrame(b, {0, 200, 100, 300});
    const UID b2 = builder.AddTextFrame(b, {0, 400, 100, 500});
    std::size_t mark = JournalMark();
    ASSERT_EQ(SetPrototype(UIDList(db, a)), kSuccess);
    // The badge command is listed before the command that caused it. It carries the frame, while
    // the outer command carries the story.
    EXPECT_EQ(CommandsSince(mark), (Commands{{kAttach, {a1}}, {kSetPrototypeStoryCmdBoss, {a}}}));
    EXPECT_TRUE(HasBadge(a1));

    // The same prototype again: nothing detached, only the frame that lacks the badge gets it.
    const UID a2 = builder.AddTextFrame(a, {200, 0, 300, 100});
    mark = JournalMark();
    ASSERT_EQ(SetPrototype(UIDList(db, a)), kSuccess);
    // Only a2 is in the attach command, as a1 has had its badge since the first call. A second
    // attach for a1 would be listed here.
    EXPECT_EQ(CommandsSince(mark), (Commands{{kAttach, {a2}}, {kSetPrototypeStoryCmdBoss, {a}}}));

    mark = JournalMark();
    ASSERT_EQ(SetPrototype(UIDList(db, b)), kSuccess);
    // Detaching comes before attaching, and each takes all frames of its story in one command: a1
    // and a2 lose the badge, then b1 and b2 get it.
    EXPECT_EQ(CommandsSince(mark),
              (Commands{{kDetach, {a1, a2}}, {kAttach, {b1, b2}}, {kSetPrototypeStoryCmdBoss, {b}}}));
    EXPECT_FALSE(HasBadge(a1) || HasBadge(a2));
    EXPECT_TRUE(HasBadge(b1) && HasBadge(b2));

    // Clearing detaches the former prototype's badges.
    mark = JournalMark();
    ASSERT_EQ(SetPrototype(UIDList(db, kInvalidUID)), kSuccess);
    // There is no attach command, since no story follows, and the outer command is listed with UID
    // 0 as its item.
    EXPECT_EQ(CommandsSince(mark),
              (Commands{{kDetach, {b1, b2}}, {kSetPrototypeStoryCmdBoss, {kInvalidUID}}}));
    EXPECT_FALSE(HasBadge(b1) || HasBadge(b2));
}

TEST_F(StoryNamesTest, ADeletedFormerPrototypeLosesNothing) {
    const UID a = builder.AddStory(u"a");
    builder.AddTextFrame(a, {0, 0, 100, 100});
    const UID b = builder.AddStory(u"b");
    const UID b1 = builder.AddTextFrame(b, {0, 200, 100, 300});
    ASSERT_EQ(SetPrototype(UIDList(db, a)), kSuccess);
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(host::kDeleteStoryCmdBoss));
    remove->SetItemList(UIDList(db, a));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    // The mark is taken after the deletion, so that the delete command and whatever it runs stay
    // out of the comparison.
    const std::size_t mark = JournalMark();
    ASSERT_EQ(SetPrototype(UIDList(db, b)), kSuccess);
    // No detach command appears: the deleted story has no frames left to take a badge from.
    EXPECT_EQ(CommandsSince(mark),
              (Commands{{host::kAttachPageItemAdornmentCmdBoss, {b1}}, {kSetPrototypeStoryCmdBoss, {b}}}));
}

// A badge that cannot be detached fails the command before the reference changes.
TEST_F(StoryNamesTest, AFailedDetachKeepsTheOldPrototype) {
    const UID a = builder.AddStory(u"a");
    const UID a1 = builder.AddTextFrame(a, {0, 0, 100, 100});
    const UID b = builder.AddStory(u"b");
    const UID b1 = builder.AddTextFrame(b, {0, 200, 100, 300});
    ASSERT_EQ(SetPrototype(UIDList(db, a)), kSuccess);
    // A code made up for this test. Finding it again in the result shows that the nested command's
    // code is passed on and not replaced by the general failure.
    constexpr ErrorCode kInjected = 55;
    // Set after a has become the prototype, so that the failure meets the change from a to b.
    host::testing::FailCommand(host::kDetachPageItemAdornmentCmdBoss, kInjected);
    host::testing::ClearBroadcastLog();
    EXPECT_EQ(SetPrototype(UIDList(db, b)), kInjected);
    EXPECT_EQ(TakeGlobalError(), kInjected);
    EXPECT_EQ(Reference(), a);
    EXPECT_TRUE(HasBadge(a1));
    // The attach step comes after the detach step and is not reached, so the new story's frame
    // stays as it was.
    EXPECT_FALSE(HasBadge(b1));
    EXPECT_TRUE(Broadcasts().empty());
}

// A story starts with an empty name, and setting an empty name brings it back to that state, so
// empty means unnamed.
TEST_F(StoryNamesTest, TheCommandNamesAStoryAndAnEmptyNameRemovesIt) {
    const UID story = builder.AddStory(u"text");
    EXPECT_EQ(NameOf(story), u"");
    host::testing::ClearBroadcastLog();
    ASSERT_EQ(SetName(UIDList(db, story), u"Lead"), kSuccess);
    EXPECT_EQ(NameOf(story), u"Lead");
    const auto& entry = host::testing::CommandJournal().Entries().back();
    EXPECT_EQ(entry.cls, kSetStoryNameCmdBoss);
    EXPECT_EQ(entry.nameKey, "A671cSetStoryName");
    // One change on the story's subject.
    const std::vector<host::testing::Broadcast> log = Broadcasts();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].subject, UIDRef(db, story));
    EXPECT_EQ(log[0].change, kSetStoryNameCmdBoss);
    EXPECT_EQ(log[0].protocol, IID_ISTORYNAMEDATA);
    EXPECT_EQ(log[0].changedByClass, kSetStoryNameCmdBoss);

    ASSERT_EQ(SetName(UIDList(db, story), u""), kSuccess);
    EXPECT_EQ(NameOf(story), u"");
}

// Unlike the prototype command, this one refuses UID 0: clearing a name is done with an empty name
// on a real story.
TEST_F(StoryNamesTest, TheSetNameCommandRefusesAnythingButOneStory) {
    const UID story = builder.AddStory(u"text");
    const UID other = builder.AddStory(u"other");
    const UID frame = builder.AddGraphicFrame({0, 0, 10, 10});
    ASSERT_EQ(SetName(UIDList(db, story), u"Kept"), kSuccess);
    UIDList two(db, story);
    two.Append(other);
    for (const UIDList& items : {UIDList(db), two, UIDList(db, frame), UIDList(db, kInvalidUID)}) {
        host::testing::ClearBroadcastLog();
        db->SetModified(kFalse);
        EXPECT_EQ(SetName(items, u"New"), kFailure);
        EXPECT_EQ(TakeGlobalError(), kFailure);
        EXPECT_EQ(NameOf(story), u"Kept");
        // The second story is in the list of two, so this also shows that the command does not
        // name part of a list before it fails.
        EXPECT_EQ(NameOf(other), u"");
        EXPECT_FALSE(db->IsModified());
        EXPECT_TRUE(Broadcasts().empty());
    }
}

// The stored name marks the story changed only for a name that differs.
TEST_F(StoryNamesTest, TheSameNameAgainChangesNothing) {
    const UID story = builder.AddStory(u"text");
    // The name is set on the story's data directly, without the command, to test the comparison in
    // the data itself.
    InterfacePtr<IStoryNameData> name(db, story, UseDefaultIID());
    db->SetModified(kFalse);
    // The story has no name yet, so the empty string equals what is stored and the document must
    // stay unmodified.
    name->Set(PMString());
    EXPECT_FALSE(db->IsModified());
    PMString lead("Lead");
    lead.SetTranslatable(kFalse);
    name->Set(lead);
    EXPECT_TRUE(db->IsModified());
    // Cleared again, so that the second Set of "Lead" is judged alone.
    db->SetModified(kFalse);
    name->Set(lead);
    EXPECT_FALSE(db->IsModified());
}

// One story is the prototype and another has the name, so a mix-up of the two kinds of data in the
// saved document would show.
TEST_F(StoryNamesTest, TheReferenceAndNamesAreSavedWithTheDocument) {
    const UID story = builder.AddStory(u"proto");
    const UID named = builder.AddStory(u"named");
    ASSERT_EQ(SetPrototype(UIDList(db, story)), kSuccess);
    // The accented letter checks that the name is saved with its characters beyond ASCII.
    ASSERT_EQ(SetName(UIDList(db, named), u"Caption \u00E9"), kSuccess);
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    ErrorCode error = kSuccess;
    // The bytes are read into a database of their own while the original stays open, so the checks
    // below must be given the copy.
    std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_EQ(error, kSuccess);
    ASSERT_TRUE(copy);
    InterfacePtr<IDocument> document(copy.get(), copy->GetRootUID(), UseDefaultIID());
    UIDRef prototype;
    EXPECT_TRUE(UtilsBoss::QueryUtils<ICorvelUtils>()->GetPrototypeStory(document.get(), &prototype));
    // The story keeps its UID through saving and reading, but the reference must point into the
    // copy's database.
    EXPECT_EQ(prototype, UIDRef(copy.get(), story));
    EXPECT_EQ(NameOf(named, copy.get()), u"Caption \u00E9");
    // The prototype never got a name, and reading the copy must not give it one.
    EXPECT_EQ(NameOf(story, copy.get()), u"");
}

// The document's prototype story runs when an import names none; without one the target is its
// own prototype.
TEST_F(StoryNamesTest, TheImportWithTheDocumentPrototypeTakesTheStoredStory) {
    const ImportOptions options = engine_testing::QuietImportOptions();
    // The semicolon stands outside the guillemets, so it is plain text that is written once for a
    // record, after the field.
    const UID prototype = builder.AddStory(u"\u00ABput a\u00BB;");
    builder.AddTextFrame(prototype, {0, 0, 100, 100});
    const UID target = builder.AddStory(u"");
    builder.AddTextFrame(target, {0, 200, 400, 600});
    ASSERT_EQ(SetPrototype(UIDList(db, prototype)), kSuccess);
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    // The length 4 covers two records of one character and a return each, and leaves out the zero
    // that ends the literal.
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead("x\ry\r", 4);
    EXPECT_EQ(facade->ImportWithDocumentPrototype(UIDRef(db, target), {}, stream.get(), options, 0, nullptr,
                                                  nullptr),
              0);
    // Record x gives "x;" and record y gives "y;", which proves that the stored prototype ran, as
    // the target itself was empty.
    EXPECT_EQ(engine_testing::StoryText(db, target), u"x;y;");
    // The prototype is only read; its code is still there for the next import.
    EXPECT_EQ(engine_testing::StoryText(db, prototype), u"\u00ABput a\u00BB;");
}

}  // namespace
