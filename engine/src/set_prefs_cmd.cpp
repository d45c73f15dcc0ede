// The set-preferences command: replaces the data-import preferences of a workspace (the session's
// or a document's) by the command's own record, and tells the workspace's observers.

#include "corvel_classes.h"
#include "engine/data_import_preferences.h"
#include "engine_impl_ids.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/subject.h"

namespace {

class SetPrefsCmd final : public Command {
public:
    using Command::Command;

protected:
    // The command changes the database of the workspace it names.
    void SetUpTarget() override { SetTarget(NamedWorkspace().GetDataBase()); }

    void Do() override {
        const UIDRef workspace = NamedWorkspace();
        InterfacePtr<IDataImportPreferences> stored(workspace, IID_IDATAIMPORTPREFERENCES);
        InterfacePtr<IDataImportPreferences> values(this, IID_IDATAIMPORTPREFERENCES);
        if (!workspace.GetDataBase() || !stored || !values) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        fWorkspace = workspace;
        stored->CopyFrom(values.get());
    }

    // On the workspace's subject: this command's class as the change, the preferences' interface
    // as the protocol.
    void DoNotify() override {
        InterfacePtr<IDataImportPreferences> stored(fWorkspace, IID_IDATAIMPORTPREFERENCES);
        InterfacePtr<ISubject> subject(stored.get(), UseDefaultIID());
        if (subject)
            subject->Change(kCorvelSetPrefsCmdBoss, IID_IDATAIMPORTPREFERENCES, this);
    }

    PMString* CreateName() override { return new PMString("A671cSetPrefs"); }

private:
    UIDRef NamedWorkspace() const {
        InterfacePtr<IUIDData> data(this, UseDefaultIID());
        return data ? data->Get() : UIDRef();
    }

    UIDRef fWorkspace;
};

}  // namespace

std::span<const ImplementationInfo> SetPrefsCmdImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kSetPrefsCmdImpl, &host::MakeImplementation<SetPrefsCmd>},
    };
    return kImplementations;
}
