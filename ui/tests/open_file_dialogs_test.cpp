// The import's open-file dialogs through the agent: what they offer, what their accessory views
// change in the import's options, and the workbook dialog's check box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cmd_utils.h"
#include "host/file_dialogs.h"
#include "host/preferences.h"
#include "host/testing/alerts.h"
#include "host/testing/command_journal.h"
#include "host/testing/dialogs.h"
#include "host/testing/temp_folder.h"
#include "loaded_plug_ins.h"
#include "menu_imports/open_file_dialogs.h"
#include "ui/corvel_ui_ids.h"
#include "ui/ui_preferences.h"

namespace {

using host::testing::ScriptedUser;

constexpr WidgetID kFormat{2};
constexpr WidgetID kEncoding{4};
constexpr WidgetID kFirst{7};
constexpr WidgetID kLast{9};
constexpr WidgetID kShowOptions{1};

class ImportFileDialogs : public ::testing::Test {
protected:
    ImportFileDialogs() {
        SetImportOptionsDefaults(&options);
        data = temp.MakeFile("data.csv", "a,b\n");
    }
    InterfacePtr<ICorvelUIPreferences> Stored() const {
        return InterfacePtr<ICorvelUIPreferences>(
            static_cast<ICorvelUIPreferences*>(QuerySessionPreferences(IID_ICORVELUIPREFERENCES)));
    }
    bool Choose(ClassID dialog) {
        file = IDFile();
        isWorkbook = -1;
        return ChooseImportFile(dialog, &options, &file, &isWorkbook);
    }
    std::string ChosenPath() const {
        const std::u16string_view path = file.GetPath().GetText().View();
        return PMString(path.data(), static_cast<int32>(path.size())).GetUTF8String();
    }
    static host::OpenFileDialogModel LastDialog() { return host::OpenFileDialogs().back().dialog; }

    LoadedPlugIns plugIns;
    host::testing::TempFolder temp;
    ScriptedUser user;
    ImportOptions options{};
    std::string data;
    IDFile file;
    int16 isWorkbook = -1;
};

// The text-file dialog offers the data extensions and the user's own, stripped of leading
// '*', '.' and '?' (one of nothing else is left out), then text files and every file.
TEST_F(ImportFileDialogs, TextDialogOffersTheDataExtensions) {
    Stored()->SetExtension1(PMString("*.prn"));
    Stored()->SetExtension2(PMString(".*?"));
    Stored()->SetExtension3(PMString("?lst"));
    user.OpenFile(data);
    ASSERT_TRUE(Choose(kCorvelUITextFileDialogBoss));
    EXPECT_EQ(ChosenPath(), data);
    EXPECT_EQ(isWorkbook, 0);
    const host::OpenFileDialogModel dialog = LastDialog();
    EXPECT_EQ(dialog.title.GetKey(), "1579dSnap");
    std::vector<std::string> extensions;
    for (const host::FileDialogType& type : dialog.types)
        extensions.push_back(type.extension.GetUTF8String());
    EXPECT_EQ(extensions, (std::vector<std::string>{"csv", "dat", "mer", "tab", "tsv", "txt", "prn", "lst"}));
    ASSERT_EQ(dialog.typeEntries.size(), 2u);
    EXPECT_EQ(dialog.typeEntries[0].type, 0x54455854u);
    EXPECT_EQ(dialog.typeEntries[1].type, host::kAllFilesFileType);
    EXPECT_FALSE(dialog.multipleSelection);
}

// The accessory view starts from the import's options and gives back what the user changed: a
// format and a range here, the encoding alone there (the separators stay), and nothing for
// pop-ups left as they were, so options no entry describes (';') survive.
TEST_F(ImportFileDialogs, AccessoryViewChangesTheImportsOptions) {
    user.OpenFile(data).Select(kFormat, 2).Set(kFirst, "3").Set(kLast, "end").Ok();
    ASSERT_TRUE(Choose(kCorvelUITextFileDialogBoss));
    EXPECT_EQ(options.delimited.fieldSeparator, ',');
    EXPECT_TRUE(options.delimited.SkipsHeader());
    EXPECT_EQ(options.firstRecord, 3);
    EXPECT_EQ(options.lastRecord, 0);

    options.delimited.fieldSeparator = ';';
    options.delimited.characterSet = kZqCharacterSetMacRoman;
    user.OpenFile(data).Select(kEncoding, 2);
    ASSERT_TRUE(Choose(kCorvelUITextFileDialogBoss));
    EXPECT_EQ(options.delimited.fieldSeparator, ';');
    EXPECT_TRUE(options.delimited.SkipsHeader());
    EXPECT_EQ(options.delimited.characterSet, kZqCharacterSetUTF8);

    user.OpenFile(data).Set(kLast, "12");
    ASSERT_TRUE(Choose(kCorvelUITextFileDialogBoss));
    EXPECT_EQ(options.delimited.fieldSeparator, ';');
    EXPECT_EQ(options.lastRecord, 12);
}

// A range that is none is named, its field selected, and the dialog stays: mended, it goes on;
// left so, the user's answer is missing and nothing is chosen.
TEST_F(ImportFileDialogs, RangeErrorsKeepTheDialogOpen) {
    user.OpenFile(data).Set(kFirst, "0").Ok().Set(kFirst, "1").Ok();
    ASSERT_TRUE(Choose(kCorvelUITextFileDialogBoss));
    ASSERT_EQ(host::testing::RecordedAlerts().size(), 1u);
    EXPECT_EQ(host::testing::RecordedAlerts()[0].key, "1579M11");

    user.OpenFile(data).Set(kLast, "abc");
    EXPECT_FALSE(Choose(kCorvelUITextFileDialogBoss));
    ASSERT_TRUE(user.FirstProblem());
    EXPECT_NE(user.FirstProblem()->message.find("focus on 0x9"), std::string::npos)
        << user.FirstProblem()->message;
    EXPECT_EQ(options.lastRecord, 0);
}

TEST_F(ImportFileDialogs, CancelledChoosesNothing) {
    user.CancelOpenFile();
    const ImportOptions before = options;
    EXPECT_FALSE(Choose(kCorvelUITextFileDialogBoss));
    EXPECT_EQ(std::memcmp(&before, &options, sizeof options), 0);
}

// The workbook dialog's check box starts as the preferences say; a change is stored by one set
// command, no change by none.
TEST_F(ImportFileDialogs, WorkbookBoxStoresAChangeOnce) {
    const std::string workbook = temp.MakeFile("data.xlsx", "x");
    user.OpenFile(workbook).Check(kShowOptions, 2);
    ASSERT_TRUE(Choose(kCorvelUIExcelFileDialogBoss));
    EXPECT_EQ(isWorkbook, 1);
    EXPECT_EQ(LastDialog().title.GetKey(), "1579dExcel");
    EXPECT_TRUE(Stored()->GetShowExcelOptions());
    EXPECT_EQ(host::testing::CommandJournal().Count(kCorvelUISetPrefsCmdBoss), 1);

    user.OpenFile(workbook);
    ASSERT_TRUE(Choose(kCorvelUIExcelFileDialogBoss));
    EXPECT_EQ(host::testing::CommandJournal().Count(kCorvelUISetPrefsCmdBoss), 1);
    EXPECT_TRUE(Stored()->GetShowExcelOptions());
}

}  // namespace
