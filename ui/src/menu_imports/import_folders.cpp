// The folders the import dialogs start in, remembered per document for the process's life.

#include "menu_imports/import_folders.h"

#include <string_view>
#include <utility>
#include <vector>

#include "host/database.h"
#include "host/document.h"
#include "host/document_file_record.h"

namespace {

// Pairs of a document's file and the folder last chosen for it, at most one pair for each file.
// The list is created on first use and searched from the front.
std::vector<std::pair<IDFile, IDFile>>& RememberedFolders() {
    static std::vector<std::pair<IDFile, IDFile>> folders;
    return folders;
}

bool IsExistingFile(const IDFile& file) {
    bool folder = false;
    // A path whose attribute cannot be read counts as neither a file nor a folder.
    return file.IsSet() && file.GetAttribute(adobe::afl::kAFileIsFolder, folder) && !folder;
}
bool IsExistingFolder(const IDFile& file) {
    bool folder = false;
    return file.IsSet() && file.GetAttribute(adobe::afl::kAFileIsFolder, folder) && folder;
}

std::optional<IDFile> ParentFolder(const IDFile& file) {
    const std::u16string_view path = file.GetPath().GetText().View();
    const std::size_t slash = path.rfind(u'/');
    if (!file.IsSet() || slash == std::u16string_view::npos)
        return std::nullopt;
    // The root keeps its slash: "/a/b.csv" gives "/a" and "/b.csv" gives "/". A path without a
    // slash has no parent here.
    const std::u16string_view parent = slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
    return IDFile(adobe::afl::APath(adobe::afl::AString(parent)));
}

}  // namespace

std::optional<IDFile> GetDocumentFile(const IDocument* document) {
    if (!document)
        return std::nullopt;
    InterfacePtr<IDocumentFileRecord> record(document, UseDefaultIID());
    if (record && IsExistingFile(record->GetFile()))
        return record->GetFile();
    const IDataBase* db = document->GetDocDataBase();
    if (db && db->GetSysFile() && IsExistingFile(*db->GetSysFile()))
        return *db->GetSysFile();
    return std::nullopt;
}

std::optional<IDFile> GetImportStartFolder(const IDocument* document, bool forget) {
    const std::optional<IDFile> documentFile = GetDocumentFile(document);
    if (!documentFile)
        return std::nullopt;
    auto& folders = RememberedFolders();
    for (auto pair = folders.begin(); pair != folders.end(); ++pair) {
        if (!(pair->first == *documentFile))
            continue;
        if (forget) {
            // Erasing invalidates the iterator, so the loop must end here; the document's own
            // folder is then the answer.
            folders.erase(pair);
            break;
        }
        if (IsExistingFolder(pair->second))
            return pair->second;
        // The remembered folder is gone. Its pair stays in the list, so the folder is used again
        // if it comes back.
        break;
    }
    return ParentFolder(*documentFile);
}

void RememberImportFolder(const IDocument* document, const IDFile& chosen) {
    const std::optional<IDFile> documentFile = GetDocumentFile(document);
    const std::optional<IDFile> folder = ParentFolder(chosen);
    if (!documentFile || !folder)
        return;
    for (auto& pair : RememberedFolders()) {
        if (pair.first == *documentFile) {
            // Replaced in place even when the new folder is the document's own, because the old
            // pair would otherwise still win in GetImportStartFolder.
            pair.second = *folder;
            return;
        }
    }
    const std::optional<IDFile> own = ParentFolder(*documentFile);
    // The document's own folder needs no pair, as GetImportStartFolder falls back to it anyway.
    if (!own || !(*own == *folder))
        RememberedFolders().emplace_back(*documentFile, *folder);
}
