// The plug-in's menu over the real core: the core's library loaded as the host loads it, this
// program's user-interface plug-in beside it, and a document whose selection the actions work on.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../news_tests/news_home.h"
#include "engine/corvel_suite.h"
#include "host/actions.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/plugin_loader.h"
#include "host/selection.h"
#include "host/session.h"
#include "host/testing/clipboard.h"
#include "host/testing/document_builder.h"
#include "host/testing/selection.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "ui/corvel_ui_ids.h"

namespace {

class MenuActions : public ::testing::Test {
protected:
    MenuActions() {
        std::string error;
        EXPECT_NE(loader.Load(CORVEL_DELIVERABLE, GetExecutionContextSession(), error), nullptr) << error;
        EXPECT_TRUE(GetPlugIn()->Load(GetExecutionContextSession()));
        manager = InterfacePtr<ISelectionManager>(
            UtilsBoss::QueryUtils<ISelectionUtils>()->QueryActiveSelectionManager());
        suite = InterfacePtr<ICorvelSuite>(manager.get(), IID_ICORVELSUITE);
    }

    // The menu's states by action name.
    std::map<std::string, int32> States() const {
        std::map<std::string, int32> states;
        for (const host::MenuAction& action : host::HostMenu::Update())
            states[action.name] = action.Enabled() ? action.state : kDisabledAction;
        return states;
    }
    // A story in a frame of the first page, or of the master spread.
    UID FramedStory(std::u16string_view text, bool onMaster = false) {
        const UID story = builder.AddStory(text);
        const UID layer = onMaster ? builder.GetMasterLayer(0) : builder.GetLayer(0);
        host::NewTextFrame(db, layer, {36, 36, 300, 100}, story);
        return story;
    }
    UID MasterStory(std::u16string_view text) { return FramedStory(text, true); }
    void SelectText(UID story, int32 start, int32 end) {
        host::testing::SelectTextInActiveView(UIDRef(db, story), start, end);
    }
    std::u16string Text(UID story) const {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        return model->GetText(0, model->TotalLength() - 1);
    }
    void Choose(ActionID action) { ASSERT_TRUE(host::HostMenu::Invoke(action)); }

    host::PlugInLoader loader;
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<ISelectionManager> manager{nullptr};
    InterfacePtr<ICorvelSuite> suite{nullptr};
};

constexpr int32 kOff = kDisabledAction;
constexpr int32 kOn = kEnabledAction;
constexpr int32 kChecked = kEnabledAction | kSelectedAction;

// Each row follows its condition on the selection both ways; the rows the plug-in does not
// decide keep the host's state.
TEST_F(MenuActions, EnableTheRowsWhoseConditionTheSelectionMeets) {
    const std::vector<std::string> kDecided = {
        "import",         "import-clipboard", "import-found-story", "import-workbook", "make-header",
        "update-headers", "prototype",        "name-story",         "name-sub-story",  "insert-char-1",
        "insert-char-5",  "clear-mark",       "lock-prototype",     "save-locked-copy"};
    const std::vector<std::string> kHostRows = {"find-story",    "prefs-data",    "prefs-general",
                                                "field1-char-1", "field2-char-5", "field1-fffd",
                                                "field2-fffd"};
    // Nothing selected: every row the plug-in decides is off but the badge's, which the session
    // workspace takes when no document is in front.
    std::map<std::string, int32> states = States();
    for (const std::string& name : kDecided)
        EXPECT_EQ(states[name], kOff) << name;
    EXPECT_EQ(states["badge"], kOn);
    for (const std::string& name : kHostRows)
        EXPECT_EQ(states[name], kOn) << name;

    const UID body = FramedStory(u"proto body");
    SelectText(body, 1, 3);
    states = States();
    const std::map<std::string, int32> kOnBody = {
        {"import", kOn},
        {"import-found-story", kOn},
        {"import-workbook", kOn},
        {"import-clipboard", kOff},
        {"update-headers", kOn},
        {"prototype", kOn},
        {"name-story", kOn},
        {"name-sub-story", kOn},
        {"insert-char-1", kOn},
        {"insert-char-5", kOn},
        {"make-header", kOff},
        {"clear-mark", kOff},
        {"lock-prototype", kOff},
        {"badge", kOn},
        {"save-locked-copy", kOff},
    };
    for (const auto& [name, state] : kOnBody)
        EXPECT_EQ(states[name], state) << name;

    // The clipboard's text makes its import possible; the prototype and a named story are
    // checked.
    host::testing::SetClipboardText("a,b");
    ASSERT_EQ(suite->SetPrototype(kTrue), kSuccess);
    ASSERT_EQ(suite->SetStoryName(WideString(u"Body")), kSuccess);
    states = States();
    EXPECT_EQ(states["import-clipboard"], kOn);
    EXPECT_EQ(states["prototype"], kChecked);
    EXPECT_EQ(states["name-story"], kChecked);

    // A header on a master takes a mark reference, and then can lose it; nothing is imported
    // there.
    const UID header = MasterStory(u"Page ");
    SelectText(header, 5, 5);
    states = States();
    EXPECT_EQ(states["make-header"], kOn);
    EXPECT_EQ(states["clear-mark"], kOff);
    EXPECT_EQ(states["import"], kOff);
    EXPECT_EQ(states["prototype"], kOff);
    MarkRefData reference;
    reference.markChar = 'A';
    reference.flags = kMarkRefFirst;
    ASSERT_EQ(suite->SetMarkRef(reference), kSuccess);
    EXPECT_EQ(States()["clear-mark"], kOn);

    // A frame selected: no text to type into.
    InterfacePtr<IHierarchy> layer(db, builder.GetLayer(0), UseDefaultIID());
    host::testing::SelectItemsInActiveView(db, {layer->GetChildUID(0)});
    EXPECT_EQ(States()["insert-char-1"], kOff);
}

// While the host's user interface is suppressed the plug-in holds back the lock action and,
// while no news is stored, the install action.
TEST_F(MenuActions, HoldBackTheLockActionAlone) {
    const NewsHome withoutNews;
    for (const host::MenuAction& action : host::HostMenu::Update())
        EXPECT_FALSE(action.suppressed) << action.name;
    host::SetUISuppressed(true);
    for (const host::MenuAction& action : host::HostMenu::Update())
        EXPECT_EQ(action.suppressed,
                  action.id == kCorvelUILockPrototypeActionID || action.id == kZqWebPortalInstallActionID)
            << action.name;
    InterfacePtr<ISuppressedUI> suppressed(static_cast<ISuppressedUI*>(
        CreateObject(kCorvelUIActionComponentBoss, PMIID{ISuppressedUI::kDefaultIID})));
    ASSERT_TRUE(suppressed);
    EXPECT_FALSE(suppressed->IsWidgetDisabled(nullptr));
    EXPECT_FALSE(suppressed->IsMenuHidden(kCorvelUILockPrototypeActionID));
}

// The prototype action makes the selected story the prototype, and chosen again clears it.
TEST_F(MenuActions, PrototypeTogglesTheSelectedStory) {
    const UID body = FramedStory(u"proto");
    SelectText(body, 0, 0);
    Choose(kCorvelUIPrototypeActionID);
    EXPECT_TRUE(suite->IsPrototype());
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    Choose(kCorvelUIPrototypeActionID);
    EXPECT_FALSE(suite->IsPrototype());
}

TEST_F(MenuActions, ClearMarkRemovesTheSelectedReference) {
    const UID header = MasterStory(u"ab REF cd");
    SelectText(header, 3, 6);
    MarkRefData reference;
    reference.markChar = 'A';
    ASSERT_EQ(suite->SetMarkRef(reference), kSuccess);
    SelectText(header, 3, 6);
    ASSERT_TRUE(suite->HasMarkRefs());
    Choose(kCorvelUIClearMarkActionID);
    EXPECT_FALSE(suite->HasMarkRefs());
}

// Each insert action types its character over the selection, the caret after it; without text
// to edit it does nothing.
TEST_F(MenuActions, InsertTheirCharacterWhereTextCanBeEdited) {
    const std::u16string kTyped[] = {u"p\u00ABto", u"p\u00BBto", u"p\u2260to", u"p\u2265to", u"p\u2264to"};
    UID body = kInvalidUID;
    for (uint32 n = 0; n < 5; ++n) {
        body = FramedStory(u"proto");
        SelectText(body, 1, 3);
        Choose(ActionID{static_cast<uint32>(kCorvelUIInsertCharActionID) + n});
        EXPECT_EQ(Text(body), kTyped[n]);
        const SelectionState caret = manager->GetSelection();
        EXPECT_EQ(caret.start, 2);
        EXPECT_EQ(caret.end, 2);
    }
    InterfacePtr<IHierarchy> layer(db, builder.GetLayer(0), UseDefaultIID());
    host::testing::SelectItemsInActiveView(db, {layer->GetChildUID(0)});
    const std::u16string before = Text(body);
    Choose(kCorvelUIInsertCharActionID);
    EXPECT_EQ(Text(body), before);
}

// What an action leaves in the global error code does not stop the next command.
TEST_F(MenuActions, TheMenuClearsTheErrorCodeAfterEachAction) {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    Choose(kCorvelUIFindStoryActionID);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_FALSE(host::HostMenu::Invoke(ActionID{0x157FFF}));
}

}  // namespace
