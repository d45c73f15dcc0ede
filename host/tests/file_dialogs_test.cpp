/*
 * Runs the save-file dialog with no person at the screen: a ScriptedUser is given its answer
 * first, DocumentDialog builds a dialog, DoDialog takes the answer, and the test reads the chosen
 * file back. The same runs also land in the list that host::SaveFileDialogs returns, which the
 * tests use to check what was asked and answered. Two smaller tests cover what those results lean
 * on, the extensions of the file types and the process's working folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/file_dialogs.h"
#include "host/file_type_registry.h"
#include "host/object_model.h"
#include "host/testing/dialogs.h"
#include "host/testing/temp_folder.h"

namespace {

using host::testing::ScriptedUser;

// Goes through PMString to turn the path's UTF-16 units into UTF-8, so that it can be compared
// with std::string paths. The length is passed along because a view need not end in a zero.
std::string PathOf(const IDFile& file) {
    const std::u16string_view path = file.GetPath().GetText().View();
    return PMString(path.data(), static_cast<int32>(path.size())).GetUTF8String();
}

PMString Text(const char* text) {
    PMString string(text);
    string.SetTranslatable(kFalse);
    return string;
}

// A save-file dialog offering a document and a template.
InterfacePtr<ISaveFileDialog> DocumentDialog() {
    InterfacePtr<ISaveFileDialog> dialog = CreateObject2<ISaveFileDialog>(kSaveFileDialogBoss);
    dialog->SetTitle(Text("Save a copy"));
    dialog->SetDefaultName(Text("catalog.hdoc"));
    // The order of these calls numbers the types from 0: Document is 0 and Template is 1, which
    // the tests use as type indexes.
    dialog->AddFileType(Text("Document"), FileTypeRegistry::GetCurrentFileExtension(kDocumentFileTypeInfoID));
    dialog->AddFileType(Text("Template"), FileTypeRegistry::GetCurrentFileExtension(kTemplateFileTypeInfoID));
    return dialog;
}

// Works in a temporary folder while it lives.
class InFolder {
public:
    // The old folder is saved in the initializer, before the body changes it. The working folder
    // belongs to the whole process, so two of these must end in reverse order.
    explicit InFolder(const std::string& folder) : fBefore(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(fBefore); }

private:
    std::filesystem::path fBefore;
};

TEST(FileTypeRegistry, KnowsTheDocumentAndTemplateFiles) {
    EXPECT_EQ(FileTypeRegistry::GetCurrentFileExtension(kDocumentFileTypeInfoID).GetUTF8String(), "hdoc");
    EXPECT_EQ(FileTypeRegistry::GetCurrentFileExtension(kTemplateFileTypeInfoID).GetUTF8String(), "hdot");
    // The extension is matched without regard to case: HDOC finds the same type as hdoc.
    const IDFile document(adobe::afl::APath(adobe::afl::AString(u"/x/Catalog.HDOC")));
    EXPECT_EQ(FileTypeRegistry::GetFileTypeInfoIDForFile(document), kDocumentFileTypeInfoID);
    // The numbers past the table's positions name nothing else.
    EXPECT_EQ(FileTypeRegistry::GetCurrentFileExtension(17).GetUTF8String(), "");
}

TEST(FileUtils, TheCurrentFolderIsTheWorkingFolder) {
    host::testing::TempFolder temp;
    // Declared after the temporary folder, so it is destroyed first and the process has left the
    // folder by the time that folder's own cleanup runs.
    const InFolder in(temp.Root());
    IDFile folder;
    ASSERT_TRUE(FileUtils::GetCurrentFolder(folder));
    EXPECT_EQ(PathOf(folder), temp.Root());
}

// The user's answer as the dialog's caller reads it, and as the dialog was recorded: a relative
// file is taken from the working folder, and a name without an extension gets its type's.
TEST(SaveFileDialog, GivesTheFileAndTypeTheUserChose) {
    host::testing::TempFolder temp;
    const InFolder in(temp.Root());
    struct Case {
        std::string answer;
        int32 type;
        std::string file;
    };
    // "out/copy" has no extension, so type 1 adds hdot. "/elsewhere/../x/copy.v2.hdoc" is
    // absolute, loses its ".." step and keeps hdoc although type 1 was chosen. "copy." ends in a
    // dot, which is enough for nothing to be added.
    const Case cases[] = {
        {"copy.hdoc", 0, temp.Root() + "/copy.hdoc"},
        {"out/copy", 1, temp.Root() + "/out/copy.hdot"},
        {"/elsewhere/../x/copy.v2.hdoc", 1, "/x/copy.v2.hdoc"},
        {"copy.", 0, temp.Root() + "/copy."},
    };
    for (const Case& c : cases) {
        // A new user for each case, so that FirstProblem speaks of this case alone.
        ScriptedUser user;
        user.SaveFile(c.answer, c.type);
        InterfacePtr<ISaveFileDialog> dialog = DocumentDialog();
        ASSERT_TRUE(dialog->DoDialog()) << c.answer;
        EXPECT_EQ(PathOf(dialog->GetChosenFile()), c.file);
        EXPECT_EQ(dialog->GetChosenFileType(), c.type);
        EXPECT_FALSE(user.FirstProblem()) << c.answer;
    }
    const auto records = host::SaveFileDialogs();
    // One record per DoDialog in the order they ran, so records[1] belongs to "out/copy".
    ASSERT_EQ(records.size(), std::size(cases));
    EXPECT_EQ(records[0].dialog.title.GetUTF8String(), "Save a copy");
    EXPECT_EQ(records[0].dialog.defaultName.GetUTF8String(), "catalog.hdoc");
    ASSERT_EQ(records[0].dialog.types.size(), 2u);
    EXPECT_EQ(records[0].dialog.types[1].extension.GetUTF8String(), "hdot");
    ASSERT_TRUE(records[1].answer);
    EXPECT_EQ(records[1].answer->typeIndex, 1);
}

// Cancelled by the user, by no one being there, and by an answer that does not fit, which the
// user keeps to report.
TEST(SaveFileDialog, CancelledAnswersNoFile) {
    {
        // No ScriptedUser is alive in this block. The dialog returns at once as cancelled, with an
        // unset file and type -1 rather than 0, which would name the first type.
        InterfacePtr<ISaveFileDialog> dialog = DocumentDialog();
        EXPECT_FALSE(dialog->DoDialog());
        EXPECT_FALSE(dialog->GetChosenFile().IsSet());
        EXPECT_EQ(dialog->GetChosenFileType(), -1);
    }
    {
        ScriptedUser user;
        user.SaveFile("");
        EXPECT_FALSE(DocumentDialog()->DoDialog());
        // A cancel that was scripted is a proper answer, so it leaves no problem behind, unlike
        // the two blocks below.
        EXPECT_FALSE(user.FirstProblem());
        ASSERT_FALSE(user.Lines().empty());
        EXPECT_EQ(user.Lines().back(), "save-file dialog \"Save a copy\": cancel");
    }
    {
        ScriptedUser user;
        // The dialog offers types 0 and 1, so index 2 is one past the end.
        user.SaveFile("copy.hdoc", 2);
        EXPECT_FALSE(DocumentDialog()->DoDialog());
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_EQ(user.FirstProblem()->kind, host::RuleUser::Problem::kMisfit);
        EXPECT_NE(user.FirstProblem()->message.find("there is no type 2"), std::string::npos);
    }
    {
        ScriptedUser user;
        // The waiting answer is for an alert. A dialog of another kind does not take it and
        // reports that it has no answer.
        user.Alert("any", 1);
        EXPECT_FALSE(DocumentDialog()->DoDialog());
        ASSERT_TRUE(user.FirstProblem());
        EXPECT_EQ(user.FirstProblem()->kind, host::RuleUser::Problem::kNoAnswer);
        EXPECT_EQ(user.FirstProblem()->message, "no answer for save-file dialog \"Save a copy\"");
    }
    // Four blocks ran one dialog each, so cancelled dialogs are recorded too.
    EXPECT_EQ(host::SaveFileDialogs().size(), 4u);
}

}  // namespace
