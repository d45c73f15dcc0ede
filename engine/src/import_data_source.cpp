#include "import_data_source.h"

#include "docmodel/document.h"
#include "engine/corvel_errors.h"
#include "foundation/alert_handler.h"
#include "foundation/error_codes.h"
#include "foundation/host_strings.h"
#include "foundation/pm_stream_stream_agent.h"
#include "host/error_utils.h"
#include "host/file_manager.h"
#include "host/pm_stream.h"
#include "import_notices.h"
#include "workbook_data_source.h"

namespace {

constexpr int32 kFileErrorPrefix = kCorvelPrefix + 0x01;
constexpr OSErr kFileNotSet = -37;
constexpr OSErr kFileMissing = -43;

// The prototype's open statement's file: the path as it stands, else relative to the
// document's file; aliases are followed.
OSErr ResolveOpenFile(const U16String& path, ZqDocument* document, ZqFile& file) {
    OSErr status = file.SetPath(path.data(), static_cast<int32>(path.size()));
    if (status != noErr) {
        ZqFile base;
        if (!document || !document->GetDocumentFile(base))
            return status;
        status = file.SetRelativePath(path, base);
        if (status != noErr)
            return status;
    }
    bool isFolder = false;
    bool wasAlias = false;
    return file.GetSpec().ResolveAlias(&isFolder, &wasAlias);
}

// The file that the prototype's open statement names could not be opened: the file system's
// code alone would not say which file. Posted as an error, so that the import still answers
// with that code.
void PostOpenFileError(const U16String& path, int32 status) {
    const PMString reason = ErrorUtils::PMGetErrorString(PackImportFileError(static_cast<OSErr>(status)));
    PMString named(path.data(), static_cast<int32>(path.size()));
    named.SetTranslatable(kFalse);
    const PMString text = MakeParameterizedPMString("A671eOpenFile", named, reason);
    PostError(AlertText{text.GetUTF16Buffer(), text.NumUTF16TextChars()});
}

}  // namespace

int32 PackImportFileError(OSErr error) { return PackErrorCode(error, kFileErrorPrefix); }

int32 ImportDataSource::Open(ImportRunOptions& run, ZqDocument* document) {
    const IFileStreamData* streamFile = fData ? fData->QueryFileStreamData() : nullptr;
    int32 status = noErr;
    if (fData && !streamFile) {
        // The caller's stream itself, from where it stands; the prototype's file is not asked.
        auto stream = std::make_unique<ZqPMStreamStreamAgent>(fData, run.options.delimited.Encoding());
        status = stream->GetError();
        fSource = std::move(stream);
    } else {
        bool flaggedWorkbook = false;
        status = ChooseFile(run, document, flaggedWorkbook);
        if (status == noErr)
            status = OpenFile(run, document, flaggedWorkbook);
        if (status == kCorvelNoSheetsErrorCode)
            return status;
        if (status != noErr && status != kCorvelCustomErrorCode && !run.openFile.empty())
            PostOpenFileError(run.openFile, status);
    }
    if (GetWarningCount() != 0 || status == kCorvelCustomErrorCode)
        return kCorvelCustomErrorCode;
    if (status != noErr)
        return PackImportFileError(static_cast<OSErr>(status));
    return 0;
}

OSErr ImportDataSource::ChooseFile(ImportRunOptions& run, ZqDocument* document, bool& flaggedWorkbook) {
    if (!run.openFile.empty())
        return ResolveOpenFile(run.openFile, document, fFile);
    if (fData) {
        // The caller's stream offers its file: the import closes the stream and reads the file.
        const IDFile streamFile = fData->QueryFileStreamData()->GetFile();
        fData->Close();
        return fFile.SetFromAFile(streamFile);
    }
    ImportPhases(fProgress).Set(kImportPhaseChooseFile);
    IDFile chosen;
    int16 flagged = 0;
    if (!fAgent->ChooseDataFile(&chosen, &flagged, &run.options))
        return userCanceledErr;
    flaggedWorkbook = flagged != 0;
    return fFile.SetFromAFile(chosen);
}

int32 ImportDataSource::OpenFile(ImportRunOptions& run, ZqDocument* document, bool flaggedWorkbook) {
    if (!fFile.GetSpec().IsSet())
        return kFileNotSet;
    if (!fFile.GetSpec().Exists())
        return kFileMissing;
    ImportPhases(fProgress).Set(kImportPhaseOpenFile);
    if (fProgress)
        fProgress->SetSourceFile(fFile);
    // The file is opened once, here; the text is read in the character set the run options
    // name now, after the agent's choice. A workbook's text is UTF-8 whatever they named.
    auto file = std::make_unique<ZqFileStreamAgent>(run.options.delimited.Encoding());
    file->Open(fFile, ZqFileAgentBase::kRead, 0);
    return OfferFileAsWorkbook(std::move(file), run.options, document, fAgent, flaggedWorkbook, fSource);
}

bool ImportDataSource::ReadsFileNamedAsWorkbook() const {
    return fFile.GetSpec().IsSet() && dynamic_cast<const ZqFileStreamAgent*>(fSource.get()) &&
           IsNamedAsWorkbook(GetFileName());
}

PMString ImportDataSource::GetFileName() const {
    PMString leaf;
    fFile.GetNamePMString(leaf);
    return leaf;
}
