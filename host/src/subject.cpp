// Subjects on stories, text focuses and selection managers.

#include "host/subject.h"

#include "host/host_ids.h"
#include "host/object_model.h"
#include "host/text_focus.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace host {
namespace {

class Subject final : public CPMUnknown<ISubject> {
public:
    using CPMUnknown::CPMUnknown;
    // The flag does not count calls: one call with kFalse ends the suspension, however many calls
    // with kTrue came before.
    void SuspendObservers(bool16 suspend) override { fSuspended = suspend != kFalse; }
    bool16 AreObserversSuspended() const override { return fSuspended ? kTrue : kFalse; }

private:
    bool fSuspended = false;
};

}  // namespace

void RegisterSubjectClasses() {
    // One implementation serves three boss classes. The add-ins refer to it by its ID, so it is
    // registered before them.
    static const ImplementationInfo kImplementations[] = {{kSubjectImpl, &MakeImplementation<Subject>}};
    const InterfaceBinding subject{PMIID{ISubject::kDefaultIID}, kSubjectImpl};
    static const AddIn kAddIns[] = {
        {kTextStoryBoss, {subject}},
        {kTextFocusBoss, {subject}},
        {kSelectionManagerBoss, {subject}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host
