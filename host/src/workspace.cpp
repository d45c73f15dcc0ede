// The document workspace's interface (8705).

#include "host/workspace.h"

#include "host/host_ids.h"
#include "host/object_model.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace host {
namespace {
// Adds nothing to its base; it gives MakeImplementation a concrete type for IWorkspace.
class Workspace final : public CPMUnknown<IWorkspace> {
public:
    using CPMUnknown::CPMUnknown;
};
}  // namespace

void RegisterWorkspaceClasses() {
    static const ImplementationInfo kImplementations[] = {{kWorkspaceImpl, &MakeImplementation<Workspace>}};
    // An add-in puts the interface on kDocWorkspaceBoss, a class this function does not register
    // itself.
    static const AddIn kAddIns[] = {{kDocWorkspaceBoss, {{PMIID{IWorkspace::kDefaultIID}, kWorkspaceImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host
