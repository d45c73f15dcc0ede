#pragma once
// Subjects and observers. Every object is a subject (281): observers attach to it per protocol
// and hear of the changes sent on that protocol, in the order they attached. An observer (282)
// is an interface of its own object; CObserver is the base plug-ins derive theirs from.

#include "host/boss.h"
#include "host/pm_unknown.h"

class IObserver;

class ISubject : public IPMUnknown {
public:
    enum { kDefaultIID = 281 };
    // 3: the observer (its object's interface `observerIID`) hears the changes sent on
    // `protocol` from now on; attaching it again for the same protocol and IID does nothing.
    // The subject keeps a reference to the observer while it is attached.
    virtual void AttachObserver(IObserver* observer, PMIID protocol, PMIID observerIID) = 0;
    // 4: the observer hears nothing more on the protocol; nothing when it was not attached.
    virtual void DetachObserver(IObserver* observer, PMIID protocol, PMIID observerIID) = 0;
    // 5: sends the change to the protocol's observers in the order they attached, with the
    // object that made it (null when none). An observer detached by an earlier one's update is
    // not told; one attached during the broadcast is told from the next change on.
    virtual void Change(ClassID change, PMIID protocol, IPMUnknown* changedBy = nullptr) = 0;
    // 6
    virtual bool16 IsAttached(const IObserver* observer, PMIID protocol, PMIID observerIID) const = 0;
    // 8: while suspended, the subject's observers hear nothing of its changes.
    virtual void SuspendObservers(bool16 suspend) = 0;
    virtual bool16 AreObserversSuspended() const = 0;
};

class IObserver : public IPMUnknown {
public:
    enum { kDefaultIID = 282 };
    // The observer attaches itself to the subjects it watches, or detaches itself from them.
    virtual void AutoAttach() = 0;
    virtual void AutoDetach() = 0;
    // A change sent on a protocol the observer is attached for.
    virtual void Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown* changedBy) = 0;
};

// The base of observers: it notes whether it is attached and ignores every change.
class CObserver : public CPMUnknown<IObserver> {
public:
    explicit CObserver(Boss* boss, PMIID observerIID = PMIID{IObserver::kDefaultIID})
        : CPMUnknown(boss), fObserverIID(observerIID) {}
    virtual ~CObserver() = default;

    void AutoAttach() override { fAttached = true; }
    void AutoDetach() override { fAttached = false; }
    void Update(ClassID, ISubject*, PMIID, IPMUnknown*) override {}

    // The interface ID the observer answers as on its object.
    PMIID GetObserverIID() const { return fObserverIID; }
    // Between the base's AutoAttach and AutoDetach.
    bool IsAutoAttached() const { return fAttached; }

private:
    PMIID fObserverIID;
    bool fAttached = false;
};
