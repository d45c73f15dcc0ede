// The selection suite over real selections: a text selection (a range or an insertion point)
// and a layout selection of frames, through the abstract suite of the active selection as the
// user-interface plug-in and scripts reach it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/corvel_facade.h"
#include "engine/corvel_suite.h"
#include "engine_testing/quiet_import.h"
#include "engine_testing/text_files.h"
#include "foundation/custom_text_attributes.h"
#include "host/cmd_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/selection.h"
#include "host/strands.h"
#include "host/testing/document_builder.h"
#include "host/testing/selection.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

namespace {

using engine_testing::StoryText;

MarkRefData Reference(uint16 kind, uint8 flags) {
    MarkRefData data;
    data.markChar = kind;
    data.flags = flags;
    return data;
}

class CorvelSuites : public ::testing::Test {
protected:
    CorvelSuites() {
        EXPECT_TRUE(GetPlugIn()->Load(nullptr));
        suite = InterfacePtr<ICorvelSuite>(manager.get(), UseDefaultIID());
        facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    }
    ~CorvelSuites() override { GetPlugIn()->Unload(); }

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<ISelectionManager> manager{
        UtilsBoss::QueryUtils<ISelectionUtils>()->QueryActiveSelectionManager()};
    // Made once the core is loaded.
    InterfacePtr<ICorvelSuite> suite{nullptr};
    InterfacePtr<ICorvelFacade> facade{nullptr};

    // A story in a frame on the first page.
    UID FramedStory(std::u16string_view text, const PMRect& bounds = {36, 36, 300, 100}) {
        const UID story = builder.AddStory(text);
        builder.AddTextFrame(story, bounds);
        return story;
    }
    // A story in one frame on the document's master spread.
    UID MasterStory(std::u16string_view text) {
        const UID story = builder.AddStory(text);
        host::NewTextFrame(db, builder.GetMasterLayer(0), {10, 10, 300, 40}, story);
        return story;
    }
    void SelectText(UID story, int32 start, int32 end) {
        host::testing::SelectTextInActiveView(UIDRef(db, story), start, end);
    }
    void SelectItems(const std::vector<UID>& items) { host::testing::SelectItemsInActiveView(db, items); }
    // The frame (25089) that shows the story first.
    UID FrameOf(UID story) const {
        InterfacePtr<IFrameList> frames(
            InterfacePtr<ITextModel>(db, story, UseDefaultIID())->QueryFrameList(0));
        InterfacePtr<ITextFrameColumn> column(db, frames->GetNthFrameUID(0), UseDefaultIID());
        return UtilsBoss::QueryUtils<ITextUtils>()->GetColumnFrameRef(column.get()).GetUID();
    }
    TextRange Selected() const {
        const SelectionState s = manager->GetSelection();
        return {s.start, s.end};
    }
    void ApplyMark(UID story, int32 start, int32 end, int32 kind) {
        InterfacePtr<ITextAttrMark> mark(
            static_cast<ITextAttrMark*>(CreateObject(kTAMarkBoss, IID_ITEXTATTRMARK)));
        mark->SetUnits(kind, nullptr, 0);
        ASSERT_TRUE(builder.ApplyCharacterAttribute(story, start, end, mark.get()));
    }
    // Text typed at an index, as the text-editing suite puts it there.
    void Type(UID story, int32 index, std::u16string_view text) {
        ASSERT_TRUE(builder.TypeText(story, index, text));
    }
    size_t SelectionLogSize() const { return host::testing::SelectionLog().size(); }
};

TEST_F(CorvelSuites, TheTextSuiteWorksOnTheSelectedStory) {
    const UID story = FramedStory(u"proto");
    SelectText(story, 1, 3);
    EXPECT_TRUE(suite->CanImport());
    EXPECT_TRUE(suite->CanUpdate());
    EXPECT_TRUE(suite->CanNameStory());
    EXPECT_TRUE(suite->CanFindPrototype());
    EXPECT_TRUE(suite->CanMakePrototype());
    EXPECT_FALSE(suite->IsPrototype());
    ASSERT_EQ(suite->SetPrototype(kTrue), kSuccess);
    EXPECT_TRUE(suite->IsPrototype());
    EXPECT_TRUE(facade->IsPrototypeStory(UIDRef(db, story)));
    ASSERT_EQ(suite->SetStoryName(WideString(u"Prices")), kSuccess);
    WideString name;
    EXPECT_TRUE(suite->GetStoryName(&name));
    EXPECT_EQ(name, WideString(u"Prices"));

    // The story beside the selection on its page, the prototype left out.
    const UID other = FramedStory(u"target", {36, 200, 300, 300});
    UIDRef found;
    EXPECT_EQ(suite->FindPrototype(&found), 0);
    EXPECT_EQ(found, UIDRef(db, other));

    // On a master spread nothing is imported, updated, named or made the prototype.
    SelectText(MasterStory(u"header"), 0, 0);
    EXPECT_FALSE(suite->CanImport());
    EXPECT_FALSE(suite->CanUpdate());
    EXPECT_FALSE(suite->CanNameStory());
    EXPECT_FALSE(suite->CanMakePrototype());
    EXPECT_FALSE(suite->CanNameSubStory());

    // Text deleted under the selection can no longer be edited; the story can still be updated.
    SelectText(other, 4, 6);
    InterfacePtr<ITextModelCmds> cmds(db, other, UseDefaultIID());
    InterfacePtr<ICommand> remove(cmds->DeleteCmd(0, 4, 0));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    EXPECT_FALSE(suite->CanImport());
    EXPECT_TRUE(suite->CanUpdate());
}

TEST_F(CorvelSuites, ATextImportGoesToTheSelection) {
    const ImportOptions options = engine_testing::QuietImportOptions();
    const UID prototype = FramedStory(u"\u00ABput a\u00BB;");
    ASSERT_EQ(facade->SetPrototypeStory(UIDRef(db, prototype), kTrue), kSuccess);
    const UID target = FramedStory(u"[]", {36, 200, 300, 300});
    SelectText(target, 1, 1);
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead("x\ry\r", 4);
    EXPECT_EQ(suite->Import(stream.get(), &options, 0, nullptr, nullptr), 0);
    EXPECT_EQ(StoryText(db, target), u"[x;y;]");
    EXPECT_EQ(suite->Import(stream.get(), nullptr, 0, nullptr, nullptr), kFailure);
}

TEST_F(CorvelSuites, SubStoryNamesWidenTheSelectionOnce) {
    const UID story = FramedStory(u"Price: 12.50 each");
    TextRange named{7, 12};
    ASSERT_EQ(facade->SetSubStoryName(UIDRef(db, story), WideString(u"Price"), &named), kSuccess);

    SelectText(story, 9, 9);
    EXPECT_TRUE(suite->CanNameSubStory());
    WideString name;
    ModelRange range;
    ASSERT_TRUE(suite->GetSubStoryName(&name, &range));
    EXPECT_EQ(name, WideString(u"Price"));
    EXPECT_EQ(range, (ModelRange{UIDRef(db, story), 7, 12, 0}));
    EXPECT_EQ(Selected(), (TextRange{7, 12}));
    // Asked again, the selection is the run already and is left alone.
    const size_t logged = SelectionLogSize();
    ASSERT_TRUE(suite->GetSubStoryName(nullptr, nullptr));
    EXPECT_EQ(SelectionLogSize(), logged);

    // Outside any named run: nothing, and the selection stays.
    SelectText(story, 1, 2);
    EXPECT_FALSE(suite->GetSubStoryName(&name, &range));
    EXPECT_EQ(Selected(), (TextRange{1, 2}));

    // Found in the selected story, the selection unchanged.
    ASSERT_TRUE(suite->FindSubStory(WideString(u"Price"), &range));
    EXPECT_EQ(range, (ModelRange{UIDRef(db, story), 7, 12, 0}));
    EXPECT_FALSE(suite->FindSubStory(WideString(u"Other"), nullptr));
    EXPECT_EQ(Selected(), (TextRange{1, 2}));

    // Naming an insertion point inserts the name, which becomes the selection.
    SelectText(story, 0, 0);
    ASSERT_EQ(suite->SetSubStoryName(WideString(u"Head")), kSuccess);
    EXPECT_EQ(StoryText(db, story), u"HeadPrice: 12.50 each");
    EXPECT_EQ(Selected(), (TextRange{0, 4}));
    // A failure leaves the selection as it was.
    SelectText(kInvalidUID, 0, 0);
    EXPECT_EQ(suite->SetSubStoryName(WideString(u"x")), kFailure);
}

TEST_F(CorvelSuites, MarkReferencesAreSetReadAndFoundInAHeaderOnAMaster) {
    const UID header = MasterStory(u"Page ");
    const UID body = FramedStory(u"body");
    SelectText(body, 0, 0);
    EXPECT_FALSE(suite->CanSetMarkRef());

    SelectText(header, 5, 5);
    EXPECT_TRUE(suite->CanSetMarkRef());
    EXPECT_FALSE(suite->HasMarkRefs());
    ASSERT_EQ(suite->SetMarkRef(Reference('A', kMarkRefFirst | kMarkRefOnPage)), kSuccess);
    // A placeholder carries it, and becomes the selection.
    EXPECT_EQ(Selected(), (TextRange{5, 6}));
    EXPECT_TRUE(suite->HasMarkRefs());

    SelectText(header, 6, 6);
    MarkRefData read;
    ModelRange range;
    // At the insertion point after it: typed text would carry it.
    EXPECT_TRUE(suite->HasMarkRefs());
    EXPECT_FALSE(suite->GetMarkRef(&read, &range));
    SelectText(header, 5, 5);
    ASSERT_TRUE(suite->GetMarkRef(&read, &range));
    EXPECT_EQ(read.markChar, 'A');
    EXPECT_EQ(read.flags, kMarkRefFirst | kMarkRefOnPage);
    EXPECT_EQ(range, (ModelRange{UIDRef(db, header), 5, 6, 0}));
    EXPECT_EQ(Selected(), (TextRange{5, 6}));
    SelectText(header, 0, 4);
    EXPECT_FALSE(suite->HasMarkRefs());
}

TEST_F(CorvelSuites, ClearMarkRemovesAWholeReferenceOrResetsWhatIsTypedNext) {
    const UID header = MasterStory(u"ab REF cd");
    SelectText(header, 3, 6);
    ASSERT_EQ(suite->SetMarkRef(Reference('A', kMarkRefFirst)), kSuccess);

    // Inside: the whole run goes, the selection stays.
    SelectText(header, 4, 4);
    EXPECT_TRUE(suite->HasMarkRefs());
    ASSERT_EQ(suite->ClearMark(), kSuccess);
    EXPECT_EQ(Selected(), (TextRange{4, 4}));
    SelectText(header, 0, 9);
    EXPECT_FALSE(suite->HasMarkRefs());
    EXPECT_EQ(StoryText(db, header), u"ab REF cd");

    // Right after a reference: the reference stays, the caret no longer carries it.
    SelectText(header, 3, 6);
    ASSERT_EQ(suite->SetMarkRef(Reference('A', kMarkRefFirst)), kSuccess);
    SelectText(header, 6, 6);
    EXPECT_TRUE(suite->HasMarkRefs());
    ASSERT_EQ(suite->ClearMark(), kSuccess);
    EXPECT_FALSE(suite->HasMarkRefs());
    SelectText(header, 3, 6);
    EXPECT_TRUE(suite->HasMarkRefs());
}

TEST_F(CorvelSuites, TextTypedAfterClearMarkSurvivesAHeaderUpdate) {
    const UID body = FramedStory(u"aaaa");
    ApplyMark(body, 0, 4, 'A');
    struct Case {
        bool clear;
        std::u16string after;
    };
    // Without ClearMark the typed text joins the reference, which the update replaces.
    const Case cases[] = {{true, u"aaaa page"}, {false, u"aaaa"}};
    int32 top = 200;
    for (const Case& c : cases) {
        const UID header = FramedStory(u"1", {36, PMReal(top), 300, PMReal(top + 40)});
        top += 60;
        TextRange ref{0, 1};
        ASSERT_EQ(
            facade->SetMarkRef(UIDRef(db, header), &ref, Reference('A', kMarkRefFirst | kMarkRefOnPage)),
            kSuccess);
        SelectText(header, 1, 1);
        if (c.clear) {
            ASSERT_EQ(suite->ClearMark(), kSuccess);
        }
        Type(header, 1, u" page");
        ASSERT_EQ(facade->Update(UIDRef(db, body), nullptr), kSuccess);
        EXPECT_EQ(StoryText(db, header), c.after) << c.clear;
    }
}

TEST_F(CorvelSuites, ATextUpdateGivesTheSelectionBack) {
    const UID body = FramedStory(u"aaaa bbbb");
    ApplyMark(body, 0, 4, 'A');
    const UID header = FramedStory(u"1", {36, 200, 300, 240});
    TextRange ref{0, 1};
    ASSERT_EQ(facade->SetMarkRef(UIDRef(db, header), &ref, Reference('A', kMarkRefFirst | kMarkRefOnPage)),
              kSuccess);
    SelectText(body, 5, 7);
    ASSERT_EQ(suite->Update(nullptr), kSuccess);
    EXPECT_EQ(StoryText(db, header), u"aaaa");
    EXPECT_EQ(Selected(), (TextRange{5, 7}));
    EXPECT_EQ(host::testing::SelectionLog().back(), "show text " + std::to_string(body) + " 5..7");
}

TEST_F(CorvelSuites, TheLayoutSuiteWorksOnTheStoriesOfTheSelectedFrames) {
    const UID story = FramedStory(u"Price: 12.50");
    const UID second = builder.AddTextFrame(story, {36, 400, 300, 500});
    const UID first = FrameOf(story);
    TextRange named{7, 12};
    ASSERT_EQ(facade->SetSubStoryName(UIDRef(db, story), WideString(u"Price"), &named), kSuccess);

    SelectItems({first});
    EXPECT_TRUE(suite->CanImport());
    EXPECT_TRUE(suite->CanUpdate());
    EXPECT_TRUE(suite->CanNameStory());
    EXPECT_TRUE(suite->CanFindPrototype());
    EXPECT_TRUE(suite->CanMakePrototype());
    ASSERT_EQ(suite->SetStoryName(WideString(u"Prices")), kSuccess);
    EXPECT_TRUE(suite->GetStoryName(nullptr));
    ModelRange range;
    ASSERT_TRUE(suite->FindSubStory(WideString(u"Price"), &range));
    EXPECT_EQ(range, (ModelRange{UIDRef(db, story), 7, 12, 0}));
    // What needs a range of text is the text suite's.
    EXPECT_FALSE(suite->GetSubStoryName(nullptr, nullptr));
    EXPECT_FALSE(suite->CanNameSubStory());
    EXPECT_FALSE(suite->CanSetMarkRef());
    EXPECT_FALSE(suite->HasMarkRefs());
    EXPECT_FALSE(suite->GetMarkRef(nullptr, nullptr));
    EXPECT_EQ(suite->SetSubStoryName(WideString(u"x")), kFailure);
    EXPECT_EQ(suite->SetMarkRef(Reference('A', 0)), kFailure);
    EXPECT_EQ(suite->ClearMark(), kSuccess);

    // Two frames of one story are two ranges: no single story, but still the prototype.
    ASSERT_EQ(suite->SetPrototype(kTrue), kSuccess);
    SelectItems({first, second});
    EXPECT_FALSE(suite->CanImport());
    EXPECT_FALSE(suite->CanNameStory());
    EXPECT_FALSE(suite->GetStoryName(nullptr));
    EXPECT_TRUE(suite->IsPrototype());
    EXPECT_FALSE(suite->CanUpdate());

    // Frames without text, and none at all.
    SelectItems({builder.AddGraphicFrame({400, 400, 410, 410})});
    EXPECT_FALSE(suite->CanImport());
    EXPECT_FALSE(suite->CanFindPrototype());
    EXPECT_FALSE(suite->IsPrototype());
    EXPECT_FALSE(suite->FindSubStory(WideString(u"Price"), nullptr));
    UIDRef found(db, story);
    EXPECT_EQ(suite->FindPrototype(&found), -1);
    EXPECT_EQ(found, UIDRef());
    EXPECT_EQ(suite->SetPrototype(kFalse), kFailure);
    EXPECT_EQ(suite->Update(nullptr), kFailure);
    EXPECT_TRUE(facade->IsPrototypeStory(UIDRef(db, story)));
}

TEST_F(CorvelSuites, ALayoutImportAppendsToTheFramesStory) {
    const ImportOptions options = engine_testing::QuietImportOptions();
    const UID prototype = FramedStory(u"\u00ABput a\u00BB;");
    ASSERT_EQ(facade->SetPrototypeStory(UIDRef(db, prototype), kTrue), kSuccess);
    // The frame shows only the first line.
    const UID target = FramedStory(u"one\rtwo\rthree", {36, 200, 300, 215});
    SelectItems({FrameOf(target)});
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead("x\r", 2);
    EXPECT_EQ(suite->Import(stream.get(), &options, 0, nullptr, nullptr), 0);
    EXPECT_EQ(StoryText(db, target), u"one\rtwo\rthreex;");
}

}  // namespace
