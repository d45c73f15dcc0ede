// The lock command through the facade: the banner after the leading code, the story's edit
// locks, the unlock that gives the prototype back (also when its story was deleted), imports
// that run a locked prototype without a password, an import into the locked story that changes
// nothing, and the facade's lock questions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "engine/prototype_lock.h"
#include "engine/story_names.h"
#include "engine_testing/quiet_import.h"
#include "engine_testing/text_files.h"
#include "foundation/import_options.h"
#include "host/application.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/data_blobs.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/geometry.h"
#include "host/layout.h"
#include "host/persist_uid_data.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/story_edit_locks.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/utf8.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "locked_prototype_fixture.h"

namespace {

using locked_prototype_testing::LockedPrototypeFixture;
using locked_prototype_testing::P;
using locked_prototype_testing::Text;

using host::testing::PrintUTF8;

class LockCommandTest : public LockedPrototypeFixture {
protected:
    bool EditLocked(UID story) const {
        InterfacePtr<IStoryEditLocks> locks(db, story, UseDefaultIID());
        return locks->IsUserEditLocked() && locks->IsInsertLocked();
    }
    int32 BlobSize(uint32 key) const {
        InterfacePtr<IDataBlobs> blobs(Document().get(), UseDefaultIID());
        return blobs->GetBlobSize(key);
    }
    UID PrototypeStory() const {
        UIDRef found;
        UtilsBoss::QueryUtils<ICorvelUtils>()->GetPrototypeStory(Document().get(), &found);
        return found.GetUID();
    }
};

// The story keeps its leading lines of comments, then shows the banner with the workspace's default
// styles and no overrides; its edit locks are set. The command names itself, keeps the password
// out of the journal and asks the badges to be drawn again.
TEST_F(LockCommandTest, LockingPutsTheBannerAfterTheLeadingCode) {
    const std::u16string code = P(u"-- The catalog") + P(u"\u2014 by the shop") + u"\r";
    MakePrototype(code + P(u"fields a, b") + u"\rBody " + P(u"put a") + u"\rmore");
    InterfacePtr<ITextModel> model(db, prototype, UseDefaultIID());
    host::testing::ClearBroadcastLog();
    ASSERT_EQ(Lock("secret"), kSuccess);

    const std::u16string text = StoryText(prototype);
    ASSERT_EQ(text.rfind(code + u"\u00AB-- Locked with Corvel Velmo ", 0), 0u) << PrintUTF8(text);
    // The date (as 2026-01-05) and the banner's paragraph end, before the story's final one.
    EXPECT_EQ(text.size(), code.size() + 29 + 10 + 1) << PrintUTF8(text);
    EXPECT_TRUE(EditLocked(prototype));
    EXPECT_TRUE(IsLockedPrototype(Document().get()));
    EXPECT_TRUE(Facade()->IsPrototypeLocked(Document().get()));

    InterfacePtr<IAttributeStrand> paragraphs(static_cast<IAttributeStrand*>(
        model->QueryStrand(host::kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    InterfacePtr<IStyleGroupManager> styles(Document()->GetDocWorkSpace(),
                                            host::StyleListIID(host::StyleKind::kParagraph));
    const int32 bannerStart = static_cast<int32>(code.size());
    int32 count = 0, start = 0;
    EXPECT_EQ(paragraphs->GetStyleUID(bannerStart, &count), styles->GetDefaultStyleUID());
    const AttributeBossList* overrides = paragraphs->GetLocalOverrides(bannerStart, &count, &start);
    EXPECT_TRUE(!overrides || overrides->CountBossesWithData() == 0);

    const host::testing::JournalEntry* lock = nullptr;
    for (const auto& entry : host::testing::CommandJournal().Entries())
        if (entry.cls == kLockPrototypeCmdBoss)
            lock = &entry;
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->nameKey, "A671cLckProto");
    EXPECT_EQ(lock->description.find("secret"), std::string::npos);
    bool redraw = false;
    for (const auto& broadcast : host::testing::BroadcastLog())
        redraw =
            redraw || (broadcast.change == kShowPrototypeBadgeCmdBoss && broadcast.protocol == PMIID{580} &&
                       broadcast.subject == Document()->GetDocWorkSpace());
    EXPECT_TRUE(redraw);

    // Locked once, a second lock fails and changes nothing; the prototype stays the prototype.
    const std::u16string locked = StoryText(prototype);
    EXPECT_EQ(Lock("other"), kCorvelCannotLockErrorCode);
    EXPECT_EQ(TakeGlobalError(), kCorvelCannotLockErrorCode);
    EXPECT_EQ(StoryText(prototype), locked);
    EXPECT_EQ(Facade()->SetPrototypeStory(UIDRef(db, builder.AddStory(u"x")), kTrue),
              kCorvelLockedPrototypeErrorCode);
    EXPECT_EQ(PrototypeStory(), prototype);
}

// Leading code that does not read is no leading code: the banner replaces the whole text.
TEST_F(LockCommandTest, AnErrorInTheLeadingCodeLocksTheWholeText) {
    MakePrototype(P(u"-- note") + u"\u00BB" + P(u"put a") + u"\r");
    ASSERT_EQ(Lock("pw"), kSuccess);
    EXPECT_EQ(StoryText(prototype).rfind(u"\u00AB-- Locked with Corvel Velmo ", 0), 0u)
        << PrintUTF8(StoryText(prototype));
}

// Nothing to lock: no prototype, or an empty password, which leaves the text alone.
TEST_F(LockCommandTest, LocksThatCannotBeMade) {
    EXPECT_EQ(Lock("pw"), kCorvelCannotLockErrorCode);
    EXPECT_EQ(TakeGlobalError(), kCorvelCannotLockErrorCode);
    EXPECT_FALSE(Facade()->CanToggleLock(Document().get(), kTrue, nullptr));
    MakePrototype(u"Body");
    EXPECT_EQ(Lock(""), kCorvelCannotLockErrorCode);
    EXPECT_EQ(TakeGlobalError(), kCorvelCannotLockErrorCode);
    EXPECT_EQ(StoryText(prototype), u"Body");
    EXPECT_EQ(BlobSize(kLockedContentKey), 0);
    EXPECT_EQ(Unlock("pw"), kCorvelNotLockedErrorCode);
    EXPECT_EQ(TakeGlobalError(), kCorvelNotLockedErrorCode);
}

// While the prototype is locked no story can be made the prototype, so the suites do not offer
// the action; unlocking offers it again.
TEST_F(LockCommandTest, NoStoryCanBecomeThePrototypeWhileItIsLocked) {
    MakePrototype(u"Body");
    const UID other = builder.AddStory(u"Other");
    builder.AddTextFrame(other, {0, 400, 300, 500});
    EXPECT_TRUE(Facade()->CanBePrototype(UIDRef(db, other)));
    ASSERT_EQ(Lock("pw"), kSuccess);
    EXPECT_FALSE(Facade()->CanBePrototype(UIDRef(db, other)));
    EXPECT_FALSE(Facade()->CanBePrototype(UIDRef(db, prototype)));
    ASSERT_EQ(Unlock("pw"), kSuccess);
    EXPECT_TRUE(Facade()->CanBePrototype(UIDRef(db, other)));
}

// A wrong password leaves the lock as it is and names the locker; the right one gives back the
// story that was locked, with its styles, and removes every blob of the lock.
TEST_F(LockCommandTest, UnlockingGivesThePrototypeBack) {
    const std::u16string original = P(u"fields a") + u"\rName: " + P(u"put a") + u"\rLast line";
    MakePrototype(original);
    const UID bold = host::NewStyle(db, host::StyleKind::kCharacter, u"Strong");
    InterfacePtr<ITextModelCmds> cmds(db, prototype, UseDefaultIID());
    ASSERT_EQ(
        CmdUtils::ProcessCommand(
            InterfacePtr<ICommand>(cmds->ApplyStyleCmd(12, 4, bold, host::kCharAttrStrandBoss, 0)).get()),
        kSuccess);
    host::SetUserName(Text("Ann"));
    ASSERT_EQ(Lock("right"), kSuccess);

    EXPECT_EQ(Unlock("wrong"), kCorvelWrongPasswordErrorCode);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorString().GetUTF8String(), "Ann");
    EXPECT_EQ(TakeGlobalError(), kCorvelWrongPasswordErrorCode);
    EXPECT_TRUE(IsLockedPrototype(Document().get()));

    bool8 needsPassword = 0;
    EXPECT_TRUE(Facade()->CanToggleLock(Document().get(), kFalse, &needsPassword));
    EXPECT_TRUE(needsPassword);
    EXPECT_TRUE(Facade()->CheckPrototypePassword(Document().get(), Text("right")));

    const int32 stories = StoryCount();
    ASSERT_EQ(Unlock("right"), kSuccess);
    EXPECT_EQ(StoryText(prototype), original);
    EXPECT_FALSE(EditLocked(prototype));
    EXPECT_EQ(StoryCount(), stories);
    EXPECT_EQ(PrototypeStory(), prototype);
    InterfacePtr<ITextModel> model(db, prototype, UseDefaultIID());
    InterfacePtr<IAttributeStrand> characters(static_cast<IAttributeStrand*>(
        model->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    int32 count = 0;
    EXPECT_EQ(characters->GetStyleUID(13, &count), bold);
    for (uint32 key : {kLockedContentKey, kLockPasswordKey, kLockerNumberKey, kLockerNameKey, kLockInfoKey})
        EXPECT_EQ(BlobSize(key), 0) << std::hex << key;
    EXPECT_EQ(host::testing::CommandJournal().Entries().back().nameKey, "A671cUnlProto");
}

// A locked prototype whose story was deleted comes back in a new frame of 72 pt at the origin,
// as the document's prototype.
TEST_F(LockCommandTest, UnlockingWithoutThePrototypeStoryMakesANewOne) {
    MakePrototype(u"Proto " + P(u"put a"));
    ASSERT_EQ(Lock("pw"), kSuccess);
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(host::kDeleteStoryCmdBoss));
    remove->SetItemList(UIDList(db, prototype));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    ASSERT_EQ(PrototypeStory(), kInvalidUID);
    // Still locked: the reference names a story UID and the content is there.
    ASSERT_TRUE(IsLockedPrototype(Document().get()));

    ASSERT_EQ(Unlock("pw"), kSuccess);
    const UID back = PrototypeStory();
    ASSERT_NE(back, kInvalidUID);
    EXPECT_EQ(StoryText(back), u"Proto " + P(u"put a"));
    EXPECT_FALSE(IsLockedPrototype(Document().get()));
}

// An import runs the locked prototype without a password, exactly as it ran unlocked; it leaves
// the blobs and the document's stories as they were.
TEST_F(LockCommandTest, ImportsRunALockedPrototype) {
    MakePrototype(P(u"fields name, price") + P(u"put name") + u": " + P(u"put price") + u"\r");
    constexpr std::string_view kData = "Tea,3\rCake,4\r";
    const std::u16string unlocked = ImportThroughDocumentPrototype(kData);
    EXPECT_EQ(unlocked, u"Tea: 3\rCake: 4\r");
    ASSERT_EQ(Lock("pw"), kSuccess);
    InterfacePtr<IDataBlobs> blobs(Document().get(), UseDefaultIID());
    const int32 contentSize = blobs->GetBlobSize(kLockedContentKey);
    const int32 stories = StoryCount() + 1;  // the next target
    EXPECT_EQ(ImportThroughDocumentPrototype(kData), unlocked);
    EXPECT_EQ(StoryCount(), stories);
    EXPECT_EQ(blobs->GetBlobSize(kLockedContentKey), contentSize);
    EXPECT_TRUE(IsLockedPrototype(Document().get()));

    // Damaged content fails the import with the decipher code and leaves no story behind.
    std::vector<uint8> content(static_cast<std::size_t>(contentSize));
    blobs->ReadBlob(kLockedContentKey, content.data(), contentSize);
    content[30] ^= 0x55;
    blobs->WriteBlob(kLockedContentKey, content.data(), contentSize);
    const UID target = builder.AddStory(u"");
    engine_testing::QuietImportAgent agent;
    const std::string data = "Tea,3\r";
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(data.data(), data.size());
    const int32 before = StoryCount();
    EXPECT_EQ(Facade()->ImportWithDocumentPrototype(UIDRef(db, target), {}, stream.get(),
                                                    engine_testing::QuietImportOptions(), 0, &agent, nullptr),
              kCorvelDecipherErrorCode);
    EXPECT_EQ(StoryCount(), before);
}

// The locked story takes no output: an import into it fails and leaves the banner and the
// enciphered prototype as they were, which the unlock then gives back whole.
TEST_F(LockCommandTest, AnImportIntoTheLockedPrototypeChangesNothing) {
    const std::u16string original = P(u"fields name") + P(u"put name") + u"\r";
    MakePrototype(original);
    ASSERT_EQ(Lock("pw"), kSuccess);
    const std::u16string banner = StoryText(prototype);
    InterfacePtr<IDataBlobs> blobs(Document().get(), UseDefaultIID());
    const auto content = [&] {
        std::vector<uint8> bytes(static_cast<std::size_t>(blobs->GetBlobSize(kLockedContentKey)));
        blobs->ReadBlob(kLockedContentKey, bytes.data(), static_cast<int32>(bytes.size()));
        return bytes;
    };
    const std::vector<uint8> enciphered = content();

    engine_testing::QuietImportAgent agent;
    const std::string data = "Tea\rCake\r";
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(data.data(), data.size());
    const TextRange whole{0, static_cast<int32>(banner.size())};
    EXPECT_EQ(Facade()->Import(UIDRef(db, prototype), whole, UIDRef(db, prototype), {}, stream.get(),
                               engine_testing::QuietImportOptions(), 0, &agent, nullptr),
              kCorvelCustomErrorCode);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(StoryText(prototype), banner);
    EXPECT_EQ(content(), enciphered);
    EXPECT_TRUE(EditLocked(prototype));

    ASSERT_EQ(Unlock("pw"), kSuccess);
    EXPECT_EQ(StoryText(prototype), original);
}

}  // namespace
