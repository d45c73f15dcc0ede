// The core utilities over the stand-in: stories by name, stories on master spreads and those
// that may hold mark references, the document's prototype story, a frame for a frameless story,
// and the badge flag.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/corvel_utils.h"
#include "engine/story_names.h"
#include "host/adornments.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/frame_commands.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/persist_uid_data.h"
#include "host/plug_in.h"
#include "host/register_implementation.h"
#include "host/session.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/selection.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "language/item_claims.h"

namespace {

// A document that claims the frames of every story while `gClaimsFrames` holds.
bool gClaimsFrames = false;
// Refuses single items and claims a frame list only when it is non-null and gClaimsFrames is set.
// The flag is read on each call, so a test can switch the answer after registration.
class FrameClaims final : public CPMUnknown<IDocumentItemClaims> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 ClaimsItem(IDataBase*, UID) const override { return kFalse; }
    bool16 ClaimsFrameList(const IFrameList* frames) const override {
        return frames && gClaimsFrames ? kTrue : kFalse;
    }
};
constexpr ImplementationID kFrameClaimsImpl{0x7F0311};

// Each test gets its own document and a loaded plug-in. Members are initialised before the
// constructor body runs, so the document is built before Load, and the destructor body unloads the
// plug-in while the document still exists.
class CoreUtilitiesTest : public ::testing::Test {
protected:
    CoreUtilitiesTest() { EXPECT_TRUE(GetPlugIn()->Load(nullptr)); }
    ~CoreUtilitiesTest() override {
        // The flag is a global that outlives the fixture; left set, it would carry over into a
        // later test.
        gClaimsFrames = false;
        GetPlugIn()->Unload();
    }

    static InterfacePtr<ICorvelUtils> Utils() { return UtilsBoss::QueryUtils<ICorvelUtils>(); }
    InterfacePtr<IDocument> Document() const {
        return InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID());
    }
    UIDRef Workspace() const { return Document()->GetDocWorkSpace(); }

    // Adds a story and writes its name straight into IStoryNameData, without a command. Calling it
    // twice with one text gives two stories of the same name, which the lookup test relies on.
    UID NamedStory(const char* name) {
        const UID story = builder.AddStory(u"text");
        PMString text(name);
        text.SetTranslatable(kFalse);
        InterfacePtr<IStoryNameData>(db, story, UseDefaultIID())->Set(text);
        return story;
    }
    // A story with a frame on the first master spread.
    UID MasterStory(const PMRect& bounds = {10, 10, 300, 40}) {
        const UID story = builder.AddStory(u"[ref]");
        host::NewTextFrame(db, builder.GetMasterLayer(0), bounds, story);
        return story;
    }
    // Finds the prototype adornment in whatever draw order it was added. The list is used without
    // a null check, so the UID must be that of a page item that has one.
    bool HasBadge(UID frame) const {
        InterfacePtr<IPageItemAdornmentList> adornments(db, frame, UseDefaultIID());
        return adornments->Contains(kCorvelPrototypeFrameAdornmentBoss,
                                    IPageItemAdornmentList::kAnyDrawOrder);
    }
    // The journal's entries from `from` on, class and items.
    static std::vector<std::pair<ClassID, std::vector<UID>>> CommandsSince(std::size_t from) {
        // Reads from an index instead of clearing the journal: a test notes Entries().size()
        // before a call and passes it in. With 5 entries noted and 7 now, the result holds entries
        // 5 and 6. It is a copy, so later commands do not change it.
        std::vector<std::pair<ClassID, std::vector<UID>>> commands;
        const auto& entries = host::testing::CommandJournal().Entries();
        for (std::size_t i = from; i < entries.size(); ++i)
            commands.emplace_back(entries[i].cls, entries[i].items);
        return commands;
    }
    int32 FrameCount(UID story) const {
        // Counts through the frame list for text index 0. Both pointers are used unchecked, so the
        // UID must be a story's; one without frames has to give a list of count 0, not null.
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        InterfacePtr<IFrameList> frames(model->QueryFrameList(0));
        return frames->GetFrameCount();
    }

    // Must stay above db, whose initialiser calls it: members are initialised in the order they
    // are declared.
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
};

TEST_F(CoreUtilitiesTest, FindsAStoryByNameTheLatestOfSeveral) {
    NamedStory("Other");
    const UID first = NamedStory("Lead");
    builder.AddStory(u"unnamed");
    const UID second = NamedStory("Lead");
    UIDRef found;
    EXPECT_TRUE(Utils()->FindStoryByName(Document().get(), WideString(u"Lead"), &found));
    EXPECT_EQ(found, UIDRef(db, second));
    EXPECT_NE(found.GetUID(), first);
    // Without an out reference it only answers; names are compared exactly.
    EXPECT_TRUE(Utils()->FindStoryByName(Document().get(), WideString(u"Other"), nullptr));
    found = UIDRef();
    // The empty name must not match the unnamed story above; the second differs by case only and
    // the third by a trailing space.
    for (const char* missing : {"", "lead", "Lead ", "Nothing"}) {
        EXPECT_FALSE(Utils()->FindStoryByName(Document().get(), WideString(PMString(missing)), &found))
            << missing;
        EXPECT_EQ(found, UIDRef());
    }
    EXPECT_FALSE(Utils()->FindStoryByName(nullptr, WideString(u"Lead"), &found));
}

// Where the first frame lies decides: a master spread, a document spread, no spread, no frame.
TEST_F(CoreUtilitiesTest, AStoryIsOnAMasterSpreadByItsFirstFrame) {
    const UID master = MasterStory();
    const UID page = builder.AddStory(u"page");
    builder.AddTextFrame(page, {0, 0, 100, 100});
    const UID frameless = builder.AddStory(u"none");
    const UID loose = builder.AddStory(u"loose");
    // An invalid parent UID leaves this story with a frame but with no spread to judge it by.
    host::NewTextFrame(db, kInvalidUID, {0, 0, 50, 50}, loose);
    // First on a document page, then on a master.
    const UID mixed = builder.AddStory(u"mixed");
    // The order of these two calls is the point: the page frame becomes the story's first, so the
    // master frame added after it must not turn the answer to yes.
    builder.AddTextFrame(mixed, {0, 0, 100, 100});
    host::NewTextFrame(db, builder.GetMasterLayer(0), {0, 0, 50, 50}, mixed);
    // The last two cases lead to no story at all: a good UID without a database, and the UID of a
    // page. Both must answer no.
    struct Case {
        const char* name;
        UIDRef story;
        bool onMaster;
    } cases[] = {
        {"master", UIDRef(db, master), true},
        {"page", UIDRef(db, page), false},
        {"frameless", UIDRef(db, frameless), false},
        {"no spread", UIDRef(db, loose), false},
        {"first on a page", UIDRef(db, mixed), false},
        {"no database", UIDRef(nullptr, master), false},
        {"no story", UIDRef(db, builder.GetPage(0)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils()->IsStoryOnMasterSpread(c.story) != kFalse, c.onMaster) << c.name;
}

TEST_F(CoreUtilitiesTest, OnlyAMasterStoryInOneFrameMayHoldMarkReferences) {
    const UID single = MasterStory();
    // Two columns of one frame are still one frame.
    const UID columns = builder.AddStory(u"columns");
    // The last argument asks for two columns; a check that counted columns instead of frames would
    // refuse this story.
    host::NewTextFrame(db, builder.GetMasterLayer(0), {10, 100, 300, 200}, columns, 2);
    const UID twoFrames = MasterStory();
    host::NewTextFrame(db, builder.GetMasterLayer(0), {10, 300, 300, 340}, twoFrames);
    const UID page = builder.AddStory(u"page");
    builder.AddTextFrame(page, {0, 0, 100, 100});
    EXPECT_TRUE(Utils()->CanHoldMarkRefs(UIDRef(db, single)));
    EXPECT_TRUE(Utils()->CanHoldMarkRefs(UIDRef(db, columns)));
    EXPECT_FALSE(Utils()->CanHoldMarkRefs(UIDRef(db, twoFrames)));
    EXPECT_FALSE(Utils()->CanHoldMarkRefs(UIDRef(db, page)));
    EXPECT_FALSE(Utils()->CanHoldMarkRefs(UIDRef(nullptr, single)));

    // A document whose other component claims the frames: no story may hold them.
    const ImplementationInfo implementations[] = {{kFrameClaimsImpl, &host::MakeImplementation<FrameClaims>}};
    const AddIn addIns[] = {{host::kDocBoss, {{PMIID{IDocumentItemClaims::kDefaultIID}, kFrameClaimsImpl}}}};
    // Fatal on purpose: without the registration the yes that follows would pass for the wrong
    // reason.
    ASSERT_TRUE(host::RegisterImplementations(implementations));
    ASSERT_TRUE(host::RegisterAddIns(addIns));
    // The component is present but claims nothing yet, so its mere presence must not refuse the
    // story.
    EXPECT_TRUE(Utils()->CanHoldMarkRefs(UIDRef(db, single)));
    gClaimsFrames = true;
    EXPECT_FALSE(Utils()->CanHoldMarkRefs(UIDRef(db, single)));
}

TEST_F(CoreUtilitiesTest, ThePrototypeStoryIsAStoryTheReferenceNames) {
    const UID story = builder.AddStory(u"proto");
    // The test writes this reference directly, so it can hold UIDs that are no story, as the loop
    // below needs.
    InterfacePtr<IPersistUIDData> reference(Workspace(), IID_ICORVELPROTOTYPEREF);
    ASSERT_TRUE(reference);
    UIDRef found;
    EXPECT_FALSE(Utils()->GetPrototypeStory(Document().get(), &found));
    reference->Set(story);
    EXPECT_TRUE(Utils()->GetPrototypeStory(Document().get(), &found));
    EXPECT_EQ(found, UIDRef(db, story));
    EXPECT_TRUE(Utils()->GetPrototypeStory(Document().get(), nullptr));
    // A UID that names no object, or an object that is no story.
    for (UID other : {UID{9999}, builder.GetPage(0)}) {
        // The stored UID has to be checked at lookup: 9999 has no object behind it and the page is
        // not a story. The out reference, emptied just before, must stay empty.
        reference->Set(other);
        found = UIDRef();
        EXPECT_FALSE(Utils()->GetPrototypeStory(Document().get(), &found));
        EXPECT_EQ(found, UIDRef());
    }
    EXPECT_FALSE(Utils()->GetPrototypeStory(nullptr, &found));
}

TEST_F(CoreUtilitiesTest, AFramelessStoryGetsASquareFrameThatIsSelected) {
    host::testing::SetActiveContext(db);
    const UID story = builder.AddStory(u"orphan");
    ASSERT_EQ(FrameCount(story), 0);
    EXPECT_EQ(Utils()->CreateFrameForStory(Document().get(), UIDRef(db, story)), kSuccess);
    ASSERT_EQ(FrameCount(story), 1);
    // The create command must be the last one journaled. This is a reference into the journal, so
    // the item is copied into frame before the second CreateFrameForStory can add entries.
    const auto& entry = host::testing::CommandJournal().Entries().back();
    EXPECT_EQ(entry.cls, host::kCreateFrameCmdBoss);
    ASSERT_EQ(entry.items.size(), 1u);
    const UID frame = entry.items[0];
    // 72 points square at the first spread's origin.
    InterfacePtr<IHierarchy> hierarchy(db, frame, UseDefaultIID());
    EXPECT_EQ(hierarchy->GetSpreadUID(), builder.GetSpread(0));
    // Inner bounds are in the frame's own coordinates and need not start at zero. Both corners
    // therefore go through the inner-to-parent matrix before the comparison, which gives the 72 by
    // 72 square whatever inner origin the frame uses.
    const PMRect inner = InterfacePtr<IGeometry>(db, frame, UseDefaultIID())->GetInnerBounds();
    const PMMatrix matrix = InterfacePtr<ITransform>(db, frame, UseDefaultIID())->GetInnerToParentMatrix();
    EXPECT_EQ(matrix.Transform({inner.left, inner.top}), (PMPoint{0, 0}));
    EXPECT_EQ(matrix.Transform({inner.right, inner.bottom}), (PMPoint{72, 72}));
    // The new frame is the selection.
    const std::vector<std::string>& selections = host::testing::SelectionLog();
    EXPECT_NE(std::find(selections.begin(), selections.end(), "select items " + std::to_string(frame)),
              selections.end());
    // A story that has frames gets one more, after its others.
    EXPECT_EQ(Utils()->CreateFrameForStory(Document().get(), UIDRef(db, story)), kSuccess);
    EXPECT_EQ(FrameCount(story), 2);
}

TEST_F(CoreUtilitiesTest, AFrameForAStoryFailsAsItsCommandDoes) {
    const UID story = builder.AddStory(u"orphan");
    host::testing::FailCommandCreation(host::kCreateFrameCmdBoss);
    EXPECT_EQ(Utils()->CreateFrameForStory(Document().get(), UIDRef(db, story)), kFailure);
    host::testing::ClearFaults();
    // Differs from kFailure, so getting 42 back shows that the command's own code is passed
    // through and not replaced.
    constexpr ErrorCode kInjected = 42;
    host::testing::FailCommand(host::kCreateFrameCmdBoss, kInjected);
    EXPECT_EQ(Utils()->CreateFrameForStory(Document().get(), UIDRef(db, story)), kInjected);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    host::testing::ClearFaults();
    // No document to take the story defaults from; no story.
    EXPECT_EQ(Utils()->CreateFrameForStory(nullptr, UIDRef(db, story)), kFailure);
    // The page exists but is not a story. The check after this one shows that the failure is also
    // left as the global error code.
    EXPECT_EQ(Utils()->CreateFrameForStory(Document().get(), UIDRef(db, builder.GetPage(0))), kFailure);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // None of the four failed calls may leave a frame behind.
    EXPECT_EQ(FrameCount(story), 0);
}

// The flag answers true wherever it is missing; a document's is its workspace's.
TEST_F(CoreUtilitiesTest, TheBadgeFlagIsOnUnlessItSaysOtherwise) {
    const UID story = builder.AddStory(u"text");
    const UID frame = builder.AddTextFrame(story, {0, 0, 100, 100});
    InterfacePtr<IHierarchy> item(db, frame, UseDefaultIID());
    ISession* session = GetExecutionContextSession();
    // IsBadgeFlagSet takes a missing flag as on, both for null and for an object that has none,
    // here the document itself.
    EXPECT_TRUE(IsBadgeFlagSet(nullptr));
    EXPECT_TRUE(IsBadgeFlagSet(Document().get()));
    EXPECT_TRUE(IsDocumentBadgeShown(item.get()));
    // IsDocumentBadgeShown needs a document first. The session and null lead to none, so the
    // answer is no, the opposite of the default for a missing flag.
    EXPECT_FALSE(IsDocumentBadgeShown(session));
    EXPECT_FALSE(IsDocumentBadgeShown(nullptr));

    // The core's own flag on the document's workspace.
    InterfacePtr<IBoolData> flag(Workspace(), IID_ICORVELBADGESHOWING);
    ASSERT_TRUE(flag);
    flag->Set(kFalse);
    EXPECT_FALSE(IsBadgeFlagSet(flag.get()));
    EXPECT_FALSE(IsDocumentBadgeShown(item.get()));
    flag->Set(kTrue);
    EXPECT_TRUE(IsBadgeFlagSet(flag.get()));
    EXPECT_TRUE(IsDocumentBadgeShown(item.get()));
}

// One command over the frames that lack the badge (or wear it, to detach), each frame once
// however many of the story's columns it holds; none when nothing needs a change.
TEST_F(CoreUtilitiesTest, TheBadgeGoesOnEachFrameOfAStoryOnce) {
    const UID story = builder.AddStory(u"proto");
    // The last argument gives this frame two columns, so the story runs through four columns in
    // three frames. The expected command lists this frame once, not twice.
    const UID first = builder.AddTextFrame(story, {0, 0, 200, 100}, 0, 2);
    const UID second = builder.AddTextFrame(story, {0, 200, 200, 300});
    const UID third = builder.AddTextFrame(story, {0, 400, 200, 500});
    using Commands = std::vector<std::pair<ClassID, std::vector<UID>>>;
    std::size_t mark = host::testing::CommandJournal().Entries().size();
    EXPECT_EQ(SetStoryBadge(UIDRef(db, story), true), kSuccess);
    EXPECT_EQ(CommandsSince(mark),
              (Commands{{host::kAttachPageItemAdornmentCmdBoss, {first, second, third}}}));
    EXPECT_TRUE(HasBadge(first) && HasBadge(second) && HasBadge(third));
    mark = host::testing::CommandJournal().Entries().size();
    // The three frames wear the badge now, so a repeat must send no command, not one with an empty
    // item list.
    EXPECT_EQ(SetStoryBadge(UIDRef(db, story), true), kSuccess);
    EXPECT_TRUE(CommandsSince(mark).empty());

    // From the second frame's column on only.
    EXPECT_EQ(SetFrameThreadBadge(db, builder.GetFirstColumn(second), false), kSuccess);
    EXPECT_EQ(CommandsSince(mark), (Commands{{host::kDetachPageItemAdornmentCmdBoss, {second, third}}}));
    EXPECT_TRUE(HasBadge(first));
    EXPECT_FALSE(HasBadge(second) || HasBadge(third));
    // Only the frames that lack it.
    mark = host::testing::CommandJournal().Entries().size();
    EXPECT_EQ(SetStoryBadge(UIDRef(db, story), true), kSuccess);
    EXPECT_EQ(CommandsSince(mark), (Commands{{host::kAttachPageItemAdornmentCmdBoss, {second, third}}}));

    // Nothing for a story without frames or without text model.
    mark = host::testing::CommandJournal().Entries().size();
    EXPECT_EQ(SetStoryBadge(UIDRef(db, builder.AddStory(u"none")), true), kSuccess);
    // This UID is a frame, not a story. Such a reference counts as nothing to do: success and no
    // command.
    EXPECT_EQ(SetStoryBadge(UIDRef(db, first), true), kSuccess);
    EXPECT_EQ(SetStoryBadge(UIDRef(), true), kSuccess);
    EXPECT_TRUE(CommandsSince(mark).empty());
}

TEST_F(CoreUtilitiesTest, TheBadgeCommandsFailureIsTheAnswer) {
    const UID story = builder.AddStory(u"proto");
    const UID frame = builder.AddTextFrame(story, {0, 0, 200, 100});
    constexpr ErrorCode kInjected = 77;
    host::testing::FailCommand(host::kAttachPageItemAdornmentCmdBoss, kInjected);
    EXPECT_EQ(SetStoryBadge(UIDRef(db, story), true), kInjected);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_FALSE(HasBadge(frame));
    host::testing::ClearFaults();
    // With no command object there is no code to pass on, so the answer is kFailure instead of 77.
    host::testing::FailCommandCreation(host::kAttachPageItemAdornmentCmdBoss);
    EXPECT_EQ(SetStoryBadge(UIDRef(db, story), true), kFailure);
    EXPECT_FALSE(HasBadge(frame));
}

}  // namespace
