// Subjects: every object answers 281. Its observers are kept per protocol in attach order, each
// with a reference, and every change sent is logged.

#include "host/subject.h"

#include <algorithm>
#include <vector>

#include "call_guarded.h"
#include "host/adornment_shapes.h"
#include "host/object_model.h"
#include "host/persistence.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/recorders.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace host {
namespace {

// Change adds to this list, and the functions in testing read and clear it. As a function-local
// static it is made on first use.
std::vector<testing::Broadcast>& Log() {
    static std::vector<testing::Broadcast> log;
    return log;
}

class Subject final : public CPMUnknown<ISubject> {
public:
    using CPMUnknown::CPMUnknown;
    ~Subject() override {
        // Gives back the reference AttachObserver took for each entry that was not detached.
        for (const Attachment& a : fAttachments)
            a.observer->Release();
    }

    // The list holds at most one entry for the same observer, protocol and observerIID, so a
    // repeated attach takes no second reference. The same observer under another protocol is a
    // separate entry with its own reference.
    void AttachObserver(IObserver* observer, PMIID protocol, PMIID observerIID) override {
        if (!observer || IsAttached(observer, protocol, observerIID))
            return;
        observer->AddRef();
        fAttachments.push_back({observer, protocol, observerIID});
    }
    void DetachObserver(IObserver* observer, PMIID protocol, PMIID observerIID) override {
        const auto found = Find(observer, protocol, observerIID);
        if (found == fAttachments.end())
            return;
        // The pointer is copied out because erase invalidates the iterator, and the entry goes
        // first because a last Release may run code that comes back to this list.
        IObserver* detached = found->observer;
        fAttachments.erase(found);
        detached->Release();
    }
    void Change(ClassID change, PMIID protocol, IPMUnknown* changedBy) override {
        testing::Broadcast entry{GetUIDRef(this), GetBoss()->GetClass(), change, protocol,
                                 changedBy ? GetClass(changedBy) : ClassID{}};
        entry.suspended = fSuspended;
        if (!fSuspended) {
            // The observers as they stand now, each held while the broadcast runs.
            std::vector<Attachment> told;
            // An Update may attach or detach and so move the elements of fAttachments; walking a
            // copy keeps the loop valid. An observer attached during the broadcast is not in the
            // copy and first hears of the next change.
            for (const Attachment& a : fAttachments) {
                if (a.protocol == protocol) {
                    a.observer->AddRef();
                    told.push_back(a);
                }
            }
            for (const Attachment& a : told) {
                // An observer that an earlier Update detached is passed over and not counted,
                // though its reference is still given back below. If A and B are due and A
                // detaches B, only A is told.
                if (Find(a.observer, a.protocol, a.observerIID) != fAttachments.end()) {
                    CallGuarded("observer update",
                                [&] { a.observer->Update(change, this, protocol, changedBy); });
                    ++entry.observersTold;
                }
                a.observer->Release();
            }
        }
        // Added after the observers have run, so a change they send through this log from Update
        // stands ahead of the one that caused it.
        if (testing::IsRecording())
            Log().push_back(entry);
        // A document's layout view draws again what the workspace's change may have altered.
        if (protocol == kWorkspaceDrawingProtocol && GetBoss()->GetClass() == kDocWorkspaceBoss)
            InvalidateViewAdornments(GetBoss()->GetDataBase());
    }
    bool16 IsAttached(const IObserver* observer, PMIID protocol, PMIID observerIID) const override {
        return Find(observer, protocol, observerIID) != fAttachments.end() ? kTrue : kFalse;
    }
    // Suspension stops the updates alone: Change still logs the broadcast and still redraws for a
    // workspace's drawing change. Changes sent meanwhile are not kept for later delivery.
    void SuspendObservers(bool16 suspend) override { fSuspended = suspend != kFalse; }
    bool16 AreObserversSuspended() const override { return fSuspended ? kTrue : kFalse; }

private:
    struct Attachment {
        IObserver* observer;
        PMIID protocol;
        PMIID observerIID;
    };

    // Observers are compared by pointer, and all three fields must match. The iterator is good
    // only until fAttachments changes.
    std::vector<Attachment>::const_iterator Find(const IObserver* observer, PMIID protocol,
                                                 PMIID observerIID) const {
        return std::find_if(fAttachments.begin(), fAttachments.end(), [&](const Attachment& a) {
            return a.observer == observer && a.protocol == protocol && a.observerIID == observerIID;
        });
    }

    std::vector<Attachment> fAttachments;
    bool fSuspended = false;
};

}  // namespace

void RegisterSubjectClasses() {
    static const ImplementationInfo kImplementations[] = {{kSubjectImpl, &MakeImplementation<Subject>}};
    RegisterImplementations(kImplementations);
}

namespace testing {
const std::vector<Broadcast>& BroadcastLog() { return Log(); }
void ClearBroadcastLog() { Log().clear(); }
}  // namespace testing

}  // namespace host
