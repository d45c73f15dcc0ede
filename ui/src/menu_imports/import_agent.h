#pragma once
// The agent of an import started from a menu: the core asks it for the data file, a workbook's
// options and answers to a prototype's questions, hands it every message and the counts of the
// run, and has it open and close the header-update progress. It lives on the stack of one run
// (menu_imports/menu_import.h), which reads what the core reported when the import returns.

#include <utility>
#include <vector>

#include "engine/import_callbacks.h"
#include "host/ids.h"
#include "host/pm_string.h"

class CDataImportProgress;
class UpdateHeadersDialog;
class ActionHeadersProgress;

class ActionImportAgent final : public IDataImportAgent {
public:
    ActionImportAgent(CDataImportProgress* progress, ClassID fileDialogClass);
    ~ActionImportAgent();
    ActionImportAgent(const ActionImportAgent&) = delete;
    ActionImportAgent& operator=(const ActionImportAgent&) = delete;

    bool16 ChooseDataFile(IDFile* file, int16* isWorkbook, ImportOptions* runOptions) override;
    // The Excel options dialog when the user wants it; true (go on) when it cannot be shown.
    bool16 ChooseWorkbookOptions(ICorvelExcelOptions* options) override;
    bool16 CanAsk() override { return kTrue; }
    bool16 Ask(const WideString& prompt, WideString* answer) override;
    // An error alert with the text, translated.
    void ShowError(const PMString& text) override;
    IHeadersUpdateProgress* OpenHeadersProgress() override;
    // Closes what OpenHeadersProgress opened, whatever it is handed.
    void CloseHeadersProgress(IHeadersUpdateProgress* progress) override;
    void ReportItemCounts(bool storyOverset, int32 oversetFrames, int32 oversetCells) override;
    void ReportDecodingErrors(int32 count) override { decodingErrors = count; }
    void ReportStatistics(int32 records, int64 elapsedNanoseconds, int32 execs) override;
    // Kept for the report at the end of the run.
    void ReportDataNotice(int32 kind, int32 count, int32 firstRecord, const PMString& text) override;

    int32 recordCount = 0;
    int32 execCount = 0;
    int64 elapsedNanoseconds = 0;
    int32 decodingErrors = 0;
    int32 oversetFrames = 0;
    int32 oversetCells = 0;
    bool countsReported = false;
    bool storyOverset = false;
    // The notices of the run (kinds of ImportDataNotice) with their messages, in order.
    std::vector<std::pair<int32, PMString>> notices;

private:
    ClassID fFileDialogClass;
    CDataImportProgress* fProgress;
    UpdateHeadersDialog* fHeadersDialog = nullptr;
    ActionHeadersProgress* fHeadersProgress = nullptr;
};
