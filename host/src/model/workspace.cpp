// The document workspace's interface (8705) and its page set-up (1301).

#include "host/workspace.h"

#include <algorithm>

#include "host/host_ids.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace host {
namespace {
// Has no data of its own, and is therefore registered below without a ReadWrite.
class Workspace final : public CPMUnknown<IWorkspace> {
public:
    using CPMUnknown::CPMUnknown;
};

class PageSetupPrefs final : public CPMUnknown<IPageSetupPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetPagesPerSpread() const override { return fPagesPerSpread; }
    void SetPagesPerSpread(int32 pages) override {
        // Anything below 1 counts as 1, so on a new object a call with 0 changes nothing and does
        // not reach PreDirty.
        pages = std::max(pages, 1);
        if (pages == fPagesPerSpread)
            return;
        // Comes before the assignment, while the object still holds its old state.
        PreDirty();
        fPagesPerSpread = pages;
    }

    // Serves reading and writing alike, the stream deciding which. A version of 0 leaves the field
    // as it was.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferInt32(stream, fPagesPerSpread);
        // A value read from a stream has not been through the setter, so the lower bound is
        // applied again; when writing, this changes nothing.
        fPagesPerSpread = std::max(fPagesPerSpread, 1);
    }

private:
    int32 fPagesPerSpread = 1;
};
}  // namespace

void RegisterWorkspaceClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kWorkspaceImpl, &MakeImplementation<Workspace>},
        {kPageSetupPrefsImpl, &MakeImplementation<PageSetupPrefs>, &ReadWriteImplementation<PageSetupPrefs>},
    };
    static const AddIn kAddIns[] = {{kDocWorkspaceBoss,
                                     {{PMIID{IWorkspace::kDefaultIID}, kWorkspaceImpl},
                                      {PMIID{IPageSetupPrefs::kDefaultIID}, kPageSetupPrefsImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host
