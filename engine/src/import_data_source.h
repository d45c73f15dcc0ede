#pragma once
// Where an import's data comes from, chosen and opened once: the caller's stream itself, the
// file the prototype's open statement names, the caller's stream's file, or the file the agent
// chooses. A file is opened through the host's file services and offered as a workbook first;
// a workbook becomes delimited text, any other file is read as it is.

#include <memory>

#include "engine/import_callbacks.h"
#include "foundation/file_stream_agent.h"
#include "foundation/import_options.h"
#include "foundation/zq_file.h"
#include "import_phases.h"

class IPMStream;
class ZqDocument;

// A failed file or memory operation of an import as the import's status, packed in the core's
// block of file errors; a cancel (-128) packs to 2.
int32 PackImportFileError(OSErr error);

class ImportDataSource {
public:
    ImportDataSource(IPMStream* data, IDataImportAgent* agent, IDataImportProgress* progress)
        : fData(data), fAgent(agent), fProgress(progress) {}
    ImportDataSource(const ImportDataSource&) = delete;
    ImportDataSource& operator=(const ImportDataSource&) = delete;

    // Chooses and opens the data; the agent's choices and a workbook's conversion change `run`.
    // 0; kCorvelNoSheetsErrorCode; kCorvelCustomErrorCode when a warning was posted; else the
    // failed file operation packed in the core's file block (a cancel packs to 2).
    int32 Open(ImportRunOptions& run, ZqDocument* document);

    // The opened data's bytes, in the encoding its text is read in.
    ZqStreamAgent& GetAgent() const { return *fSource; }
    // Whether the data is a file named as a workbook (IsNamedAsWorkbook) that is read as
    // delimited text because the workbook reader did not take it; its name.
    bool ReadsFileNamedAsWorkbook() const;
    PMString GetFileName() const;

private:
    // The file of the prototype's open statement, of the caller's stream, or the agent's choice
    // (which may change the run options and flag the file as a workbook). noErr or the error of
    // the failed operation; userCanceledErr when the agent chooses none.
    OSErr ChooseFile(ImportRunOptions& run, ZqDocument* document, bool& flaggedWorkbook);
    // Opens the chosen file, offered as a workbook first. 0, or as OfferFileAsWorkbook answers.
    int32 OpenFile(ImportRunOptions& run, ZqDocument* document, bool flaggedWorkbook);

    IPMStream* fData;
    IDataImportAgent* fAgent;
    IDataImportProgress* fProgress;
    // Torn down file first, then the agent that reads it.
    std::unique_ptr<ZqStreamAgent> fSource;
    ZqFile fFile;
};
