#pragma once
// Excel workbooks as import data: trying a file as a workbook, the workbook choices offered to
// the agent, and the chosen sheet as comma-separated UTF-8 text that the import reads as
// delimited text.

#include <memory>
#include <string>

#include "engine/import_callbacks.h"
#include "foundation/file_stream_agent.h"
#include "foundation/import_options.h"
#include "foundation/stream_agent.h"
#include "workbook/workbook.h"
#include "workbook_cell_text/workbook_cell_text.h"
#include "workbook_cell_text/workbook_sheet_text.h"

class ZqDocument;

// What trying a file as a workbook gives: the workbook; or no workbook, because the file is no
// package at all (read it as text) or because it is one that cannot be read (a zip archive that
// does not load, or a compound file: an encrypted workbook), with the reason; or the error of a
// read that failed. The workbook reads the file, open for as long as the workbook lives, through
// `source`.
struct WorkbookTrial {
    std::unique_ptr<ZqWorkbookSource> source;  // first, so that it outlives the workbook
    std::unique_ptr<ZqWorkbook> workbook;
    bool refused = false;
    std::string reason;
    OSErr readError = noErr;
};

// Tries the file, open for reading at its start, as a workbook: a zip archive is loaded, read a
// piece at a time where the package asks, never held whole. A file that is no package is left
// at its start, to be read as text.
WorkbookTrial TryOpenWorkbook(ZqFileStreamAgent& file);

// The workbook choices over the loaded workbook and the import's run options.
class WorkbookExcelOptions final : public ICorvelExcelOptions {
public:
    WorkbookExcelOptions(ZqWorkbook& workbook, ImportOptions& run) : fWorkbook(workbook), fRun(run) {}

    uint64 GetSheetCount() override { return fWorkbook.SheetCount(); }
    std::string GetSheetName(uint64 index) override;
    void SelectSheet(uint64 index) override;
    uint64 GetSelectedSheet() override { return fWorkbook.ActiveSheet(); }
    bool16 GetWorkbookFlag() override { return fRun.workbookFlag != 0 ? kTrue : kFalse; }
    void SetWorkbookFlag(int16 flag) override { fRun.workbookFlag = flag; }
    int32 GetFirstRecord() override { return fRun.workbookFirstRecord; }
    int32 GetLastRecord() override { return fRun.workbookLastRecord; }
    void SetRecordRange(int32 first, int32 last) override {
        fRun.workbookFirstRecord = first;
        fRun.workbookLastRecord = last;
    }
    bool16 GetKeepCellFormatting() override { return fRun.keepCellFormatting != 0 ? kTrue : kFalse; }
    void SetKeepCellFormatting(int16 keep) override { fRun.keepCellFormatting = keep; }

private:
    ZqWorkbook& fWorkbook;
    ImportOptions& fRun;
};

// The mode the run options ask for: plain unless cell formatting is kept, then XPress Tags or
// host tagged text as the default data format says.
CellTextMode CellTextModeOf(const ImportOptions& run);

// The run options after a conversion: the delimited block as the text needs it, in UTF-8,
// keeping whether a header record is skipped; formatted values when cell formatting is kept.
void ResetDelimitedForWorkbook(ImportOptions& run);

// The workbook steps of an import: the agent's choices, then, inside a sequence that is always
// aborted, the sheet measured (and in host tagged text converted), and the agent that reads its
// text in `source`, owning the workbook. 0; kCorvelNoSheetsErrorCode; -128 when the agent
// cancels; kCorvelCustomErrorCode after a posted warning, which names the file by `fileName`.
int32 ImportWorkbookData(std::unique_ptr<ZqWorkbook> workbook, const std::string& fileName,
                         ImportOptions& run, ZqDocument* document, IDataImportAgent* agent,
                         std::unique_ptr<ZqStreamAgent>& source);

// Offers the import's file, as ZqFileStreamAgent::Open left it, as a workbook. A workbook
// leaves its text in `source` (see ImportWorkbookData); a package that cannot be read posts
// "A671eExcelImp" with the file's leaf name; a text file flagged as a workbook posts
// "A671eNotWrkbk"; any other file becomes `source` itself, to be read as delimited text. Answers
// as ImportWorkbookData, or with the error of the file's open or of a read that failed.
int32 OfferFileAsWorkbook(std::unique_ptr<ZqFileStreamAgent> file, ImportOptions& run, ZqDocument* document,
                          IDataImportAgent* agent, bool flaggedWorkbook,
                          std::unique_ptr<ZqStreamAgent>& source);
