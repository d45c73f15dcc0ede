#pragma once
// The progress of a header update: the modeless dialog 15030 with a step number, a bar and a
// cancel button, used by the update-headers menu action and by the header update that follows
// a menu import.

#include "engine/import_callbacks.h"
#include "ui/dialog_kit.h"

class ICorvelSuite;
class IPanelControlData;

constexpr int16 kUpdateHeadersDialogID = 15030;
constexpr WidgetID kHeadersStepWidgetID{0x1579AC};
constexpr WidgetID kHeadersProgressBarWidgetID{0x1579AD};

constexpr ImplementationID kUpdateHeadersDlgControllerImpl{0x15791B};
constexpr ImplementationID kUpdateHeadersDlgObserverImpl{0x15791C};

// The dialog, made with its cancel button as the button Return presses.
class UpdateHeadersDialog : public K2Dialog {
public:
    UpdateHeadersDialog();
    // Opens it modeless; false when it did not open.
    bool OpenModeless();
};

// The update's progress over an open dialog, which it does not own.
class CUpdateHeadersProgress : public IHeadersUpdateProgress {
public:
    explicit CUpdateHeadersProgress(K2Dialog& dialog);
    virtual ~CUpdateHeadersProgress();
    CUpdateHeadersProgress(const CUpdateHeadersProgress&) = delete;
    CUpdateHeadersProgress& operator=(const CUpdateHeadersProgress&) = delete;

    void SetRange(int32 first, int32 last) override;
    // The bar at the record's percentage, the step text at the record's number + 1, and the
    // dialog redrawn.
    void SetCurrent(int32 current) override;
    void SetPhase(int32 phase) override;
    // Lets the application process events once, then answers whether cancel was pressed.
    bool16 IsCancelled() override;

protected:
    K2Dialog& Dialog() { return fDialog; }
    IPanelControlData* Panel() const { return fPanel.get(); }

private:
    K2Dialog& fDialog;
    InterfacePtr<IPanelControlData> fPanel;
    int32 fFirstRecord = 0;
    int32 fLastRecord = 0;
    int16 fShownPercent = -1;
};

// The menu's header progress: cancel is enabled once records follow, and the dialog stays half
// a second when they start and when the update is done.
class ActionHeadersProgress : public CUpdateHeadersProgress {
public:
    using CUpdateHeadersProgress::CUpdateHeadersProgress;
    void SetPhase(int32 phase) override;
};

// The update-headers action: the suite's update under the progress dialog, or without progress
// when the dialog does not open. Answers the update's status.
int32 UpdateHeadersWithProgress(ICorvelSuite* suite);
