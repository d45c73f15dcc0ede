// Placing the file of a URI into a frame: the host's import and placing, downloads through the
// document's cache with their links, and the caption of a placed download.

#include "docmodel/downloads.h"
#include "docmodel/page_item.h"
#include "download_links.h"
#include "foundation/file_time.h"
#include "foundation/file_uri.h"
#include "host/captions.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/placing.h"
#include "host/services.h"
#include "host/session.h"
#include "host/utils_boss.h"
#include "host_failure.h"

namespace {

constexpr int32 kNoImportUtility = 259;

// The three settings every import is given, from the import manager's service settings.
struct ImportSettingValues {
    int16 optionFlags = 0;
    int16 policy = 0;
    int16 dialogMode = 0;
};

ImportSettingValues ReadImportSettings() {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMUnknown> settings(registry ? registry->QueryServiceSettings(host::kImportManagerService)
                                               : nullptr);
    InterfacePtr<IImportSettings> values(settings.get(), UseDefaultIID());
    if (!values)
        return {};
    return {values->GetOptionFlags(), values->GetPolicy(), values->GetDialogMode()};
}

// What the import of the file (or of the download standing for the URL) leaves for placing.
struct Imported {
    int16 kind = kPlacedNothing;
    int64 downloadTime = kZqNoTime;  // a download's modification time; kZqNoTime for a file
    std::string finalURL;            // a download's URL after its redirects
};

int32 ImportFile(const IImportUtils* importer, IDataBase* db, const URI& uri,
                 const ImportSettingValues& settings, Imported& imported) {
    int16 unused = 0;
    return importer->ImportFile(db, uri, 0, settings.optionFlags, settings.policy, settings.dialogMode,
                                &imported.kind, &unused);
}

// A URL the host cannot read is downloaded and its local file imported; a file URI the host
// cannot read fails with the host's answer.
int32 ImportDownload(const ZqPageItem& item, const IImportUtils* importer, const URI& uri, U16String* message,
                     uint8 linkDownloads, const ZqFile* folder, uint32 flags,
                     const ImportSettingValues& settings, int32 status, Imported& imported) {
    if (IsFileURI(uri))
        return status;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    DownloadEntry* entry = nullptr;
    status = item.GetDocument()->ResolveURI(&entry, uri, message, linkDownloads ? folder : nullptr, flags);
    if (status != kSuccess)
        return status;
    imported.downloadTime = entry->modificationTime;
    imported.finalURL = entry->finalURL;
    const URI local = entry->localURI;
    status = ImportFile(importer, item.GetDataBase(), local, settings, imported);
    if (status == kSuccess && !(linkDownloads == 1 && folder))
        FixUpDownloadLink(item.GetDataBase(), linkDownloads, imported.finalURL);
    return status;
}

// The caption of a placed download: the URL as it reads decoded and its time, on the text frame's
// story, or on the picture when the frame (a cell's content object) holds just that.
void SetDownloadCaption(const ZqPageItem& item, const Imported& imported) {
    URI url;
    url.SetURI(imported.finalURL);
    U16String text;
    GetURIText(url, text);
    char time[40];
    FormatISO8601Time(time, sizeof(time), imported.downloadTime);
    text += u" {";
    U16AppendUTF8(text, time);
    text += u"}";

    IDataBase* db = item.GetDataBase();
    const UID content = item.GetContentUID();
    InterfacePtr<IHierarchy> contentHierarchy(db, content, UseDefaultIID());
    const UID holder = item.IsTableCell()
                           ? (contentHierarchy ? contentHierarchy->GetParentUID() : kInvalidUID)
                           : item.GetUID();
    InterfacePtr<IGraphicFrameData> frame(db, holder, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(db, holder, UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> textFrame(
        frame ? static_cast<IMultiColumnTextFrame*>(frame->QueryTextFrame()) : nullptr);
    InterfacePtr<ICommand> command;
    if (textFrame) {
        command = InterfacePtr<ICommand>(CmdUtils::CreateCommand(host::kSetStoryCaptionCmdBoss));
        if (command) {
            command->SetItemList(UIDList(textFrame->GetTextModelRef()));
            InterfacePtr<IBoolData>(command.get(), UseDefaultIID())->Set(kFalse);
        }
    } else if (hierarchy && hierarchy->GetChildCount() == 1 &&
               (!frame || (frame->IsGraphicFrame() && frame->HasContent()))) {
        command = InterfacePtr<ICommand>(CmdUtils::CreateCommand(host::kSetItemCaptionCmdBoss));
        if (command)
            command->SetItemList(UIDList(db, hierarchy->GetChildUID(0)));
    }
    if (!command)
        return;
    InterfacePtr<IStringData>(command.get(), UseDefaultIID())->Set(MakePMString(text));
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

}  // namespace

int32 ZqPageItem::PlaceFile(const URI& uri, U16String* message, uint8 linkDownloads, const ZqFile* folder,
                            uint32 flags) const {
    IDataBase* db = GetDataBase();
    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    const ImportSettingValues settings = ReadImportSettings();
    InterfacePtr<IImportUtils> importer = UtilsBoss::QueryUtils<IImportUtils>();
    Imported imported;
    int32 status =
        importer && db ? ImportFile(importer.get(), db, uri, settings, imported) : kNoImportUtility;
    if (status == host::kDownloadFirstError || status == host::kSchemeNotPlaceableError)
        status = ImportDownload(*this, importer.get(), uri, message, linkDownloads, folder, flags, settings,
                                status, imported);
    if (status == kSuccess) {
        InterfacePtr<ILastImport> last(db, db->GetRootUID(), UseDefaultIID());
        UIDList placed(db);
        status = last ? importer->PlaceItem(db, GetContentUID(), last->GetItemUID(), imported.kind, &placed)
                      : kNoImportUtility;
    }
    if (status != kSuccess) {
        CmdUtils::AbortCommandSequence(sequence);
        TakeHostFailure(status, message);
        return status;
    }
    if (imported.downloadTime != kZqNoTime)
        SetDownloadCaption(*this, imported);
    CmdUtils::EndCommandSequence(sequence);
    return kSuccess;
}
