#pragma once
// The ask dialog's controller, observer and panel data.

#include "menu_imports/ask_dialog.h"
#include "ui/dialog_kit.h"

// Fills the prompt and the answer field from the panel's data, then empties the answer and lets
// it count; OK takes the field's text as the answer.
class AskDlgController final : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;
    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID closingWidget) override;
};

// The refuse button makes the answer not count and closes the dialog without applying.
class AskDlgObserver final : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown* changedBy) override;
};

template <class I>
class AskStringData final : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;
    void Set(const PMString& value) override { fValue = value; }
    const PMString& Get() const override { return fValue; }

private:
    PMString fValue;
};
