#pragma once
// The controllers and observer of the two progress dialogs, and the line breaker of the import
// progress's status text.

#include <span>
#include <vector>

#include "host/dialogs.h"
#include "host/geometry.h"
#include "host/object_model.h"
#include "ui/dialog_kit.h"

// A progress dialog's controller: at the start the cancel button is off, the bar at 0 of 100, the
// texts empty and the cancel flag clear; pressing cancel or closing the dialog sets the flag,
// which the work sees at its next poll. The dialog stays open.
class ProgressDlgController : public K2ZqDialogController {
public:
    ProgressDlgController(Boss* boss, WidgetID bar, std::vector<WidgetID> texts);
    void InitializeDialogFields(IActiveContext* context) override;
    void CancelDialog() override { UserCancelled(); }
    void UserCancelled();

private:
    WidgetID fBar;
    std::vector<WidgetID> fTexts;
};

class DataImportDlgController final : public ProgressDlgController {
public:
    explicit DataImportDlgController(Boss* boss);
};

class UpdateHeadersDlgController final : public ProgressDlgController {
public:
    explicit UpdateHeadersDlgController(Boss* boss);
};

// Turns a press of the enabled cancel button into the controller's user-cancelled.
class ProgressDlgObserver final : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown* changedBy) override;
};

// Breaks the status text at the plug-in's break characters, or where the host allows a break
// after a character from U+0100 on; a line with neither is cut a character at a time until it
// fits or one character is left.
class ImportStatusTextLineBreaker final : public CPMUnknown<IStaticTextLineBreaker> {
public:
    using CPMUnknown::CPMUnknown;
    void BreakLines(const PMString& text, const IPMFont* font, PMReal width) override;
    int32 CountLines() const override { return static_cast<int32>(fLines.size()); }
    PMString GetLine(int32 index) const override;
    PMPoint GetLineSize(int32 index) const override;

private:
    std::vector<PMString> fLines;
    std::vector<PMPoint> fSizes;
};

// The progress dialogs' and the ask dialog's implementations.
std::span<const ImplementationInfo> RunDialogImplementations();
