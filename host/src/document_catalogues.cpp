// What a new document holds besides its spreads: the application's languages, the swatches,
// the built-in stroke styles and the default styles.

#include "host/host_ids.h"
#include "host/object_model.h"
#include "host/workspace.h"
#include "host_lifecycle.h"

namespace host {

void SetUpDocumentCatalogues(IDataBase* db) {
    SetUpLanguages(db);
    SetUpSwatches(db);
    SetUpStrokeStyles(db);
    SetUpStyles(db);
}

}  // namespace host

namespace host {
namespace {
constexpr ImplementationID kWorkspaceImpl = HostImpl(360);
class Workspace final : public CPMUnknown<IWorkspace> {
public:
    using CPMUnknown::CPMUnknown;
};
}  // namespace

void RegisterWorkspaceClasses() {
    static const ImplementationInfo kImplementations[] = {{kWorkspaceImpl, &MakeImplementation<Workspace>}};
    static const AddIn kAddIns[] = {{kDocWorkspaceBoss, {{PMIID{IWorkspace::kDefaultIID}, kWorkspaceImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host
