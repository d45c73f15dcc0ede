// The facade's operations on stories: the prototype finder's walk of a page, the syntax check,
// the prototype reference, story names, and sub-story names and mark references over ranges in
// text-model positions.

#include <gtest/gtest.h>

#include <string>

#include "engine/corvel_facade.h"
#include "foundation/custom_text_attributes.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/strands.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

// The constructor body loads the plug-in and then asks for the facade, while the members, the
// document among them, are built before that body runs. On the way out Unload comes first, with
// the facade pointer and the builder still alive, because members are destroyed after the
// destructor body. Each test gets a fresh fixture, so stories and names don't carry over from one
// test to the next.
class FacadeStoryOperations : public ::testing::Test {
protected:
    FacadeStoryOperations() {
        EXPECT_TRUE(GetPlugIn()->Load(nullptr));
        facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    }
    ~FacadeStoryOperations() override { GetPlugIn()->Unload(); }

    InterfacePtr<ICorvelFacade> facade{nullptr};
    host::testing::DocumentBuilder builder;
    // Initialised from builder, so it must stay declared after it: members are set up in
    // declaration order.
    IDataBase* db = builder.GetDataBase();

    // A story in a frame of the first spread.
    UID FramedStory(std::u16string_view text, const PMRect& bounds) {
        const UID story = builder.AddStory(text);
        builder.AddTextFrame(story, bounds);
        return story;
    }
    // Reads the whole model, including the closing return that the story holds beyond the text
    // given to AddStory.
    std::u16string Text(UID story) const {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        return model->GetText(0, model->TotalLength());
    }
};

// The result tells how many stories the walk met besides the prototype: -1 for none, 0 for exactly
// one, 1 for more than one.
TEST_F(FacadeStoryOperations, FindPrototypeAtWalksThePageLeavingThePrototypeOut) {
    const UID prototype = FramedStory(u"proto", {36, 36, 300, 100});
    ASSERT_EQ(facade->SetPrototypeStory(UIDRef(db, prototype), kTrue), kSuccess);
    // The made-up UID 999 shows that a walk without a result overwrites the caller's reference
    // with kInvalidUID instead of leaving it.
    UIDRef found(db, 999);
    EXPECT_EQ(facade->FindPrototypeAt(UIDRef(db, prototype), {0, 0}, &found), -1);
    EXPECT_EQ(found, UIDRef(db, kInvalidUID));

    const UID target = FramedStory(u"target", {36, 200, 300, 300});
    EXPECT_EQ(facade->FindPrototypeAt(UIDRef(db, prototype), {0, 0}, &found), 0);
    EXPECT_EQ(found, UIDRef(db, target));
    // A second frame of the same story is still one story.
    builder.AddTextFrame(target, {36, 400, 300, 500});
    // The range now lies in the target itself: the story asked from still counts, since only the
    // prototype is left out.
    EXPECT_EQ(facade->FindPrototypeAt(UIDRef(db, target), {0, 0}, &found), 0);

    // Two stories: the answer says so, and gives the first one found (the frontmost).
    const UID other = FramedStory(u"other", {36, 600, 300, 700});
    EXPECT_EQ(facade->FindPrototypeAt(UIDRef(db, target), {0, 0}, &found), 1);
    EXPECT_EQ(found, UIDRef(db, other));
    // A story in no frame shows on no page.
    EXPECT_EQ(facade->FindPrototypeAt(UIDRef(db, builder.AddStory(u"loose")), {0, 0}, nullptr), -1);
}

// Both frames sit on the same added spread, one on each page. A walk of the whole spread would
// meet two stories and answer 1, so the 0 for each side shows that the walk stops at the page.
TEST_F(FacadeStoryOperations, FindPrototypeAtSeesOnlyThePageOfTheRange) {
    builder.AddSpread(2);
    const UID left = builder.AddStory(u"left");
    builder.AddTextFrame(left, {36, 36, 300, 100}, 1);
    const UID right = builder.AddStory(u"right");
    builder.AddTextFrame(right, {650, 36, 900, 100}, 1);
    UIDRef found;
    EXPECT_EQ(facade->FindPrototypeAt(UIDRef(db, left), {0, 0}, &found), 0);
    EXPECT_EQ(found.GetUID(), left);
    EXPECT_EQ(facade->FindPrototypeAt(UIDRef(db, right), {0, 0}, &found), 0);
    EXPECT_EQ(found.GetUID(), right);
}

// Only the first statement block and the comments before it are read.
TEST_F(FacadeStoryOperations, CheckPrototypeSyntaxScansTheLeadingCode) {
    // The position is where the scan ended or failed. In the first case the comment block fills 0
    // to 13 and the blank block 14 to 17, so the first real statement block opens at 18. In the
    // fourth the return is at 8 and the closing mark at 9, which is the position reported.
    struct Case {
        std::u16string text;
        bool good;
        int32 position;
    };
    const Case cases[] = {
        {u"\u00AB-- a comment\u00BB\u00AB  \u00BB\u00ABput a\u00BBtext", true, 18},
        {u"plain text \u00BB", true, 0},
        {u"\u00ABput #\u00BB", false, 0},
        {u"\u00AB-- note\r\u00BBtext", false, 9},
        {u"\u00BBstray", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a call that failed to write the position would show up.
        int32 position = -1;
        const int32 result = facade->CheckPrototypeSyntax(UIDRef(db, builder.AddStory(c.text)), &position);
        EXPECT_EQ(result == 0, c.good) << result;
        EXPECT_EQ(position, c.position);
    }
    EXPECT_EQ(facade->CheckPrototypeSyntax(UIDRef(db, kInvalidUID), nullptr), kFailure);
}

TEST_F(FacadeStoryOperations, ThePrototypeIsSetClearedAndRefusedOnMasters) {
    const UID story = FramedStory(u"proto", {36, 36, 300, 100});
    const UIDRef ref(db, story);
    EXPECT_TRUE(facade->CanBePrototype(ref));
    EXPECT_FALSE(facade->IsPrototypeStory(ref));
    EXPECT_EQ(facade->SetPrototypeStory(ref, kTrue), kSuccess);
    EXPECT_TRUE(facade->IsPrototypeStory(ref));
    EXPECT_EQ(facade->SetPrototypeStory(ref, kFalse), kSuccess);
    EXPECT_FALSE(facade->IsPrototypeStory(ref));

    builder.AddMasterSpread(u"A", u"Master");
    const UID master = builder.AddStory(u"[ref]");
    // The frame goes straight onto the master's layer, because FramedStory only places frames on
    // the first spread. It is this frame that makes the story unfit as a prototype.
    host::NewTextFrame(db, builder.GetMasterLayer(0), {10, 10, 300, 40}, master);
    EXPECT_FALSE(facade->CanBePrototype(UIDRef(db, master)));
    EXPECT_FALSE(facade->CanBePrototype(UIDRef(db, kInvalidUID)));
    EXPECT_FALSE(facade->CanBePrototype(UIDRef(nullptr, story)));
    EXPECT_EQ(facade->SetPrototypeStory(UIDRef(db, 9999), kTrue), kFailure);
}

// A lookup that finds no name returns false and leaves the caller's string as it was. Setting an
// empty name removes the name, and a null string just asks whether there is one.
TEST_F(FacadeStoryOperations, StoryNamesAreSetAndRead) {
    const UIDRef story(db, builder.AddStory(u"text"));
    WideString name(u"kept");
    EXPECT_FALSE(facade->GetStoryName(story, &name));
    EXPECT_EQ(name, WideString(u"kept"));
    ASSERT_EQ(facade->SetStoryName(story, WideString(u"Prices")), kSuccess);
    EXPECT_TRUE(facade->GetStoryName(story, &name));
    EXPECT_EQ(name, WideString(u"Prices"));
    EXPECT_TRUE(facade->GetStoryName(story, nullptr));
    ASSERT_EQ(facade->SetStoryName(story, WideString()), kSuccess);
    EXPECT_FALSE(facade->GetStoryName(story, nullptr));
    EXPECT_EQ(facade->SetStoryName(UIDRef(db, 9999), WideString(u"x")), kFailure);
    EXPECT_FALSE(facade->GetStoryName(UIDRef(nullptr, story.GetUID()), nullptr));
}

TEST_F(FacadeStoryOperations, SubStoryNamesWorkInTextModelPositions) {
    const UIDRef story(db, builder.AddStory(u"Price: 12.50 each"));
    // Ranges exclude their end: 7 to 12 covers the five characters "12.50".
    TextRange range{7, 12};
    ASSERT_EQ(facade->SetSubStoryName(story, WideString(u"Price"), &range), kSuccess);
    EXPECT_EQ(range, (TextRange{7, 12}));

    TextRange found{};
    EXPECT_TRUE(facade->FindSubStory(story, WideString(u"Price"), &found));
    EXPECT_EQ(found, (TextRange{7, 12}));
    EXPECT_FALSE(facade->FindSubStory(story, WideString(u"Other"), &found));

    // A range inside the run widens to it.
    TextRange inside{8, 9};
    WideString name;
    EXPECT_TRUE(facade->GetSubStoryName(story, &inside, &name));
    EXPECT_EQ(name, WideString(u"Price"));
    EXPECT_EQ(inside, (TextRange{7, 12}));
    TextRange outside{0, 3};
    EXPECT_FALSE(facade->GetSubStoryName(story, &outside, &name));
    // A miss leaves the range alone; only a hit widens it.
    EXPECT_EQ(outside, (TextRange{0, 3}));

    // At an insertion point the name is inserted and named.
    TextRange caret{0, 0};
    ASSERT_EQ(facade->SetSubStoryName(story, WideString(u"Head"), &caret), kSuccess);
    EXPECT_EQ(caret, (TextRange{0, 4}));
    EXPECT_EQ(Text(story.GetUID()), u"HeadPrice: 12.50 each\r");
    EXPECT_TRUE(facade->FindSubStory(story, WideString(u"Price"), &found));
    // The four inserted characters of "Head" push the earlier run from 7-12 to 11-16, and its name
    // moves with it.
    EXPECT_EQ(found, (TextRange{11, 16}));

    TextRange bad{0, 1};
    EXPECT_EQ(facade->SetSubStoryName(UIDRef(db, 9999), WideString(u"x"), &bad), kFailure);
    EXPECT_FALSE(facade->FindSubStory(UIDRef(db, 9999), WideString(u"x"), nullptr));
}

TEST_F(FacadeStoryOperations, MarkReferencesAreSetAndReadAsRecords) {
    const UIDRef story(db, builder.AddStory(u"Header here"));
    MarkRefData data;
    data.flags = kMarkRefFirst | kMarkRefOnPage;
    data.markChar = 0x8123;
    data.nameLength = 2;
    data.name[0] = u'-';
    data.name[1] = u'x';
    TextRange range{0, 6};
    ASSERT_EQ(facade->SetMarkRef(story, &range, data), kSuccess);
    EXPECT_EQ(range, (TextRange{0, 6}));

    MarkRefData read;
    TextRange inside{2, 3};
    ASSERT_TRUE(facade->GetMarkRef(story, &inside, &read));
    EXPECT_EQ(inside, (TextRange{0, 6}));
    // Kinds from U+8000 stay positive.
    EXPECT_EQ(read.markChar, 0x8123);
    EXPECT_EQ(read.flags, kMarkRefFirst | kMarkRefOnPage);
    // The name is taken by its length, not up to a terminator.
    EXPECT_EQ(std::u16string(read.name, read.nameLength), u"-x");

    // An insertion point gets a placeholder character to carry the reference.
    TextRange caret{11, 11};
    // Position 11 is the end of "Header here", just before the closing return. The placeholder
    // takes 11 to 12, and the range grows to cover it.
    ASSERT_EQ(facade->SetMarkRef(story, &caret, data), kSuccess);
    EXPECT_EQ(caret, (TextRange{11, 12}));

    // A kind above U+FFFF does not fit the record: no answer rather than a cut one.
    InterfacePtr<ITextAttrMarkRef> wide(
        static_cast<ITextAttrMarkRef*>(CreateObject(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
    // Set on the attribute itself and applied by a command, going round SetMarkRef, whose record
    // could not carry this kind.
    wide->Set(0x1F600, 1, 1, 0, 0, 0, WideString());
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<ITextAttributeUtils> utils(UtilsBoss::QueryUtils<ITextAttributeUtils>());
    // The arguments are a start and a length: 7 and 4 cover "here".
    InterfacePtr<ICommand> apply(
        utils->BuildApplyTextAttrCmd(model.get(), 7, 4, wide.get(), host::kCharAttrStrandBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(apply.get()), kSuccess);
    TextRange wideRange{7, 8};
    EXPECT_FALSE(facade->GetMarkRef(story, &wideRange, &read));
    // The refused read also leaves the range unwidened, though the attribute's run is 7 to 11.
    EXPECT_EQ(wideRange, (TextRange{7, 8}));
}

}  // namespace
