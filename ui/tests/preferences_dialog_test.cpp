// The preferences dialog over the real core: its four panels show and set the data-import
// preferences of the front document (else the session's), each OK one set-preferences command
// that changes its own fields only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/data_import_preferences.h"
#include "host/actions.h"
#include "host/document.h"
#include "host/preferences.h"
#include "host/session.h"
#include "host/testing/alerts.h"
#include "host/testing/command_journal.h"
#include "host/testing/dialogs.h"
#include "host/testing/document_builder.h"
#include "loaded_plug_ins.h"
#include "preferences/preferences_dialog.h"
#include "ui/corvel_ui_ids.h"
#include "ui/dialog_kit.h"
#include "ui/ui_preferences.h"

namespace {

using host::testing::ScriptedUser;

std::string TextOf(const host::DialogModel& dialog, WidgetID widget) {
    InterfacePtr<IPanelControlData> panel(dialog.Dialog()->QueryPanel());
    InterfacePtr<ITextControlData> text(panel->FindWidget(widget, 9999), UseDefaultIID());
    return text ? text->GetString().GetUTF8String() : "(no text)";
}
int32 ChosenOf(const host::DialogModel& dialog, WidgetID widget) {
    InterfacePtr<IPanelControlData> panel(dialog.Dialog()->QueryPanel());
    InterfacePtr<IDropDownListController> list(panel->FindWidget(widget, 9999), UseDefaultIID());
    return list ? list->GetSelected() : -2;
}
int32 StateOf(const host::DialogModel& dialog, WidgetID widget) {
    InterfacePtr<IPanelControlData> panel(dialog.Dialog()->QueryPanel());
    InterfacePtr<ITriStateControlData> box(panel->FindWidget(widget, 9999), UseDefaultIID());
    return box ? box->GetState() : -1;
}
// The radio button of the View panel's cluster that is on, as a mode (0 to 2); -1 for none.
int32 ViewModeOf(const host::DialogModel& dialog) {
    InterfacePtr<IPanelControlData> panel(dialog.Dialog()->QueryPanel());
    InterfacePtr<IClusterPanelData> cluster(panel->FindWidget(kViewModeClusterWidgetID, 9999),
                                            UseDefaultIID());
    const WidgetID chosen = cluster ? cluster->GetSelectedID() : kInvalidWidgetID;
    return chosen == kInvalidWidgetID
               ? -1
               : static_cast<int32>(static_cast<uint32>(chosen) - static_cast<uint32>(kViewNeverWidgetID));
}
bool EnabledOf(const host::DialogModel& dialog, WidgetID widget) {
    InterfacePtr<IPanelControlData> panel(dialog.Dialog()->QueryPanel());
    InterfacePtr<IControlView> view(panel->FindWidget(widget, 9999), UseDefaultIID());
    return view && view->IsEnabled();
}
std::vector<std::string> AlertKeys() {
    std::vector<std::string> keys;
    for (const auto& alert : host::testing::RecordedAlerts())
        keys.push_back(alert.key);
    return keys;
}
int32 SetPrefsCommands() { return host::testing::CommandJournal().Count(kCorvelSetPrefsCmdBoss); }

// The front document's preferences, the dialog opened over them, and the user at its widgets.
class PreferencesDialog : public ::testing::Test {
protected:
    PreferencesDialog() {
        ImportOptions options = Stored();
        options.delimited.crReplacement = ' ';
        options.delimited.characterSet = 1;
        options.delimited.flags = 1 << 16;
        preferences->SetOptions(&options);
        // Shown once, the record is stored as a saved document's is.
        OpenAt(kRangePrefsPanelID).Cancel();
        host::testing::CommandJournal().Clear();
        host::testing::ClearRecordedAlerts();
    }

    ImportOptions Stored() const {
        ImportOptions options;
        preferences->GetOptions(&options);
        return options;
    }
    // Opens the dialog at the panel, as the menu does but without waiting for the user.
    host::DialogModel OpenAt(WidgetID panel) {
        dialog = std::make_unique<K2SelectableDialog>(kCorvelUIPrefsDialogBoss, kCorvelUIPrefsPanelService);
        EXPECT_TRUE(dialog->OpenAtPanel(panel));
        return host::DialogModel(dialog->GetDialog());
    }
    // What OK changed in the stored record besides `expected`'s changes: `expected` is the record
    // before with the changes the panel should make.
    void ExpectStored(const ImportOptions& expected) const {
        const ImportOptions stored = Stored();
        EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0)
            << "fields other than the panel's changed";
    }

    LoadedPlugIns plugIns;
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<IDocument> document{db, db->GetRootUID(), UseDefaultIID()};
    InterfacePtr<IDataImportPreferences> preferences{document->GetDocWorkSpace(), IID_IDATAIMPORTPREFERENCES};
    std::unique_ptr<K2SelectableDialog> dialog;
};

// Each of the four actions opens the dialog at its panel: a step on a widget of another panel
// would be refused. Over another kit dialog it opens on top, and leaves that one on top after.
TEST_F(PreferencesDialog, EachActionOpensTheDialogAtItsPanel) {
    const struct {
        ActionID action;
        WidgetID field;
    } rows[] = {
        {kCorvelUIDataPrefsActionID, kSubfieldSeparatorWidgetID},
        {kCorvelUIViewPrefsActionID, kViewFrequencyWidgetID},
        {kCorvelUIRangePrefsActionID, kLastRecordPrefsWidgetID},
        {kCorvelUIGeneralPrefsActionID, kExtension1WidgetID},
    };
    for (const auto& row : rows) {
        ScriptedUser user;
        user.Dialog(kPrefsDialogResourceID).Set(row.field, "").Cancel();
        ASSERT_TRUE(host::HostMenu::Invoke(row.action));
        EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
    }
    K2Dialog outer(15140, kCorvelUIPluginID, 1, 0);
    ASSERT_TRUE(outer.Open());
    ScriptedUser user;
    user.Dialog(kPrefsDialogResourceID).Set(kFirstRecordPrefsWidgetID, "2").Ok();
    ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIRangePrefsActionID));
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
    EXPECT_EQ(K2Dialog::Top(), &outer);
    EXPECT_EQ(Stored().firstRecord, 2);
    EXPECT_EQ(SetPrefsCommands(), 1);
}

// A new document's preferences, never stored, are stored once by a set-preferences command in an
// auto-undo sequence before the panel shows; OK is then one more command, in no sequence.
TEST(PreferencesDialogOnANewDocument, StoresNeverStoredPreferencesFirst) {
    LoadedPlugIns plugIns;
    host::testing::DocumentBuilder builder;
    host::testing::CommandJournal().Clear();
    ScriptedUser user;
    user.Dialog(kPrefsDialogResourceID).Set(kLastRecordPrefsWidgetID, "7").Ok();
    ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIRangePrefsActionID));
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
    std::vector<std::string> steps;
    for (const host::testing::JournalEntry& entry : host::testing::CommandJournal().Entries()) {
        if (entry.kind == host::testing::JournalEntry::kCommand && entry.cls == kCorvelSetPrefsCmdBoss)
            steps.push_back("set-prefs at depth " + std::to_string(entry.depth));
        else if (entry.kind == host::testing::JournalEntry::kSequenceBegin)
            steps.push_back(entry.autoUndo ? "auto-undo begin" : "begin");
        else if (entry.kind == host::testing::JournalEntry::kSequenceEnd)
            steps.push_back(entry.autoUndo ? "auto-undo end" : "end");
    }
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 3),
              (std::vector<std::string>{"auto-undo begin", "set-prefs at depth 1", "auto-undo end"}));
    EXPECT_EQ(steps.back(), "set-prefs at depth 0");
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<IDocument> document{db, db->GetRootUID(), UseDefaultIID()};
    InterfacePtr<IDataImportPreferences> stored{document->GetDocWorkSpace(), IID_IDATAIMPORTPREFERENCES};
    EXPECT_EQ(stored->GetLastRecord(), 7);
}

// Without a document the panels work on the session's preferences.
TEST(PreferencesDialogWithoutADocument, SetsTheSessionsPreferences) {
    LoadedPlugIns plugIns;
    ScriptedUser user;
    user.Dialog(kPrefsDialogResourceID).Set(kFirstRecordPrefsWidgetID, "3").Ok();
    ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIRangePrefsActionID));
    EXPECT_FALSE(user.FirstProblem()) << user.FirstProblem()->message;
    InterfacePtr<IDataImportPreferences> session(
        static_cast<IDataImportPreferences*>(QuerySessionPreferences(IID_IDATAIMPORTPREFERENCES)));
    EXPECT_EQ(session->GetFirstRecord(), 3);
}

// The Data panel shows the stored format, the separators as the list names them; a preset
// chosen fills the characters and the header flag, and OK stores them with the sub-field typed
// in. The replacements, the character set and the doubled-quote box stay as they were.
TEST_F(PreferencesDialog, DataPanelPresetAndTypedCharacters) {
    host::DialogModel user = OpenAt(kDataPrefsPanelID);
    EXPECT_EQ(ChosenOf(user, kFormatPresetWidgetID), 1);
    EXPECT_EQ(TextOf(user, kFieldSeparatorWidgetID), ", comma");
    EXPECT_EQ(TextOf(user, kSubfieldSeparatorWidgetID), "29 Group separator");
    EXPECT_EQ(TextOf(user, kRecordSeparatorWidgetID), "13 Return");
    EXPECT_EQ(TextOf(user, kQuoteWidgetID), "\" quotation mark");
    EXPECT_EQ(ChosenOf(user, kCRReplacementWidgetID), 2);
    EXPECT_EQ(ChosenOf(user, kVTReplacementWidgetID), 1);
    EXPECT_EQ(ChosenOf(user, kCharacterSetWidgetID), 1);
    EXPECT_EQ(StateOf(user, kNoDoubledQuoteWidgetID), ITriStateControlData::kSelected);

    EXPECT_EQ(user.Select(kFormatPresetWidgetID, 4), "item 4 of widget 0x15790B is off");
    EXPECT_EQ(user.Select(kFormatPresetWidgetID, 0), "");
    EXPECT_EQ(TextOf(user, kFieldSeparatorWidgetID), "09 Tab");
    EXPECT_EQ(user.Select(kFormatPresetWidgetID, 2), "");
    EXPECT_EQ(TextOf(user, kFieldSeparatorWidgetID), ", comma");
    EXPECT_EQ(StateOf(user, kFormatFlagWidgetID), ITriStateControlData::kSelected);
    EXPECT_EQ(user.SetText(kSubfieldSeparatorWidgetID, PMString("|")), "");
    EXPECT_EQ(ChosenOf(user, kFormatPresetWidgetID), 2) << "the sub-field is no part of a preset";
    const int32 commandsBefore = SetPrefsCommands();

    ImportOptions expected = Stored();
    EXPECT_EQ(user.Ok(), "");
    EXPECT_FALSE(user.IsOpen());
    EXPECT_EQ(SetPrefsCommands(), commandsBefore + 1);
    expected.delimited.fieldSeparator = ',';
    expected.delimited.subfieldSeparator = '|';
    expected.delimited.flags = 1 | 1 << 16;
    ExpectStored(expected);
}

// Editing a character or the header flag shows the preset they make, without a notice that would
// set the characters again.
TEST_F(PreferencesDialog, DataPanelFieldsChooseTheirPreset) {
    host::DialogModel user = OpenAt(kDataPrefsPanelID);
    const struct {
        WidgetID widget;
        const char* text;  // null: the header box is turned on
        int32 preset;
    } edits[] = {
        {kFieldSeparatorWidgetID, "09", 0},  {kFieldSeparatorWidgetID, ";", 4},
        {kFieldSeparatorWidgetID, "0x9", 0}, {kFormatFlagWidgetID, nullptr, 3},
        {kQuoteWidgetID, " none", 4},        {kQuoteWidgetID, "34", 3},
        {kRecordSeparatorWidgetID, "10", 4},
    };
    for (const auto& edit : edits) {
        if (edit.text)
            EXPECT_EQ(user.SetText(edit.widget, PMString(edit.text)), "");
        else
            EXPECT_EQ(user.Check(edit.widget, ITriStateControlData::kSelected), "");
        EXPECT_EQ(ChosenOf(user, kFormatPresetWidgetID), edit.preset) << (edit.text ? edit.text : "flag");
    }
    EXPECT_EQ(TextOf(user, kFieldSeparatorWidgetID), "0x9") << "what the user typed stays";
}

// OK refuses a field that does not read, naming the one with the lowest widget ID; each message
// tells what the field takes. Nothing is stored while a field is refused.
TEST_F(PreferencesDialog, DataPanelRefusesTheLowestFieldInError) {
    const struct {
        const char* field;
        const char* subfield;
        const char* quote;
        const char* key;
        WidgetID focused;
    } rows[] = {
        {"0x110000", ",", "\"", "1579M56", kFieldSeparatorWidgetID},
        {",", "300", "\"", "1579M10", kSubfieldSeparatorWidgetID},
        {",", "0X41", "abc", "1579M9", kSubfieldSeparatorWidgetID},
        {",", ",", "0xD800", "1579M56", kQuoteWidgetID},
    };
    for (const auto& row : rows) {
        host::DialogModel user = OpenAt(kDataPrefsPanelID);
        host::testing::ClearRecordedAlerts();
        const ImportOptions before = Stored();
        EXPECT_EQ(user.SetText(kFieldSeparatorWidgetID, PMString(row.field)), "");
        EXPECT_EQ(user.SetText(kSubfieldSeparatorWidgetID, PMString(row.subfield)), "");
        EXPECT_EQ(user.SetText(kQuoteWidgetID, PMString(row.quote)), "");
        EXPECT_EQ(user.Ok(), "");
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(user.FocusedWidget(), row.focused) << row.key;
        EXPECT_EQ(AlertKeys(), (std::vector<std::string>{row.key}));
        ExpectStored(before);
        EXPECT_EQ(user.Cancel(), "");
    }
}

// An empty field is no character (stored as -1); a character beyond U+FFFF is stored as itself.
TEST_F(PreferencesDialog, DataPanelStoresEmptyAsNoneAndAnyCodePoint) {
    host::DialogModel user = OpenAt(kDataPrefsPanelID);
    EXPECT_EQ(user.SetText(kQuoteWidgetID, PMString("")), "");
    EXPECT_EQ(user.SetText(kRecordSeparatorWidgetID, PMString("0x0001F600")), "");
    EXPECT_EQ(user.Ok(), "");
    EXPECT_EQ(Stored().delimited.quote, -1);
    EXPECT_EQ(Stored().delimited.recordSeparator, 0x1F600);
    host::DialogModel again = OpenAt(kDataPrefsPanelID);
    EXPECT_EQ(TextOf(again, kQuoteWidgetID), " none");
    EXPECT_EQ(TextOf(again, kRecordSeparatorWidgetID), "0x0001F600");
    EXPECT_EQ(again.Cancel(), "");
}

// A character field's list holds the punctuation and the codes by name; choosing an entry puts
// it in the field as if typed, and the format follows.
TEST_F(PreferencesDialog, DataPanelListEntriesFillTheFields) {
    host::DialogModel user = OpenAt(kDataPrefsPanelID);
    InterfacePtr<IPanelControlData> panel(user.Dialog()->QueryPanel());
    InterfacePtr<IStringListControlData> list(panel->FindWidget(kFieldSeparatorWidgetID, 9999),
                                              UseDefaultIID());
    ASSERT_TRUE(list);
    std::vector<std::string> entries;
    for (int32 n = 0; n < list->Length(); ++n)
        entries.push_back(list->GetString(n).GetUTF8String());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), " none");
    const auto tab = std::find(entries.begin(), entries.end(), "09 Tab");
    ASSERT_NE(tab, entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "32 Space"), entries.end());
    EXPECT_EQ(user.Select(kFieldSeparatorWidgetID, static_cast<int32>(tab - entries.begin())), "");
    EXPECT_EQ(TextOf(user, kFieldSeparatorWidgetID), "09 Tab");
    EXPECT_EQ(ChosenOf(user, kFormatPresetWidgetID), 0);
    const auto space = std::find(entries.begin(), entries.end(), "32 Space");
    EXPECT_EQ(user.Select(kQuoteWidgetID, static_cast<int32>(space - entries.begin())), "");
    EXPECT_EQ(user.Ok(), "");
    EXPECT_EQ(Stored().delimited.fieldSeparator, 9);
    EXPECT_EQ(Stored().delimited.quote, ' ');
}

// The Range panel: each refusal with its message and field; an end word is stored as 0.
TEST_F(PreferencesDialog, RangePanelValidatesAndStores) {
    const struct {
        const char* first;
        const char* last;
        const char* key;  // null: valid
        WidgetID focused;
        int32 storedLast;
    } rows[] = {
        {"0", "5", "1579M11", kFirstRecordPrefsWidgetID, 0},
        {"x", "5", "1579M11", kFirstRecordPrefsWidgetID, 0},
        {"1", "0", "1579M12", kLastRecordPrefsWidgetID, 0},
        {"1", "abc", "1579M12", kLastRecordPrefsWidgetID, 0},
        {"10", "5", "1579M13", kFirstRecordPrefsWidgetID, 0},
        {"3", "last", nullptr, kInvalidWidgetID, 0},
        {"3", "12", nullptr, kInvalidWidgetID, 12},
    };
    for (const auto& row : rows) {
        host::DialogModel user = OpenAt(kRangePrefsPanelID);
        host::testing::ClearRecordedAlerts();
        ImportOptions expected = Stored();
        EXPECT_EQ(user.SetText(kFirstRecordPrefsWidgetID, PMString(row.first)), "");
        EXPECT_EQ(user.SetText(kLastRecordPrefsWidgetID, PMString(row.last)), "");
        EXPECT_EQ(user.Ok(), "");
        if (row.key) {
            EXPECT_TRUE(user.IsOpen());
            EXPECT_EQ(user.FocusedWidget(), row.focused) << row.first << " " << row.last;
            EXPECT_EQ(AlertKeys(), (std::vector<std::string>{row.key}));
            EXPECT_EQ(user.Cancel(), "");
        } else {
            EXPECT_FALSE(user.IsOpen());
            expected.firstRecord = 3;
            expected.lastRecord = row.storedLast;
        }
        ExpectStored(expected);
    }
    host::DialogModel user = OpenAt(kRangePrefsPanelID);
    EXPECT_EQ(TextOf(user, kLastRecordPrefsWidgetID), "12");
    EXPECT_EQ(user.Cancel(), "");
}

// The View panel chooses a button only for the modes 0 to 2; any other stored mode chooses none
// and is kept when OK applies the frequency.
TEST_F(PreferencesDialog, ViewPanelModes) {
    const struct {
        int32 mode;
        int32 chosen;
    } rows[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 2}, {3, -1}};
    for (const auto& row : rows) {
        preferences->SetViewMode(row.mode);
        host::DialogModel user = OpenAt(kViewPrefsPanelID);
        EXPECT_EQ(ViewModeOf(user), row.chosen) << row.mode;
        EXPECT_EQ(TextOf(user, kViewFrequencyWidgetID), "10");
        ImportOptions expected = Stored();
        EXPECT_EQ(user.Ok(), "");
        ExpectStored(expected);
    }
}

// Typing a frequency chooses "every n records"; a frequency that is no number is refused.
TEST_F(PreferencesDialog, ViewPanelFrequency) {
    host::DialogModel user = OpenAt(kViewPrefsPanelID);
    EXPECT_EQ(user.SetText(kViewFrequencyWidgetID, PMString("abc")), "");
    EXPECT_EQ(user.Ok(), "");
    EXPECT_EQ(user.FocusedWidget(), kViewFrequencyWidgetID);
    EXPECT_EQ(AlertKeys(), (std::vector<std::string>{"1579M17"}));
    EXPECT_EQ(user.SetText(kViewFrequencyWidgetID, PMString("25")), "");
    EXPECT_EQ(ViewModeOf(user), 2);
    ImportOptions expected = Stored();
    EXPECT_EQ(user.Ok(), "");
    expected.viewMode = 2;
    expected.viewFrequency = 25;
    ExpectStored(expected);
}

// The General panel shows each row from the stored record, the two inverted boxes inverted, and
// sets each as the user leaves it. A downloads limit other than 0 shows as on and is stored as
// 32,767 even when nothing changed.
TEST_F(PreferencesDialog, GeneralPanelShowsAndSetsEachRow) {
    ImportOptions options = Stored();
    options.picturePosition = 3;
    options.ignoreMissingPictures = 1;
    options.skipHeaderUpdate = 1;
    options.skipOversetReport = 0;
    options.skipImportSummary = 0;
    options.defaultIsXPressTagged = 1;
    options.linkDownloads = 1;
    options.downloadsLimit = 5;
    options.keepCellFormatting = 0;
    preferences->SetOptions(&options);

    enum Kind { kBox, kPopUp };
    const struct {
        WidgetID widget;
        Kind kind;
        int32 shown;  // a box's state, a pop-up's choice
        int32 set;
    } rows[] = {
        {kPicturePositionWidgetID, kPopUp, 3, 6},  {kIgnoreMissingPicturesWidgetID, kBox, 2, 0},
        {kNoHeaderUpdateWidgetID, kBox, 2, 0},     {kSkipOversetReportWidgetID, kBox, 0, 2},
        {kShowImportSummaryWidgetID, kBox, 2, 0},  {kTaggedTextKindWidgetID, kPopUp, 1, 0},
        {kLinkDownloadsWidgetID, kBox, 2, 2},      {kDownloadsLimitWidgetID, kBox, 2, 0},
        {kKeepCellFormattingWidgetID, kBox, 0, 2},
    };
    host::DialogModel unchanged = OpenAt(kGeneralPrefsPanelID);
    for (const auto& row : rows) {
        EXPECT_EQ(row.kind == kBox ? StateOf(unchanged, row.widget) : ChosenOf(unchanged, row.widget),
                  row.shown)
            << static_cast<uint32>(row.widget);
    }
    EXPECT_TRUE(EnabledOf(unchanged, kDownloadsLimitWidgetID));
    EXPECT_EQ(unchanged.Ok(), "");
    options.downloadsLimit = 0x7FFF;
    ExpectStored(options);

    host::DialogModel user = OpenAt(kGeneralPrefsPanelID);
    for (const auto& row : rows)
        EXPECT_EQ(row.kind == kBox ? user.Check(row.widget, row.set) : user.Select(row.widget, row.set), "");
    EXPECT_EQ(user.Ok(), "");
    options.picturePosition = 6;
    options.ignoreMissingPictures = 0;
    options.skipHeaderUpdate = 0;
    options.skipOversetReport = 1;
    options.skipImportSummary = 1;
    options.defaultIsXPressTagged = 0;
    options.downloadsLimit = 0;
    options.keepCellFormatting = 1;
    ExpectStored(options);
}

// A stored picture position that the pop-up does not list chooses no item, and OK keeps it.
TEST_F(PreferencesDialog, GeneralPanelKeepsAPositionItDoesNotList) {
    preferences->SetPicturePosition(9);
    host::DialogModel user = OpenAt(kGeneralPrefsPanelID);
    EXPECT_EQ(ChosenOf(user, kPicturePositionWidgetID), -1);
    EXPECT_EQ(user.Ok(), "");
    EXPECT_EQ(Stored().picturePosition, 9);
}

// Turning link downloads off greys the downloads-limit box at once; on again, it comes back.
TEST_F(PreferencesDialog, GeneralPanelGreysTheLimitWithoutLinkedDownloads) {
    host::DialogModel user = OpenAt(kGeneralPrefsPanelID);
    EXPECT_TRUE(EnabledOf(user, kDownloadsLimitWidgetID));
    EXPECT_EQ(user.Check(kLinkDownloadsWidgetID, ITriStateControlData::kUnselected), "");
    EXPECT_FALSE(EnabledOf(user, kDownloadsLimitWidgetID));
    EXPECT_EQ(user.Check(kLinkDownloadsWidgetID, ITriStateControlData::kSelected), "");
    EXPECT_TRUE(EnabledOf(user, kDownloadsLimitWidgetID));
    EXPECT_EQ(user.Check(kLinkDownloadsWidgetID, ITriStateControlData::kUnselected), "");
    EXPECT_EQ(user.Ok(), "");
    EXPECT_EQ(Stored().linkDownloads, 0);
    host::DialogModel again = OpenAt(kGeneralPrefsPanelID);
    EXPECT_FALSE(EnabledOf(again, kDownloadsLimitWidgetID));
    EXPECT_EQ(again.Cancel(), "");
}

// The extensions go by a command of the plug-in's own, only when one changed; it sets all three
// and keeps the stored show-Excel-options flag.
TEST_F(PreferencesDialog, GeneralPanelExtensionsOnlyWhenChanged) {
    InterfacePtr<ICorvelUIPreferences> own(
        static_cast<ICorvelUIPreferences*>(QuerySessionPreferences(IID_ICORVELUIPREFERENCES)));
    own->SetExtension1(PMString("dat"));
    own->SetShowExcelOptions(1);
    host::DialogModel unchanged = OpenAt(kGeneralPrefsPanelID);
    EXPECT_EQ(TextOf(unchanged, kExtension1WidgetID), "dat");
    EXPECT_EQ(unchanged.Ok(), "");
    EXPECT_EQ(host::testing::CommandJournal().Count(kCorvelUISetPrefsCmdBoss), 0);
    EXPECT_EQ(SetPrefsCommands(), 1);

    host::DialogModel user = OpenAt(kGeneralPrefsPanelID);
    EXPECT_EQ(user.SetText(kExtension3WidgetID, PMString(".tsv")), "");
    EXPECT_EQ(user.Ok(), "");
    EXPECT_EQ(host::testing::CommandJournal().Count(kCorvelUISetPrefsCmdBoss), 1);
    EXPECT_EQ(own->GetExtension1().GetUTF8String(), "dat");
    EXPECT_EQ(own->GetExtension2().GetUTF8String(), "");
    EXPECT_EQ(own->GetExtension3().GetUTF8String(), ".tsv");
    EXPECT_TRUE(own->GetShowExcelOptions());
}

}  // namespace
