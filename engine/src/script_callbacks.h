#pragma once
// The callback objects a scripted import or header update runs with: the agent answers the
// import's questions from the script's parameters and never asks a user, progress shows only as
// host progress bars, and the alert interceptor turns the script provider's warnings into the
// script's error text.

#include <memory>
#include <string>

#include "engine/import_callbacks.h"
#include "foundation/alert_handler.h"
#include "host/files.h"
#include "host/progress.h"

// The bar position for `current` in first..last: 100 at the last, else the share done, counted
// in 64 bits and held to 0..100 (a range of 0 or less gives 100).
int32 ScriptProgressPercent(int32 first, int32 last, int32 current);

// A range and the bar that shows the position in it, when there is one.
class ScriptProgressBar {
public:
    // Opens a bar titled by the key over 0..100.
    void Open(const char* titleKey);
    void SetRange(int32 first, int32 last) {
        fFirst = first;
        fLast = last;
    }
    void MoveTo(int32 current);
    bool16 IsCancelled() const;
    RangeProgressBar* GetBar() const { return fBar.get(); }
    void Close() { fBar.reset(); }

private:
    int32 fFirst = 0;
    int32 fLast = 100;
    std::unique_ptr<RangeProgressBar> fBar;
};

class ScriptHeadersProgress final : public IHeadersUpdateProgress {
public:
    ScriptHeadersProgress() { fProgress.Open("A671upd"); }
    void SetRange(int32 first, int32 last) override { fProgress.SetRange(first, last); }
    void SetCurrent(int32 current) override { fProgress.MoveTo(current); }
    void SetPhase(int32) override {}
    bool16 IsCancelled() override { return fProgress.IsCancelled(); }
    void Close() { fProgress.Close(); }

private:
    ScriptProgressBar fProgress;
};

class ScriptImportProgress final : public IDataImportProgress {
public:
    // With showProgress a bar opens at once, its task text the file's name, or "script" for
    // data the script gave as text.
    ScriptImportProgress(bool16 showProgress, const IDFile* file);
    void SetRecordRange(int32 first, int32 last) override { fProgress.SetRange(first, last); }
    void SetCurrentRecord(int32 record, int32) override { fProgress.MoveTo(record); }
    void SetPhase(int32) override {}
    bool16 IsCancelled() override { return fProgress.IsCancelled(); }
    void SetSourceName(const PMString& name) override;
    PMString GetSourceName() override { return {}; }
    void SetSourceFile(const ZqFile& file) override;
    bool HasBar() const { return fProgress.GetBar() != nullptr; }
    void Close() { fProgress.Close(); }

private:
    ScriptProgressBar fProgress;
};

class ScriptImportAgent final : public IDataImportAgent {
public:
    ScriptImportAgent(const IDFile& file, bool16 isWorkbook, const PMString& sheetName, int32 sheetNumber,
                      bool16 showProgress);
    ScriptImportAgent(const ScriptImportAgent&) = delete;
    ScriptImportAgent& operator=(const ScriptImportAgent&) = delete;
    ~ScriptImportAgent();

    bool16 ChooseDataFile(IDFile* file, int16* isWorkbook, ImportOptions* runOptions) override;
    bool16 ChooseWorkbookOptions(ICorvelExcelOptions* options) override;
    bool16 CanAsk() override { return kFalse; }
    bool16 Ask(const WideString&, WideString*) override { return kTrue; }
    void ShowError(const PMString&) override {}
    IHeadersUpdateProgress* OpenHeadersProgress() override;
    void CloseHeadersProgress(IHeadersUpdateProgress* progress) override;
    void ReportItemCounts(bool, int32, int32) override {}
    void ReportDecodingErrors(int32) override {}
    void ReportStatistics(int32 records, int64, int32) override { fRecordCount = records; }
    void ReportDataNotice(int32, int32, int32, const PMString&) override {}

    int32 GetRecordCount() const { return fRecordCount; }
    bool IsSheetMissing() const { return fSheetMissing; }

private:
    IDFile fFile;
    int32 fRecordCount = 0;
    int32 fSheetNumber;
    bool16 fShowProgress;
    bool16 fIsWorkbook;
    bool fSheetMissing = false;
    PMString fSheetName;
    std::unique_ptr<ScriptHeadersProgress> fHeadersProgress;
};

// Installed for one script method: keeps the warnings it is given as the thread's custom error
// text and drops errors (internal errors reach ShowError too).
class ScriptAlertInterceptor final : public CZqAlertHandler {
public:
    // Resets the thread's alert counts, clears the custom error text and becomes the handler.
    ScriptAlertInterceptor();
    // Puts the previous handler back.
    ~ScriptAlertInterceptor() override;
    int32 ShowError(const AlertText&) override { return -1; }
    int32 ShowWarning(const AlertText& text) override;

private:
    CZqAlertHandler* fPrevious;
};
