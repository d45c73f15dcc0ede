// The name-story and name-sub-story dialogs: a name for the selected story, or for the selected
// text, that no other story or sub-story has; the remove button takes the name away.

#include "dialogs/story_dialog_support.h"
#include "dialogs/story_dialogs.h"
#include "dialogs/ui_strings.h"
#include "engine/corvel_utils.h"
#include "host/utils_boss.h"
#include "ui/corvel_ui_ids.h"

namespace {

// What both dialogs share: the name the selection had when the dialog opened, which a field left
// as it was keeps without a search; the remove button (enabled only for a named selection)
// applies an empty name.
class NameDlgController : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;

    void InitializeDialogFields(IActiveContext* context) override {
        fKept = WideString();
        if (const InterfacePtr<ICorvelSuite> suite = QueryContextSuite(context);
            suite && !ReadName(*suite.get(), &fKept))
            fKept = WideString();
        EnableWidget(kRemoveNameWidgetID, fKept.Length() > 0 ? kTrue : kFalse);
        SetFieldText(*this, NameField(), fKept);
    }

    WidgetID ValidateDialogFields(IActiveContext* context) override {
        const WideString name = GetFieldText(*this, NameField());
        if (name == fKept || name.Length() == 0 || !IsTaken(context, name))
            return kInvalidWidgetID;
        ShowErrorAlert("1579M33");
        return NameField();
    }

    void ApplyDialogFields(IActiveContext* context, WidgetID closingWidget) override {
        const WideString name =
            closingWidget == kRemoveNameWidgetID ? WideString() : GetFieldText(*this, NameField());
        if (const InterfacePtr<ICorvelSuite> suite = QueryContextSuite(context))
            WriteName(*suite.get(), name);
    }

protected:
    virtual WidgetID NameField() const = 0;
    virtual bool16 ReadName(const ICorvelSuite& suite, WideString* name) const = 0;
    virtual bool IsTaken(IActiveContext* context, const WideString& name) const = 0;
    virtual void WriteName(ICorvelSuite& suite, const WideString& name) const = 0;

private:
    WideString fKept;
};

class CorvelUINameStoryDlgController final : public NameDlgController {
public:
    using NameDlgController::NameDlgController;

protected:
    WidgetID NameField() const override { return kStoryNameWidgetID; }
    bool16 ReadName(const ICorvelSuite& suite, WideString* name) const override {
        return suite.GetStoryName(name);
    }
    // Another story of the document has the name.
    bool IsTaken(IActiveContext* context, const WideString& name) const override {
        const InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
        const InterfacePtr<IDocument> document = QueryContextDocument(context);
        return utils && document && utils->FindStoryByName(document.get(), name, nullptr);
    }
    void WriteName(ICorvelSuite& suite, const WideString& name) const override { suite.SetStoryName(name); }
};

class CorvelUINameSubstoryDlgController final : public NameDlgController {
public:
    using NameDlgController::NameDlgController;

protected:
    WidgetID NameField() const override { return kSubStoryNameWidgetID; }
    // The suite widens the selection over the named text.
    bool16 ReadName(const ICorvelSuite& suite, WideString* name) const override {
        return suite.GetSubStoryName(name, nullptr);
    }
    // The selected story has a sub-story of the name.
    bool IsTaken(IActiveContext* context, const WideString& name) const override {
        const InterfacePtr<ICorvelSuite> suite = QueryContextSuite(context);
        return suite && suite->FindSubStory(name, nullptr);
    }
    void WriteName(ICorvelSuite& suite, const WideString& name) const override {
        suite.SetSubStoryName(name);
    }
};

// The remove button closes the dialog as OK does, with the button as the closing widget: the
// fields are validated first, and a field that fails keeps the dialog open.
class CorvelUINameStoryDlgObserver final : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        AttachToWidget(kRemoveNameWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
    }
    void AutoDetach() override {
        DetachFromWidget(kRemoveNameWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown* changedBy) override {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        const InterfacePtr<IControlView> button(subject, UseDefaultIID());
        if (change != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA || !button ||
            button->GetWidgetID() != kRemoveNameWidgetID)
            return;
        const InterfacePtr<IDialogController> controller(this, UseDefaultIID());
        const InterfacePtr<IDialog> dialog(this, UseDefaultIID());
        if (!controller || !dialog)
            return;
        if (const WidgetID refused = controller->ValidateDialog(); refused != kInvalidWidgetID) {
            controller->SelectDialogWidget(refused);
            return;
        }
        const InterfacePtr<ISession> session(GetExecutionContextSession(), UseDefaultIID());
        const InterfacePtr<IActiveContext> context(session ? session->QueryActiveContext() : nullptr);
        controller->ApplyDialog(context.get(), kRemoveNameWidgetID);
        dialog->Close();
    }
};

}  // namespace

std::span<const ImplementationInfo> NameStoryDialogImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUINameStoryDlgControllerImpl, &host::MakeImplementation<CorvelUINameStoryDlgController>},
        {kCorvelUINameStoryDlgObserverImpl, &host::MakeImplementation<CorvelUINameStoryDlgObserver>},
        {kCorvelUINameSubstoryDlgControllerImpl,
         &host::MakeImplementation<CorvelUINameSubstoryDlgController>},
    };
    return kImplementations;
}
