#include "host/session_data.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/alerts.h"
#include "host/document_file.h"
#include "host/file_manager.h"
#include "host/folders.h"
#include "host/session.h"
#include "persistent_data.h"

namespace host {

namespace {

Boss* SessionWorkspaceBoss() {
    const UIDRef workspace = GetExecutionContextSession()->GetWorkspace();
    return workspace.GetDataBase()->FindBoss(workspace.GetUID());
}

}  // namespace

std::string SessionDataPath() {
    const std::string folder = GetFolder(kUserDomain, kPreferencesFolderType);
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / kSessionDataFileName).string();
}

void ReadSessionData() {
    const std::string path = SessionDataPath();
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in)
        return;
    const std::vector<uint8> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ErrorCode error = kSuccess;
    std::unique_ptr<IDataBase> saved = ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    Boss* savedRoot = saved ? saved->FindBoss(saved->GetRootUID()) : nullptr;
    Boss* workspace = SessionWorkspaceBoss();
    if (!savedRoot || savedRoot->GetClass() != workspace->GetClass()) {
        CAlert::WarningAlert(PMString("The saved application defaults are damaged and were not read."));
        return;
    }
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
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    Boss* workspace = SessionWorkspaceBoss();
    const std::vector<uint8> bytes = WriteDocumentBytes(workspace->GetDataBase());
    // Written beside the file and renamed over it once whole, so that a failed write, or another
    // program's run ending at the same time, never leaves a damaged file behind.
    const std::string partial = path + ".partial-" + std::to_string(::getpid());
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::error_code renamed;
    if (out)
        std::filesystem::rename(partial, path, renamed);
    if (!out || renamed) {
        std::filesystem::remove(partial, ignored);
        return ioErr;
    }
    workspace->GetDataBase()->SetModified(kFalse);
    return kSuccess;
}

}  // namespace host
