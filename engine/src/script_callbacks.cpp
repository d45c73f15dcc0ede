// Script-side agent, progress objects and alert interceptor.

#include "script_callbacks.h"

#include <algorithm>

#include "engine/corvel_errors.h"
#include "engine/workbook_sheet_choice.h"
#include "foundation/host_strings.h"
#include "foundation/zq_file.h"

// Gives the share done with `current` itself counted as finished: for 1 to 4, a `current` of 2
// gives (1 * 100 + 100) / 4 = 50. A `current` before `first` clamps to 0, and an empty range,
// `last` below `first`, answers 100.
int32 ScriptProgressPercent(int32 first, int32 last, int32 current) {
    if (current == last)
        return 100;
    // Widened before subtracting, since the span of two int32 values can overflow int32.
    const int64 span = int64{last} - first + 1;
    if (span <= 0)
        return 100;
    const int64 percent = ((int64{current} - first) * 100 + 100) / span;
    return static_cast<int32>(std::clamp<int64>(percent, 0, 100));
}

void ScriptProgressBar::Open(const char* titleKey) {
    fBar = std::make_unique<RangeProgressBar>(PMString(titleKey, kTranslateDuringCall), 0, 100);
}

void ScriptProgressBar::MoveTo(int32 current) {
    if (fBar)
        fBar->SetPosition(ScriptProgressPercent(fFirst, fLast, current));
}

// Without an open bar there is nothing to cancel, so the answer is kFalse.
bool16 ScriptProgressBar::IsCancelled() const { return fBar && fBar->WasCancelled() ? kTrue : kFalse; }

ScriptImportProgress::ScriptImportProgress(bool16 showProgress, const IDFile* file) {
    // Leaves the bar unopened, which turns the later source name calls into no-ops.
    if (!showProgress)
        return;
    fProgress.Open("A671imp");
    PMString name;
    if (!file || !FileUtils::GetFileName(*file, name)) {
        name = PMString("script");
        name.SetTranslatable(kFalse);
    }
    SetSourceName(name);
}

void ScriptImportProgress::SetSourceName(const PMString& name) {
    RangeProgressBar* bar = fProgress.GetBar();
    if (!bar)
        return;
    PMString text = MakeParameterizedPMString("A671ImpSrc", name);
    // The text is already put together with the name, so it must not be looked up again as a
    // translation key.
    text.SetTranslatable(kFalse);
    bar->SetTaskText(text);
}

void ScriptImportProgress::SetSourceFile(const ZqFile& file) {
    PMString name;
    file.GetNamePMString(name);
    SetSourceName(name);
}

ScriptImportAgent::ScriptImportAgent(const IDFile& file, bool16 isWorkbook, const PMString& sheetName,
                                     int32 sheetNumber, bool16 showProgress)
    : fFile(file),
      fSheetNumber(sheetNumber),
      fShowProgress(showProgress),
      fIsWorkbook(isWorkbook),
      fSheetName(sheetName) {}

ScriptImportAgent::~ScriptImportAgent() = default;

// Answers from the values given to the constructor; the import options stay untouched.
bool16 ScriptImportAgent::ChooseDataFile(IDFile* file, int16* isWorkbook, ImportOptions*) {
    if (file)
        *file = fFile;
    if (isWorkbook)
        *isWorkbook = fIsWorkbook;
    return kTrue;
}

// A sheet name wins over a sheet number, and a name that isn't found fails without trying the
// number. With fewer than two sheets both are ignored.
bool16 ScriptImportAgent::ChooseWorkbookOptions(ICorvelExcelOptions* options) {
    if (!options || options->GetSheetCount() < 2)
        return kTrue;
    if (!fSheetName.IsEmpty()) {
        if (const std::optional<uint64> sheet = FindSheetNamed(*options, fSheetName)) {
            options->SelectSheet(*sheet);
            return kTrue;
        }
        fSheetMissing = true;
        return kFalse;
    }
    // No sheet was asked for by number, so the selection in the options stands.
    if (fSheetNumber < 1)
        return kTrue;
    // Script numbers start at 1 and sheet indexes at 0: sheet 3 selects index 2.
    const auto wanted = static_cast<uint64>(fSheetNumber - 1);
    options->SelectSheet(wanted);
    // Reading the selection back shows whether the number was accepted.
    if (options->GetSelectedSheet() == wanted)
        return kTrue;
    fSheetMissing = true;
    return kFalse;
}

// The agent keeps ownership: the pointer lasts until it is closed, another is opened or the agent
// goes away.
IHeadersUpdateProgress* ScriptImportAgent::OpenHeadersProgress() {
    if (!fShowProgress)
        return nullptr;
    fHeadersProgress = std::make_unique<ScriptHeadersProgress>();
    return fHeadersProgress.get();
}

void ScriptImportAgent::CloseHeadersProgress(IHeadersUpdateProgress* progress) {
    // Only the progress this agent opened is closed; with none open nothing happens.
    if (progress && progress == fHeadersProgress.get())
        fHeadersProgress.reset();
}

ScriptAlertInterceptor::ScriptAlertInterceptor() {
    ResetAlertCounts();
    SetCustomErrorText(AlertText{nullptr, 0});
    fPrevious = SetAlertHandler(this);
}

// Puts back the handler found at construction, so nested interceptors must end in reverse order.
ScriptAlertInterceptor::~ScriptAlertInterceptor() { SetAlertHandler(fPrevious); }

// Keeps the warning's text as the custom error text and answers -1 without showing anything.
int32 ScriptAlertInterceptor::ShowWarning(const AlertText& text) {
    SetCustomErrorText(text);
    return -1;
}
