// The password dialog and its caller. The caller hands the dialog the document, the lock flag
// and a starting text through the panel's data, and reads the accepted password back from it.

#include "dialogs/password_dialog.h"

#include "dialogs/modal_events.h"
#include "dialogs/ui_strings.h"
#include "engine/corvel_facade.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/pm_string_utils.h"
#include "host/utils_boss.h"
#include "ui/corvel_ui_ids.h"
#include "ui/dialog_kit.h"

namespace {

class CorvelUIPasswordDialogController final : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;

    void InitializeDialogFields(IActiveContext*) override {
        PMString label;
        SetKeyUntranslatable(&label, Locking() ? "1579Pwd4Lk" : "1579Pwd2UnLk");
        SetText(kPasswordLabelWidgetID, label);
        InterfacePtr<IStringData> password(GetPanel(), UseDefaultIID());
        SetText(kPasswordFieldWidgetID, password ? password->Get() : PMString());
    }

    // An empty field is refused; so is a wrong password for unlocking, after a wait that makes
    // guessing slow.
    WidgetID ValidateDialogFields(IActiveContext*) override {
        PMString text = Text(kPasswordFieldWidgetID);
        if (text.IsEmpty())
            return kPasswordFieldWidgetID;
        if (!Locking() && !IsRightPassword(text)) {
            host::WipeUnits(text);
            SleepMilliseconds(kWrongPasswordDelayMilliseconds);
            ShowErrorAlert("1579WrngPwd");
            return kPasswordFieldWidgetID;
        }
        if (InterfacePtr<IStringData> password{GetPanel(), UseDefaultIID()})
            password->Set(text);
        host::WipeUnits(text);
        return kInvalidWidgetID;
    }

private:
    bool Locking() const {
        InterfacePtr<IBoolData> lock(GetPanel(), UseDefaultIID());
        return lock && lock->Get();
    }
    bool IsRightPassword(const PMString& text) const {
        InterfacePtr<IUIDData> document(GetPanel(), UseDefaultIID());
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!document || !facade)
            return false;
        InterfacePtr<IDocument> doc(document->Get(), UseDefaultIID());
        return doc && facade->CheckPrototypePassword(doc.get(), text);
    }
};

}  // namespace

bool AskForPassword(IDocument* document, bool lock, PMString& password) {
    K2Dialog dialog(kPasswordDialogResourceID, kCorvelUIPluginID, 1, 0);
    InterfacePtr<IPanelControlData> panel(dialog.QueryPanel());
    InterfacePtr<IStringData> text(panel.get(), UseDefaultIID());
    InterfacePtr<IBoolData> locking(panel.get(), UseDefaultIID());
    InterfacePtr<IUIDData> target(panel.get(), UseDefaultIID());
    if (!text || !locking || !target) {
        host::WipeUnits(password);
        password.clear();
        return false;
    }
    PMString title;
    SetKeyUntranslatable(&title, lock ? "1579PwdLokTtl" : "1579PwdUnLkTtl");
    dialog.SetTitle(title);
    target->Set(document ? UIDRef(document->GetDocDataBase(), document->GetDocDataBase()->GetRootUID())
                         : UIDRef());
    text->Set(password);
    locking->Set(lock ? kTrue : kFalse);
    // A dialog that did not open leaves the caller's text, which is empty for every caller.
    dialog.RunModal(kTrue);
    password = text->Get();
    password.SetTranslatable(kFalse);
    PMString emptied;
    text->Set(emptied);
    return !password.IsEmpty();
}

std::span<const ImplementationInfo> PasswordDialogImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUIPasswordDialogControllerImpl, &host::MakeImplementation<CorvelUIPasswordDialogController>},
    };
    return kImplementations;
}
