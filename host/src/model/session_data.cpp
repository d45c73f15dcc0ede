/*
 * Saves the application defaults as one file in the user's preferences folder and loads them back.
 * Writing stores the session workspace's whole database; reading opens the file as a temporary
 * database and copies its root's data into the live workspace. After either succeeds the workspace
 * counts as unmodified.
 */
#include "host/session_data.h"

#include <filesystem>
#include <string>
#include <vector>

#include "host/alerts.h"
#include "host/document_file.h"
#include "host/file_manager.h"
#include "host/folders.h"
#include "host/session.h"
#include "host/whole_file.h"
#include "persistent_data.h"

namespace host {

namespace {

Boss* SessionWorkspaceBoss() {
    const UIDRef workspace = GetExecutionContextSession()->GetWorkspace();
    return workspace.GetDataBase()->FindBoss(workspace.GetUID());
}

}  // namespace

// Empty when there is no preferences folder: reading then does nothing, and writing returns
// fnfErr.
std::string SessionDataPath() {
    const std::string folder = GetFolder(kUserDomain, kPreferencesFolderType);
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / kSessionDataFileName).string();
}

void ReadSessionData() {
    const std::string path = SessionDataPath();
    std::string bytes;
    const OSErr readError = path.empty() ? fnfErr : ReadWholeFile(path, bytes);
    // No saved file is the normal state before the first save, so it passes without a warning.
    if (readError == fnfErr)
        return;
    if (readError != noErr) {
        CAlert::WarningAlert(PMString("The saved application defaults could not be read and were not used."));
        return;
    }
    ErrorCode error = kSuccess;
    std::unique_ptr<IDataBase> saved =
        ReadDocumentBytes(reinterpret_cast<const uint8*>(bytes.data()), bytes.size(), &error);
    Boss* savedRoot = saved ? saved->FindBoss(saved->GetRootUID()) : nullptr;
    Boss* workspace = SessionWorkspaceBoss();
    // Data is copied implementation by implementation, which makes sense only between objects of
    // the same class.
    if (!savedRoot || savedRoot->GetClass() != workspace->GetClass()) {
        CAlert::WarningAlert(PMString("The saved application defaults are damaged and were not read."));
        return;
    }
    // Each implementation is written to bytes and read into the existing object, so the workspace
    // boss stays the same and pointers to it remain good.
    for (const auto& [info, iid] : PersistentImplementations(workspace->GetClass())) {
        const std::vector<uint8> data = WritePersistentData(savedRoot, *info);
        ReadPersistentData(workspace, *info, data.data(), data.size());
    }
    workspace->SetOpaque(savedRoot->KeptOpaque());
    workspace->GetDataBase()->SetModified(kFalse);
}

ErrorCode WriteSessionData() {
    const std::string path = SessionDataPath();
    if (path.empty())
        return fnfErr;
    std::error_code ignored;
    // The error is ignored because a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    Boss* workspace = SessionWorkspaceBoss();
    const std::vector<uint8> bytes = WriteDocumentBytes(workspace->GetDataBase());
    // Replaced whole, so that a failed write, or another program's run ending at the same time,
    // never leaves a damaged file behind.
    if (WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) !=
        noErr)
        return ioErr;
    // Reached only after a successful write, so a failed save leaves the modified mark as it was.
    workspace->GetDataBase()->SetModified(kFalse);
    return kSuccess;
}

}  // namespace host
