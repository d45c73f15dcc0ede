// The folders the import dialogs start in, per document: the document's own, else the one the
// user last chose a file from, for the whole process.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host/document.h"
#include "host/document_file_record.h"
#include "host/testing/document_builder.h"
#include "host/testing/temp_folder.h"
#include "menu_imports/import_folders.h"

namespace {

using host::testing::FileAtPath;

class StartFolders : public ::testing::Test {
protected:
    // A document whose file stands at `path` (made).
    InterfacePtr<IDocument> SavedDocument(host::testing::DocumentBuilder& builder, const std::string& path) {
        temp.MakeFile(std::filesystem::path(path).lexically_relative(temp.Root()).string(), "doc");
        IDataBase* db = builder.GetDataBase();
        InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
        InterfacePtr<IDocumentFileRecord>(document.get(), UseDefaultIID())->SetFile(FileAtPath(path));
        return document;
    }
    std::string Start(const IDocument* document, bool forget = false) const {
        const std::optional<IDFile> folder = GetImportStartFolder(document, forget);
        if (!folder)
            return "none";
        const std::u16string_view path = folder->GetPath().GetText().View();
        return PMString(path.data(), static_cast<int32>(path.size())).GetUTF8String();
    }

    host::testing::TempFolder temp;
};

// An unsaved document starts where the host chooses and remembers nothing.
TEST_F(StartFolders, AnUnsavedDocumentHasNone) {
    host::testing::DocumentBuilder builder;
    InterfacePtr<IDocument> document(builder.GetDataBase(), builder.GetDataBase()->GetRootUID(),
                                     UseDefaultIID());
    EXPECT_EQ(Start(document.get()), "none");
    RememberImportFolder(document.get(), FileAtPath(temp.MakeFile("data/a.csv")));
    EXPECT_EQ(Start(document.get()), "none");
    EXPECT_EQ(Start(nullptr), "none");
}

// A file from another folder is remembered for its document, also after another document's
// import; one from the document's own folder adds nothing.
TEST_F(StartFolders, TheChosenFolderIsRememberedPerDocument) {
    const std::string a = temp.MakeFolder("a");
    const std::string b = temp.MakeFolder("b");
    const std::string c = temp.MakeFolder("c");
    host::testing::DocumentBuilder first;
    host::testing::DocumentBuilder second;
    const InterfacePtr<IDocument> one = SavedDocument(first, a + "/one.hdoc");
    const InterfacePtr<IDocument> two = SavedDocument(second, c + "/two.hdoc");
    EXPECT_EQ(Start(one.get()), a);

    RememberImportFolder(one.get(), FileAtPath(temp.MakeFile("b/data.csv")));
    EXPECT_EQ(Start(one.get()), b);
    RememberImportFolder(two.get(), FileAtPath(temp.MakeFile("c/own.csv")));
    EXPECT_EQ(Start(two.get()), c);
    EXPECT_EQ(Start(one.get()), b);

    // A new choice replaces the remembered folder, even one from the document's own folder.
    RememberImportFolder(one.get(), FileAtPath(temp.MakeFile("a/again.csv")));
    EXPECT_EQ(Start(one.get()), a);
}

// Shift and Option forget the folder; a folder that is gone is passed over but kept.
TEST_F(StartFolders, ForgottenWithShiftAndOptionAndIgnoredWhenGone) {
    const std::string a = temp.MakeFolder("a");
    const std::string b = temp.MakeFolder("b");
    host::testing::DocumentBuilder builder;
    const InterfacePtr<IDocument> document = SavedDocument(builder, a + "/doc.hdoc");
    RememberImportFolder(document.get(), FileAtPath(temp.MakeFile("b/data.csv")));
    EXPECT_EQ(Start(document.get(), true), a);
    EXPECT_EQ(Start(document.get()), a);

    RememberImportFolder(document.get(), FileAtPath(b + "/data.csv"));
    std::filesystem::remove_all(b);
    EXPECT_EQ(Start(document.get()), a);
    temp.MakeFolder("b");
    EXPECT_EQ(Start(document.get()), b);
}

}  // namespace
