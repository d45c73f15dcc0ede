#pragma once
// The progress of an import started from a menu: the modeless dialog 15010 with the phase of the
// run, the record being imported, a percentage with a bar and a cancel button, kept alive by the
// progress calls themselves, which let the application process its events at a limited rate.

#include "engine/import_callbacks.h"
#include "host/pm_string.h"
#include "ui/dialog_kit.h"

constexpr int16 kImportProgressDialogID = 15010;
constexpr WidgetID kImportProgressBarWidgetID{0x613};
constexpr WidgetID kImportStatusWidgetID{0x614};
constexpr WidgetID kImportRecordWidgetID{0x15797B};
constexpr WidgetID kImportPercentWidgetID{0x15797D};
// The cancel button of both progress dialogs, and the ask dialog's refuse button.
constexpr WidgetID kProgressCancelWidgetID{0x15797E};

constexpr ImplementationID kDataImportDlgControllerImpl{0x157914};
constexpr ImplementationID kDataImportDlgObserverImpl{0x157915};
constexpr ImplementationID kImportStatusTextLineBreakerImpl{0x157916};

// The plug-in's string list of progress texts.
constexpr int16 kProgressStringList = 21002;
// Its items that callers of the import progress show.
enum ProgressString : int32 {
    kCancellingString = 15,
    kCancelledString = 16,
    kFailingString = 19,
    kFailedString = 20,
    kFinishingString = 21,
    kFinishedString = 22,
    kUpdatingHeadersString = 24,
    kClipboardSourceString = 27,
    kStoryTextSourceString = 28,
};

// The percentage `position` shows within `first`..`last`: 100 at `last`, else
// ((position - first) x 100 + 100) / (last - first + 1), computed in 64 bits and kept within
// 0..100; a range whose last lies below its first shows 100.
int16 ProgressPercent(int32 first, int32 last, int32 position);

class CDataImportProgress : public IDataImportProgress {
public:
    // Makes the dialog and opens it modeless, without waiting.
    explicit CDataImportProgress(const PMString& sourceName = {});
    // Closes the dialog.
    virtual ~CDataImportProgress();
    CDataImportProgress(const CDataImportProgress&) = delete;
    CDataImportProgress& operator=(const CDataImportProgress&) = delete;

    void SetRecordRange(int32 first, int32 last) override;
    // Bar, percentage and record number; updates before the last position are dropped within
    // 100 ms of the one shown before.
    void SetCurrentRecord(int32 shown, int32 position) override;
    void SetPhase(int32 phase) override;
    // Lets the application process events at most every 66,666,666 ns, and not within 100 ms of
    // a record update; then answers whether cancel was pressed.
    bool16 IsCancelled() override;
    void SetSourceName(const PMString& name) override;
    PMString GetSourceName() override;
    void SetSourceFile(const ZqFile& file) override;

    // The dialog exists and is open.
    bool IsOpen() const;
    // Whether cancel was pressed, without processing events.
    bool WasCancelled() const;
    // Shows the status text and lets the application process events once.
    void SetStatusText(const PMString& text);
    void SetStatusFromResource(int16 list, int32 item);
    // Keeps the dialog open while events are processed; a click ends it early when asked.
    void Wait(int32 milliseconds, bool stopOnClick);

protected:
    K2Dialog& Dialog() { return fDialog; }
    // The panel's widget with the interface; null without one.
    template <class I>
    InterfacePtr<I> Widget(WidgetID widget) const {
        IPMUnknown* found = fPanel ? fPanel->FindWidget(widget, 9999) : nullptr;
        return InterfacePtr<I>(found, UseDefaultIID());
    }

private:
    void SetText(WidgetID widget, const PMString& text);

    K2Dialog fDialog;
    InterfacePtr<IPanelControlData> fPanel;
    int32 fFirstRecord = 0;
    int32 fLastRecord = 0;
    int16 fShownPercent = -1;
    PMString fSourceName;
    PMString fSourcePath;
    int64 fNextRedraw = 0;
    int64 fNextCancelPoll = 0;
};

// The progress of the menu's imports: the cancel button is enabled while records are imported.
class ActionImportProgress : public CDataImportProgress {
public:
    // The source name the action gives: the clipboard's and the story text's have one; the file
    // imports learn theirs from the core.
    explicit ActionImportProgress(ActionID action);
    void SetPhase(int32 phase) override;
};
