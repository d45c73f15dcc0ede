#pragma once
// Excel workbooks as import data: trying a file as a workbook, the workbook choices offered to
// the agent, and the conversion of the chosen sheet into comma-separated UTF-8 text in memory
// that the import then reads as delimited text.

#include <memory>
#include <string>

#include "engine/import_callbacks.h"
#include "engine/import_options.h"
#include "foundation/memory_stream_agent.h"
#include "workbook/workbook.h"
#include "workbook_cell_text.h"

class ZqDocument;

// What trying a file as a workbook gives: the workbook; or no workbook, because the file is no
// package at all (read it as text) or because it is one that cannot be read (a zip archive that
// does not load, or a compound file: an encrypted workbook), with the reason.
struct WorkbookTrial {
    std::unique_ptr<ZqWorkbook> workbook;
    bool refused = false;
    std::string reason;
};

WorkbookTrial TryOpenWorkbook(const std::string& path);

// The converted text, owned by the agent and read back from its start as UTF-8.
class CSVStringStreamAgent final : public ZqStringStreamAgent {
public:
    explicit CSVStringStreamAgent(std::string text = {});

    // The 8-bit encodings and UTF-8 only.
    bool AcceptsEncoding(ZqTextEncoding encoding, bool detect) override;
    int32 Overflow(int32 byte) override;
    int32 Write(const void* buffer, int32 n) override;
    int64 GetLength() override { return static_cast<int64>(fText.size()); }

private:
    void Rebase();
};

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

// The active sheet as comma-separated UTF-8 text: a line per row of the area from A1, a field
// per cell position, quoted where the text holds a comma, a double quote or a line end. Throws
// ZqWorkbookError when the sheet cannot be read.
std::string ConvertActiveSheet(const ZqWorkbook& workbook, CellTextMode mode, ZqDocument* document);

// The run options after a conversion: the delimited block as the text needs it, in UTF-8,
// keeping whether a header record is skipped; formatted values when cell formatting is kept.
void ResetDelimitedForWorkbook(ImportOptions& run);

// The workbook steps of an import: the agent's choices, the conversion inside a sequence that is
// always aborted, and the text in `source`. 0; kCorvelNoSheetsErrorCode; -128 when the agent
// cancels; kCorvelCustomErrorCode after a posted warning.
int32 ImportWorkbookData(ZqWorkbook& workbook, ImportOptions& run, ZqDocument* document,
                         IDataImportAgent* agent, std::unique_ptr<ZqStreamAgent>& source);

class ZqFile;

// Offers the import's file as a workbook. A workbook leaves its text in `source` (see
// ImportWorkbookData); a package that cannot be read posts "A671eExcelImp" with the file's leaf
// name; a text file flagged as a workbook posts "A671eNotWrkbk"; any other file leaves `source`
// empty to be read as delimited text. Answers as ImportWorkbookData.
int32 OfferFileAsWorkbook(const ZqFile& file, ImportOptions& run, ZqDocument* document,
                          IDataImportAgent* agent, bool flaggedWorkbook,
                          std::unique_ptr<ZqStreamAgent>& source);
