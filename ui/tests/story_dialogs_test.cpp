// The story dialogs over the real core: the person at the screen answers them as the menu opens
// them, and the test reads what the dialog showed and what it did to the document and the
// selection.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dialogs/story_dialogs.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_suite.h"
#include "host/actions.h"
#include "host/document.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/selection.h"
#include "host/session.h"
#include "host/testing/alerts.h"
#include "host/testing/dialogs.h"
#include "host/testing/document_builder.h"
#include "host/testing/object_model.h"
#include "host/testing/selection.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "host/workspace.h"
#include "loaded_plug_ins.h"
#include "ui/corvel_ui_ids.h"

namespace {

using host::testing::ScriptedUser;

// One widget as the person at the screen saw it.
struct Field {
    std::string text;
    // The tests read 2 as on and 0 as off. A widget without ITriStateControlData keeps the 0, just
    // as one without ITextControlData keeps an empty text.
    int32 state = 0;
    bool enabled = true;
};
using Fields = std::map<uint32, Field>;

// Goes through the panel's widgets by index and files what they show under their widget IDs. The
// result is a map, so asking it with operator[] for an ID that was not on the panel gives a
// default Field: empty text, state 0, enabled.
Fields ReadFields(IDialog* dialog) {
    Fields fields;
    InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
    for (int32 i = 0; i < panel->Length(); ++i) {
        InterfacePtr<IControlView> view(panel->GetWidget(i), UseDefaultIID());
        Field& field = fields[static_cast<uint32>(view->GetWidgetID())];
        field.enabled = view->IsEnabled() != kFalse;
        // The query leaves the pointer null when the widget does not have the interface, and the
        // member then keeps its default. The same holds for the state below.
        if (InterfacePtr<ITextControlData> text{view.get(), UseDefaultIID()})
            field.text = text->GetString().GetUTF8String();
        if (InterfacePtr<ITriStateControlData> state{view.get(), UseDefaultIID()})
            field.state = state->GetState();
    }
    return fields;
}

// The scripted user, who also notes what the dialog showed when it opened and, when the steps
// leave it open, what it showed then and where the focus stood.
class PeekingUser : public ScriptedUser {
public:
    ErrorCode OnModal(host::DialogModel& dialog) override {
        // Read before the base class plays the steps, because those change the widgets; this is
        // the only moment at which the values the dialog loaded can be seen.
        opened = ReadFields(dialog.Dialog());
        const ErrorCode result = ScriptedUser::OnModal(dialog);
        // After an accepted OK or a Cancel the dialog is closed, and leftOpen and focus keep their
        // earlier values: an empty map and 0 for a new user. They mean something only where the
        // steps left the dialog open.
        if (dialog.IsOpen()) {
            leftOpen = ReadFields(dialog.Dialog());
            focus = static_cast<uint32>(dialog.FocusedWidget());
        }
        return result;
    }
    Fields opened;
    Fields leftOpen;
    uint32 focus = 0;
};

// Fields is keyed by uint32 and focus is held as one, so widget IDs go through here before they
// are looked up or compared.
constexpr uint32 Id(WidgetID widget) { return static_cast<uint32>(widget); }

// Holds a loaded plug-in set, one document and the three interfaces the tests work through. A test
// builds its stories, selects text, scripts a user, opens the dialog with Choose and then reads
// the user, the selection log, the alerts and the document.
class StoryDialogs : public ::testing::Test {
protected:
    StoryDialogs() {
        // Runs after the members below are constructed, so the plug-ins are loaded and the
        // document exists when the interfaces are asked for. The suite is queried from the
        // selection manager, which is why tests select text before they call it.
        manager = InterfacePtr<ISelectionManager>(
            UtilsBoss::QueryUtils<ISelectionUtils>()->QueryActiveSelectionManager());
        suite = InterfacePtr<ICorvelSuite>(manager.get(), IID_ICORVELSUITE);
        facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    }

    // A story in a frame of the first page, or of the master spread (where headers stand).
    UID FramedStory(std::u16string_view text, bool onMaster = false) {
        const UID story = builder.AddStory(text);
        const UID layer = onMaster ? builder.GetMasterLayer(0) : builder.GetLayer(0);
        // Stories framed on the same layer lie over one another, as the bounds are fixed. The
        // tests tell stories apart by UID and not by place.
        host::NewTextFrame(db, layer, {36, 36, 300, 100}, story);
        return story;
    }
    UID NamedStory(std::u16string_view text, const char16_t* name) {
        const UID story = FramedStory(text);
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which does not compile in
        // a function that returns a UID.
        EXPECT_EQ(facade->SetStoryName(UIDRef(db, story), WideString(std::u16string_view(name))), kSuccess);
        return story;
    }
    // The end is exclusive: 6 to 10 in "alpha beta gamma" covers "beta", characters 6 to 9. A
    // failing ASSERT leaves only this helper, and the calling test goes on.
    void NameRange(UID story, int32 start, int32 end, const char16_t* name) {
        TextRange range{start, end};
        ASSERT_EQ(facade->SetSubStoryName(UIDRef(db, story), WideString(std::u16string_view(name)), &range),
                  kSuccess);
    }
    // With start equal to end this sets an insertion point instead of a range.
    void SelectText(UID story, int32 start, int32 end) {
        host::testing::SelectTextInActiveView(UIDRef(db, story), start, end);
    }
    WideString StoryName(UID story) const {
        // The result of the call below is dropped, so a story without a name comes out as the
        // empty WideString, which the tests compare with WideString().
        WideString name;
        facade->GetStoryName(UIDRef(db, story), &name);
        return name;
    }
    void SetPagesPerSpread(int32 pages) {
        // The document is reached through the database's root UID, and the preference sits on the
        // document's workspace. Set it before the header dialog opens, as the dialog's page and
        // spread buttons depend on it at that time.
        InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
        InterfacePtr<IPageSetupPrefs>(document->GetDocWorkSpace(), UseDefaultIID())->SetPagesPerSpread(pages);
    }
    // The dialog opens, is answered and is left within this call, so the user's steps must be
    // scripted before it and what the user noted is read after it.
    void Choose(ActionID action) { ASSERT_TRUE(host::HostMenu::Invoke(action)); }
    // Builds the line the selection log holds for a text selection, to be compared as a whole
    // string: story 12 with 6 and 10 gives "select text 12 6..10".
    std::string Selected(UID story, int32 start, int32 end) const {
        return "select text " + std::to_string(story) + " " + std::to_string(start) + ".." +
               std::to_string(end);
    }
    static std::string LastAlertKey() {
        const auto alerts = host::testing::RecordedAlerts();
        // Without alerts this gives an empty string, since back() on an empty list is undefined; a
        // comparison with an expected key then simply fails.
        return alerts.empty() ? std::string() : alerts.back().key;
    }

    // The order of these members matters. They are constructed from top to bottom, so the plug-ins
    // are there before the document and the builder before db asks it for its database. They are
    // destroyed in reverse, so the interface pointers let go before the document and the plug-ins
    // end.
    LoadedPlugIns plugIns;
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<ISelectionManager> manager{nullptr};
    InterfacePtr<ICorvelSuite> suite{nullptr};
    InterfacePtr<ICorvelFacade> facade{nullptr};
};

// Each of the four rows opens its dialog from the plug-in's resources.
TEST_F(StoryDialogs, TheMenuRowsOpenTheirDialogs) {
    const UID header = FramedStory(u"Page ", true);
    SelectText(header, 5, 5);
    // The order of the rows is also the order in which the dialogs are opened, and the check at
    // the end relies on it by comparing creation i with row i.
    const std::pair<ActionID, int16> kRows[] = {
        {kCorvelUIHeaderDialogActionID, kMakeHeaderDialogID},
        {kCorvelUINameStoryActionID, kNameStoryDialogID},
        {kCorvelUINameSubStoryActionID, kNameSubStoryDialogID},
        {kCorvelUIFindStoryActionID, kFindStoryDialogID},
    };
    ScriptedUser user;
    // The answers for the four dialogs are all scripted before the first one opens; the user finds
    // them by dialog ID.
    for (const auto& [action, dialog] : kRows)
        user.Dialog(dialog).Cancel();
    for (const auto& [action, dialog] : kRows)
        Choose(action);
    // The message is streamed only when the expectation fails, which means there is a problem to
    // point to, so the null result of the good case is not dereferenced.
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
    const std::vector<host::DialogCreation> made = host::DialogCreations();
    // Must stop the test on a mismatch, because the loop indexes kRows by the number of creations
    // and would run past its four rows.
    ASSERT_EQ(made.size(), 4u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].resourceID, kRows[i].second);
        EXPECT_EQ(made[i].plugin, kCorvelUIPluginID);
        EXPECT_TRUE(made[i].made);
    }
}

// ---- Find story ----

// The selected story's name fills the field; OK puts the insertion point at the story's start,
// or selects the named sub-story. Without a name the field starts empty.
TEST_F(StoryDialogs, FindStorySelectsTheStartOfTheStoryOrTheSubStory) {
    const UID catalog = NamedStory(u"alpha beta gamma", u"Catalog");
    // "Price" names characters 6 to 9, the word "beta", so finding it must give a selection other
    // than the start of the story.
    NameRange(catalog, 6, 10, u"Price");
    const UID other = FramedStory(u"unnamed");
    {
        PeekingUser user;
        user.Dialog(kFindStoryDialogID).Ok();
        // The insertion point stands away from 0, so the move to the story's start can be told
        // from a dialog that did nothing.
        SelectText(catalog, 12, 12);
        Choose(kCorvelUIFindStoryActionID);
        EXPECT_FALSE(user.FirstProblem());
        EXPECT_EQ(user.opened[Id(kFindStoryNameWidgetID)].text, "Catalog");
        EXPECT_EQ(user.opened[Id(kFindSubStoryNameWidgetID)].text, "");
        const std::vector<std::string>& log = host::testing::SelectionLog();
        // The search for the new selection starts at the first "deselect all", which shows the
        // order: the old selection is dropped before the insertion point is set. Without the
        // assert a missing entry would let the next search begin at the end of the log.
        const auto deselected = std::find(log.begin(), log.end(), "deselect all");
        ASSERT_NE(deselected, log.end());
        EXPECT_NE(std::find(deselected, log.end(), Selected(catalog, 0, 0)), log.end());
        EXPECT_EQ(manager->GetSelection().start, 0);
        EXPECT_EQ(manager->GetSelection().end, 0);
    }
    {
        PeekingUser user;
        user.Dialog(kFindStoryDialogID)
            .Set(kFindStoryNameWidgetID, "Catalog")
            .Set(kFindSubStoryNameWidgetID, "Price")
            .Ok();
        // Starts from the unnamed story, so the name field has nothing to open with and the
        // selection has to move to another story to reach "Price".
        SelectText(other, 2, 2);
        Choose(kCorvelUIFindStoryActionID);
        EXPECT_FALSE(user.FirstProblem());
        EXPECT_EQ(user.opened[Id(kFindStoryNameWidgetID)].text, "") << "the story has no name";
        const std::vector<std::string>& log = host::testing::SelectionLog();
        EXPECT_NE(std::find(log.begin(), log.end(), Selected(catalog, 6, 10)), log.end());
        EXPECT_EQ(manager->GetSelection().start, 6);
        EXPECT_EQ(manager->GetSelection().end, 10);
    }
}

// Validation: the story must exist, and a sub-story name must name a range of that story.
TEST_F(StoryDialogs, FindStoryRefusesWhatTheDocumentLacks) {
    const UID catalog = NamedStory(u"alpha beta", u"Catalog");
    const UID index = NamedStory(u"gamma delta", u"Index");
    NameRange(index, 0, 5, u"Only");
    NameRange(catalog, 0, 5, u"Both");
    struct Case {
        const char* story;
        const char* subStory;
        const char* alert;  // empty: accepted
        // Compared only for refused rows; the accepted ones leave the loop body first, so their
        // kInvalidWidgetID is just a filler.
        WidgetID focus;
    };
    // The third row shows that the story is checked first: "Both" exists, but not in a story
    // called "Nothing", and the story's alert comes. In the fourth, "Only" exists in the document
    // but belongs to "Index", so it is refused for "Catalog".
    const Case cases[] = {
        {"", "", "1579M46", kFindStoryNameWidgetID},
        {"Nothing", "", "1579M46", kFindStoryNameWidgetID},
        {"Nothing", "Both", "1579M46", kFindStoryNameWidgetID},
        {"Catalog", "Only", "1579M47", kFindSubStoryNameWidgetID},
        {"Catalog", "Both", "", kInvalidWidgetID},
        {"Index", "Only", "", kInvalidWidgetID},
    };
    // Selected once only. An accepted row moves the selection, which does no harm here because the
    // rows set both fields themselves, whatever they opened with.
    SelectText(catalog, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.story) + "/" + c.subStory);
        // Alerts are recorded across dialogs; without clearing, an accepted row would still see
        // those of the refused rows before it.
        host::testing::ClearRecordedAlerts();
        PeekingUser user;
        user.Dialog(kFindStoryDialogID)
            .Set(kFindStoryNameWidgetID, c.story)
            .Set(kFindSubStoryNameWidgetID, c.subStory)
            .Ok();
        Choose(kCorvelUIFindStoryActionID);
        if (*c.alert == 0) {
            EXPECT_FALSE(user.FirstProblem());
            EXPECT_TRUE(host::testing::RecordedAlerts().empty());
            continue;
        }
        ASSERT_TRUE(user.FirstProblem());
        // A refused OK leaves the dialog open with no scripted step left, and the user reports
        // that as kNoAnswer. So a problem is the expected outcome here, and it is also what makes
        // user.focus valid.
        EXPECT_EQ(user.FirstProblem()->kind, host::RuleUser::Problem::kNoAnswer);
        EXPECT_EQ(user.focus, Id(c.focus));
        EXPECT_EQ(LastAlertKey(), c.alert);
    }
    host::testing::ClearRecordedAlerts();
    PeekingUser user;
    user.Dialog(kFindStoryDialogID).Set(kFindStoryNameWidgetID, "Nothing").Ok();
    Choose(kCorvelUIFindStoryActionID);
    const auto alerts = host::testing::RecordedAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    // The rows above compare only the keys; this one checks the words that a person gets to read,
    // and that a single alert brings them.
    EXPECT_EQ(alerts[0].text, "No story in this document has that name.");
}

// ---- Make header ----

// Over no mark reference: first, continued, kind A, no name, the line limit 1 unchecked; on the
// page when spreads hold one page, and then the spread button is off.
TEST_F(StoryDialogs, MakeHeaderOpensWithDefaultsOrTheStoredReference) {
    const UID header = FramedStory(u"Page ", true);
    struct Case {
        int32 pages;
        uint32 where;
        bool spreadEnabled;
    };
    for (const Case c :
         {Case{1, Id(kHeaderOnPageWidgetID), false}, Case{2, Id(kHeaderOnSpreadWidgetID), true}}) {
        SCOPED_TRACE(c.pages);
        SetPagesPerSpread(c.pages);
        // The end of "Page ", five characters in, where no reference stands yet, so the dialog has
        // to fall back on its defaults.
        SelectText(header, 5, 5);
        PeekingUser user;
        user.Dialog(kMakeHeaderDialogID).Cancel();
        Choose(kCorvelUIHeaderDialogActionID);
        // Not const, because operator[] on a map may insert and has no const form.
        Fields& f = user.opened;
        EXPECT_EQ(f[Id(kHeaderFirstWidgetID)].state, 2);
        EXPECT_EQ(f[Id(kHeaderLastWidgetID)].state, 0);
        EXPECT_EQ(f[Id(kHeaderMarkCharWidgetID)].text, "A");
        EXPECT_EQ(f[c.where].state, 2);
        EXPECT_EQ(f[Id(kHeaderOnSpreadWidgetID)].enabled, c.spreadEnabled);
        EXPECT_EQ(f[Id(kHeaderLineLimitBoxWidgetID)].state, 0);
        EXPECT_TRUE(f[Id(kHeaderLineLimitBoxWidgetID)].enabled);
        EXPECT_EQ(f[Id(kHeaderLineLimitWidgetID)].text, "1");
        EXPECT_EQ(f[Id(kHeaderContinuedWidgetID)].state, 2);
        EXPECT_TRUE(f[Id(kHeaderContinuedWidgetID)].enabled);
        EXPECT_EQ(f[Id(kHeaderNameWidgetID)].text, "");
    }

    // A stored reference: the last mark of kind P on the spread, with a name; the line limit
    // belongs to "first" and is off.
    MarkRefData stored;
    stored.markChar = u'P';
    // Only "continued" is set. Without kMarkRefFirst the dialog must show "last", and without
    // kMarkRefOnPage it must show the spread. The loop above left the document at two pages per
    // spread.
    stored.flags = kMarkRefContinued;
    // The name is a buffer counted by nameLength. The copy below takes exactly the five units of
    // "cont." and no terminator, so both numbers must change together with the text.
    stored.nameLength = 5;
    std::copy_n(u"cont.", 5, stored.name);
    SelectText(header, 0, 4);
    ASSERT_EQ(suite->SetMarkRef(stored), kSuccess);
    // An insertion point at 1 is enough for the dialog to find the reference that was set with 0
    // to 4 selected.
    SelectText(header, 1, 1);
    PeekingUser user;
    user.Dialog(kMakeHeaderDialogID).Cancel();
    Choose(kCorvelUIHeaderDialogActionID);
    Fields& f = user.opened;
    EXPECT_EQ(f[Id(kHeaderLastWidgetID)].state, 2);
    EXPECT_EQ(f[Id(kHeaderMarkCharWidgetID)].text, "P");
    EXPECT_EQ(f[Id(kHeaderOnSpreadWidgetID)].state, 2);
    EXPECT_FALSE(f[Id(kHeaderLineLimitBoxWidgetID)].enabled);
    EXPECT_FALSE(f[Id(kHeaderLineLimitWidgetID)].enabled);
    EXPECT_EQ(f[Id(kHeaderNameWidgetID)].text, "cont.");
}

// The observer keeps the line limit with "first" and "continued" with a line limit.
TEST_F(StoryDialogs, MakeHeaderKeepsTheDependentWidgetsInStep) {
    const UID header = FramedStory(u"Page ", true);
    struct Case {
        const char* clicks;
        // Kept as data so that one table can hold clicks and checks; the loop below turns the
        // steps into calls on the scripted user.
        std::vector<host::DialogStep> steps;
        int32 limitBox;
        bool limitEnabled;
        int32 continued;
        bool continuedEnabled;
    };
    // The last value is the state a check sets, 2 for on and 0 for off. The loop does not pass it
    // on for a click.
    const host::DialogStep first{host::DialogStep::kClick, kHeaderFirstWidgetID, {}, 0};
    const host::DialogStep last{host::DialogStep::kClick, kHeaderLastWidgetID, {}, 0};
    const host::DialogStep limitOn{host::DialogStep::kCheck, kHeaderLineLimitBoxWidgetID, {}, 2};
    const host::DialogStep limitOff{host::DialogStep::kCheck, kHeaderLineLimitBoxWidgetID, {}, 0};
    const host::DialogStep continuedOff{host::DialogStep::kCheck, kHeaderContinuedWidgetID, {}, 0};
    // In the third row "continued" is first switched off, then checking the limit box brings it
    // back to 2 and disables it. In the fifth, "last" clears the box the row had just checked and
    // disables box and field, and "continued" becomes free again but keeps its 2.
    const Case cases[] = {
        {"none", {}, 0, true, 2, true},
        {"continued off", {continuedOff}, 0, true, 0, true},
        {"limit on", {continuedOff, limitOn}, 2, true, 2, false},
        {"limit on, off", {limitOn, limitOff}, 0, true, 2, true},
        {"limit on, last", {limitOn, last}, 0, false, 2, true},
        {"last, first", {last, first}, 0, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        SelectText(header, 5, 5);
        PeekingUser user;
        auto steps = user.Dialog(kMakeHeaderDialogID);
        for (const host::DialogStep& step : c.steps) {
            if (step.kind == host::DialogStep::kClick)
                steps.Click(step.widget);
            else
                steps.Check(step.widget, step.number);
        }
        steps.Set(kHeaderNameWidgetID, "open");  // leaves the dialog open for the reading
        Choose(kCorvelUIHeaderDialogActionID);
        // kNoAnswer says that the steps were played and the dialog was still waiting. Any other
        // problem could mean a step did not take effect, and no problem at all would mean a closed
        // dialog and an empty leftOpen, so both asserts come before the reading.
        ASSERT_TRUE(user.FirstProblem());
        ASSERT_EQ(user.FirstProblem()->kind, host::RuleUser::Problem::kNoAnswer)
            << user.FirstProblem()->message;
        Fields& f = user.leftOpen;
        EXPECT_EQ(f[Id(kHeaderLineLimitBoxWidgetID)].state, c.limitBox);
        EXPECT_EQ(f[Id(kHeaderLineLimitBoxWidgetID)].enabled, c.limitEnabled);
        // The field follows the same expectation as its box: it is enabled whenever the box is,
        // also while the box is unchecked, as in the first row.
        EXPECT_EQ(f[Id(kHeaderLineLimitWidgetID)].enabled, c.limitEnabled);
        EXPECT_EQ(f[Id(kHeaderContinuedWidgetID)].state, c.continued);
        EXPECT_EQ(f[Id(kHeaderContinuedWidgetID)].enabled, c.continuedEnabled);
    }
}

// A line limit from 1 to 99 when its box is on; a name of at most 63 UTF-16 units, also when
// fewer characters take more units.
TEST_F(StoryDialogs, MakeHeaderRefusesLineLimitsAndNamesOutOfBounds) {
    const UID header = FramedStory(u"Page ", true);
    // The four bytes are the UTF-8 form of one character beyond U+FFFF, which takes two UTF-16
    // units: 61 + 2 = 63 still fits, 62 + 2 = 64 does not. Counting characters would accept both.
    std::string emoji61 = std::string(61, 'n') + "\xF0\x9F\x93\x96";  // 62 characters, 63 units
    std::string emoji63 = std::string(62, 'n') + "\xF0\x9F\x93\x96";  // 63 characters, 64 units
    struct Case {
        const char* label;
        bool limitOn;
        std::string limit;
        std::string name;
        const char* alert;  // empty: accepted
        WidgetID focus;
    };
    // The rows stand on both sides of each bound: 0, 99 and 100 for the limit, 63 and 64 units for
    // the name. The same "100" that is refused with the box on is accepted with it off, since the
    // limit then does not count.
    const Case cases[] = {
        {"limit 0", true, "0", "", "1579M50", kHeaderLineLimitWidgetID},
        {"limit 100", true, "100", "", "1579M50", kHeaderLineLimitWidgetID},
        {"limit empty", true, "", "", "1579M50", kHeaderLineLimitWidgetID},
        {"limit 99", true, "99", "", "", kInvalidWidgetID},
        {"limit 100 unchecked", false, "100", "", "", kInvalidWidgetID},
        {"63 units", false, "1", std::string(63, 'n'), "", kInvalidWidgetID},
        {"64 units", false, "1", std::string(64, 'n'), "1579M49", kHeaderNameWidgetID},
        {"63 units with a pair", false, "1", emoji61, "", kInvalidWidgetID},
        {"63 characters, 64 units", false, "1", emoji63, "1579M49", kHeaderNameWidgetID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host::testing::ClearRecordedAlerts();
        SelectText(header, 5, 5);
        PeekingUser user;
        auto steps = user.Dialog(kMakeHeaderDialogID);
        // Accepted rows store a reference in the header, so a later row need not open with the
        // defaults. Box, limit and name are therefore set in each row, also where the value is the
        // usual one.
        steps.Check(kHeaderLineLimitBoxWidgetID, c.limitOn ? 2 : 0);
        steps.Set(kHeaderLineLimitWidgetID, c.limit).Set(kHeaderNameWidgetID, c.name).Ok();
        Choose(kCorvelUIHeaderDialogActionID);
        if (*c.alert == 0) {
            EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
            MarkRefData read;
            // Selects the place again after the dialog wrote to the story, then reads the
            // reference back through the suite; the null second argument says that its range is
            // not wanted.
            SelectText(header, 5, 5);
            ASSERT_TRUE(suite->GetMarkRef(&read, nullptr));
            const WideString name{PMString(c.name.c_str())};
            EXPECT_EQ(WideString(read.name, read.nameLength), name) << "the name is kept whole";
            continue;
        }
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_EQ(user.focus, Id(c.focus));
        EXPECT_EQ(LastAlertKey(), c.alert);
    }
}

// A concrete suite of its own on text selections, before the core's: it answers a stored
// reference with flags no field shows, and keeps what the dialog sets.
MarkRefData gStored;
MarkRefData gSet;
// Counts the calls, so a test can tell one apply from none or from two; gSet alone would look the
// same. These are globals because the host creates the suite object and the test holds no pointer
// to it.
int32 gSetCount = 0;

// Only the mark reference calls do anything: GetMarkRef answers with gStored and SetMarkRef keeps
// its argument in gSet. The two are separate, so a dialog opened after an apply still loads the
// old gStored. The other methods give fixed answers and change nothing.
class RecordingSuite final : public CPMUnknown<ICorvelSuite> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanImport() const override { return kFalse; }
    int32 Import(IPMStream*, const ImportOptions*, int32, IDataImportAgent*, IDataImportProgress*) override {
        return kFailure;
    }
    bool16 CanUpdate() const override { return kFalse; }
    int32 Update(IHeadersUpdateProgress*) override { return kSuccess; }
    bool16 CanFindPrototype() const override { return kFalse; }
    int32 FindPrototype(UIDRef*) override { return -1; }
    bool16 IsPrototype() const override { return kFalse; }
    bool16 CanMakePrototype() const override { return kFalse; }
    ErrorCode SetPrototype(bool16) override { return kFailure; }
    bool16 GetStoryName(WideString*) const override { return kFalse; }
    bool16 CanNameStory() const override { return kFalse; }
    ErrorCode SetStoryName(const WideString&) override { return kFailure; }
    bool16 FindSubStory(const WideString&, ModelRange*) const override { return kFalse; }
    bool16 GetSubStoryName(WideString*, ModelRange*) const override { return kFalse; }
    bool16 CanNameSubStory() const override { return kFalse; }
    ErrorCode SetSubStoryName(const WideString&) override { return kSuccess; }
    bool16 GetMarkRef(MarkRefData* data, ModelRange*) const override {
        // The data pointer may be null, when a caller only asks whether there is a reference. The
        // range argument is left as the caller passed it.
        if (data)
            *data = gStored;
        return kTrue;
    }
    bool16 CanSetMarkRef() const override { return kTrue; }
    ErrorCode SetMarkRef(const MarkRefData& data) override {
        gSet = data;
        ++gSetCount;
        return kSuccess;
    }
    bool16 HasMarkRefs() const override { return kTrue; }
    ErrorCode ClearMark() override { return kSuccess; }
};

constexpr ImplementationID kRecordingSuiteImpl{0x7F0101};
constexpr ClassID kRecordingSuiteBoss{0x7F0101};
const ImplementationInfo kRecordingImplementations[] = {
    {kRecordingSuiteImpl, &host::MakeImplementation<RecordingSuite>}};
// Ties IID_ICORVELSUITE to the recording implementation, so a query for the suite on this class
// gives a RecordingSuite.
const ClassDescription kRecordingClasses[] = {
    {kRecordingSuiteBoss, ClassID{}, {{IID_ICORVELSUITE, kRecordingSuiteImpl}}}};

// Apply writes the fields into the record and hands it to the suite; the optionS flag and the
// bits no one interprets go back as they were loaded, and an empty kind field gives kind 0.
TEST_F(StoryDialogs, MakeHeaderAppliesTheFieldsAndCarriesTheFlagsItDoesNotShow) {
    // Implementations come first, as the class description refers to one by ID, and the class must
    // be known before it is added for text selections. The end of the test takes them out in the
    // opposite order.
    ASSERT_TRUE(host::RegisterImplementations(kRecordingImplementations));
    ASSERT_TRUE(host::RegisterClasses(kRecordingClasses));
    host::testing::AddConcreteSelectionClass(SelectionState::kText, kRecordingSuiteBoss);
    const UID header = FramedStory(u"Page ", true);
    SetPagesPerSpread(2);
    // The globals outlive a test, so the record and the count are set afresh here.
    gStored = MarkRefData{};
    gStored.markChar = u'Q';
    // 0xE0 is the three highest bits of a byte. Together with kMarkRefOptionS they have no field
    // in the dialog and must come back unchanged; "first" and "on page" do have fields and can
    // change.
    gStored.flags = 0xE0 | kMarkRefOptionS | kMarkRefFirst | kMarkRefOnPage;
    gSetCount = 0;
    SelectText(header, 5, 5);
    {
        PeekingUser user;
        user.Dialog(kMakeHeaderDialogID)
            .Set(kHeaderMarkCharWidgetID, "P")
            .Check(kHeaderLineLimitBoxWidgetID, 2)
            .Set(kHeaderLineLimitWidgetID, "3")
            .Click(kHeaderOnSpreadWidgetID)
            .Set(kHeaderNameWidgetID, "(cont.)")
            .Ok();
        Choose(kCorvelUIHeaderDialogActionID);
        EXPECT_FALSE(user.FirstProblem());
        EXPECT_EQ(user.opened[Id(kHeaderMarkCharWidgetID)].text, "Q");
        ASSERT_EQ(gSetCount, 1);
        // From the stored flags, the click on the spread takes kMarkRefOnPage away, and the limit
        // box adds kMarkRefOccurrenceGiven and forces kMarkRefContinued, which was not stored. The
        // limit "3" itself arrives in occurrence.
        EXPECT_EQ(gSet.flags,
                  0xE0 | kMarkRefOptionS | kMarkRefFirst | kMarkRefContinued | kMarkRefOccurrenceGiven);
        EXPECT_EQ(gSet.markChar, u'P');
        EXPECT_EQ(gSet.occurrence, 3);
        EXPECT_EQ(WideString(gSet.name, gSet.nameLength), WideString(u"(cont.)"));
    }
    {
        PeekingUser user;
        // Opens on the same gStored as before, not on what the first dialog applied. Choosing
        // "last" takes kMarkRefFirst away, and with no line limit the occurrence is 0.
        user.Dialog(kMakeHeaderDialogID).Set(kHeaderMarkCharWidgetID, "").Click(kHeaderLastWidgetID).Ok();
        Choose(kCorvelUIHeaderDialogActionID);
        EXPECT_FALSE(user.FirstProblem());
        ASSERT_EQ(gSetCount, 2);
        EXPECT_EQ(gSet.markChar, 0);
        EXPECT_EQ(gSet.flags, 0xE0 | kMarkRefOptionS | kMarkRefOnPage) << "continued stays as it was";
        EXPECT_EQ(gSet.occurrence, 0);
    }
    host::UnregisterClasses(kRecordingClasses);
    host::UnregisterImplementations(kRecordingImplementations);
}

// ---- Name story and name sub-story ----

// The remove button is on only for a named story; an empty field, or the remove button, takes
// the name away; a new free name is given.
TEST_F(StoryDialogs, NameStoryGivesAndTakesTheName) {
    const UID story = FramedStory(u"body");
    SelectText(story, 1, 1);
    {
        PeekingUser user;
        user.Dialog(kNameStoryDialogID).Set(kStoryNameWidgetID, "Catalog").Ok();
        Choose(kCorvelUINameStoryActionID);
        EXPECT_FALSE(user.FirstProblem());
        // Read from the opening state: the story had no name then, although it has one by the time
        // this line runs.
        EXPECT_FALSE(user.opened[Id(kRemoveNameWidgetID)].enabled);
        EXPECT_EQ(user.opened[Id(kStoryNameWidgetID)].text, "");
        EXPECT_EQ(StoryName(story), WideString(u"Catalog"));
    }
    {
        PeekingUser user;
        user.Dialog(kNameStoryDialogID).Set(kStoryNameWidgetID, "").Ok();
        Choose(kCorvelUINameStoryActionID);
        EXPECT_FALSE(user.FirstProblem());
        EXPECT_TRUE(user.opened[Id(kRemoveNameWidgetID)].enabled);
        EXPECT_EQ(user.opened[Id(kStoryNameWidgetID)].text, "Catalog");
        EXPECT_EQ(StoryName(story), WideString());
    }
    // The selection still stands in the story, so the suite can give the name back for the next
    // dialog to remove.
    ASSERT_EQ(suite->SetStoryName(WideString(u"Catalog")), kSuccess);
    {
        // The remove button: validated, applied and closed by the observer.
        PeekingUser user;
        // No Ok follows. If the button did not close the dialog by itself, the user would run out
        // of steps and FirstProblem would report it.
        user.Dialog(kNameStoryDialogID).Click(kRemoveNameWidgetID);
        Choose(kCorvelUINameStoryActionID);
        EXPECT_FALSE(user.FirstProblem());
        EXPECT_EQ(StoryName(story), WideString());
    }
}

// An unchanged name is accepted without looking through the document's stories; a changed one
// is looked up.
TEST_F(StoryDialogs, NameStoryAcceptsAnUnchangedNameWithoutASearch) {
    // A hundred further stories make the cost of a search stand out in the count of
    // instantiations.
    for (int i = 0; i < 100; ++i)
        FramedStory(u"other");
    const UID story = NamedStory(u"body", u"Catalog");
    SelectText(story, 0, 0);
    const auto queriesFor = [&](const char* name) {
        PeekingUser user;
        user.Dialog(kNameStoryDialogID).Set(kStoryNameWidgetID, name).Ok();
        // Taken after the user is scripted, so the difference covers only the dialog's run.
        const int64 before = host::testing::InstantiationCount();
        Choose(kCorvelUINameStoryActionID);
        EXPECT_FALSE(user.FirstProblem());
        return host::testing::InstantiationCount() - before;
    };
    // Must run before the changed name: "Catalogue" renames the story, and "Catalog" would then be
    // a changed name too.
    const int64 unchanged = queriesFor("Catalog");
    const int64 changed = queriesFor("Catalogue");
    EXPECT_EQ(StoryName(story), WideString(u"Catalogue"));
    // Opening and closing the dialog costs about the same in both runs and drops out of the
    // difference. What is left must exceed the 100 other stories.
    EXPECT_GT(changed - unchanged, 100) << "the search asks each story for its name";
}

// A name another story or sub-story has is refused with the field focused, also when the remove
// button was pressed.
TEST_F(StoryDialogs, NamesInUseAreRefused) {
    const UID index = NamedStory(u"index text", u"Index");
    const UID story = NamedStory(u"price list here", u"Catalog");
    NameRange(story, 0, 5, u"Head");
    NameRange(story, 6, 10, u"Body");
    struct Case {
        const char* label;
        ActionID action;
        int16 dialog;
        WidgetID field;
        bool remove;
    };
    const Case cases[] = {
        {"story, OK", kCorvelUINameStoryActionID, kNameStoryDialogID, kStoryNameWidgetID, false},
        {"story, remove", kCorvelUINameStoryActionID, kNameStoryDialogID, kStoryNameWidgetID, true},
        {"sub-story, OK", kCorvelUINameSubStoryActionID, kNameSubStoryDialogID, kSubStoryNameWidgetID, false},
        {"sub-story, remove", kCorvelUINameSubStoryActionID, kNameSubStoryDialogID, kSubStoryNameWidgetID,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host::testing::ClearRecordedAlerts();
        // Position 1 lies in "Head", 0 to 5, so the sub-story dialog opens on that range and
        // "Body" is the name of another one.
        SelectText(story, 1, 1);
        PeekingUser user;
        // The typed name belongs to something else in both cases: "Index" to the other story,
        // "Body" to the other range of this story.
        auto steps = user.Dialog(c.dialog).Set(c.field, c.field == kStoryNameWidgetID ? "Index" : "Body");
        if (c.remove)
            steps.Click(kRemoveNameWidgetID);
        else
            steps.Ok();
        Choose(c.action);
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_EQ(user.FirstProblem()->kind, host::RuleUser::Problem::kNoAnswer);
        EXPECT_EQ(user.focus, Id(c.field));
        EXPECT_EQ(LastAlertKey(), "1579M33");
    }
    // Nothing may have changed after the four refusals, also not through the two presses of the
    // remove button: both stories and the range "Head" keep their names.
    EXPECT_EQ(StoryName(story), WideString(u"Catalog"));
    EXPECT_EQ(StoryName(index), WideString(u"Index"));
    SelectText(story, 1, 1);
    WideString name;
    ASSERT_TRUE(suite->GetSubStoryName(&name, nullptr));
    EXPECT_EQ(name, WideString(u"Head"));
}

// The sub-story dialog widens the selection over the named range it opens on; the remove button
// takes that name away, an empty field too, and a new name names the selection.
TEST_F(StoryDialogs, NameSubStoryWorksOnTheNamedRange) {
    const UID story = FramedStory(u"price list here");
    NameRange(story, 6, 10, u"Body");
    // An insertion point within "Body", 6 to 10, and not the range itself, so that the selection
    // log can show the widening.
    SelectText(story, 7, 7);
    {
        PeekingUser user;
        user.Dialog(kNameSubStoryDialogID).Click(kRemoveNameWidgetID);
        Choose(kCorvelUINameSubStoryActionID);
        EXPECT_FALSE(user.FirstProblem());
        EXPECT_EQ(user.opened[Id(kSubStoryNameWidgetID)].text, "Body");
        EXPECT_TRUE(user.opened[Id(kRemoveNameWidgetID)].enabled);
        const std::vector<std::string>& log = host::testing::SelectionLog();
        EXPECT_NE(std::find(log.begin(), log.end(), Selected(story, 6, 10)), log.end());
        // The null range asks only whether the name is still there.
        EXPECT_FALSE(suite->FindSubStory(WideString(u"Body"), nullptr));
    }
    // This range has no name, so the dialog opens with the remove button off, and the new name has
    // to land on exactly 0 to 5.
    SelectText(story, 0, 5);
    {
        PeekingUser user;
        user.Dialog(kNameSubStoryDialogID).Set(kSubStoryNameWidgetID, "Head").Ok();
        Choose(kCorvelUINameSubStoryActionID);
        EXPECT_FALSE(user.FirstProblem());
        EXPECT_FALSE(user.opened[Id(kRemoveNameWidgetID)].enabled);
        ModelRange found;
        ASSERT_TRUE(suite->FindSubStory(WideString(u"Head"), &found));
        EXPECT_EQ(found.start, 0);
        EXPECT_EQ(found.end, 5);
    }
    // Back to an insertion point inside the range just named; the empty field must take the name
    // from the whole range found there.
    SelectText(story, 2, 2);
    {
        PeekingUser user;
        user.Dialog(kNameSubStoryDialogID).Set(kSubStoryNameWidgetID, "").Ok();
        Choose(kCorvelUINameSubStoryActionID);
        EXPECT_FALSE(user.FirstProblem());
        EXPECT_FALSE(suite->FindSubStory(WideString(u"Head"), nullptr));
    }
}

}  // namespace
