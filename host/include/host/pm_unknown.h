#pragma once
// The reference-counted interface under every host interface, and InterfacePtr, the owner of
// one reference to it.

#include <utility>

#include "host/ids.h"
#include "host/uid_ref.h"

class Boss;

// Methods 0 to 2 of every host interface.
class IPMUnknown {
public:
    // Adds a reference; null when the object lacks the interface.
    virtual IPMUnknown* QueryInterface(PMIID iid) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;

protected:
    virtual ~IPMUnknown() = default;
    // Only the object that made an implementation deletes it.
    friend class Boss;
};

namespace host {
// The interface `iid` of the object `uid` in `db`, with one reference; null for a null
// database, an unknown UID or an interface the object lacks.
IPMUnknown* InstantiateInterface(IDataBase* db, UID uid, PMIID iid);
}  // namespace host

// Asks for an interface by the class's own kDefaultIID.
struct UseDefaultIID {};

template <class I>
class InterfacePtr {
public:
    InterfacePtr() = default;
    // Takes over a reference that Query...() or CreateObject() handed out.
    explicit InterfacePtr(I* referenced) : fInterface(referenced) {}
    InterfacePtr(const IPMUnknown* other, PMIID iid)
        : fInterface(other ? static_cast<I*>(other->QueryInterface(iid)) : nullptr) {}
    InterfacePtr(const IPMUnknown* other, UseDefaultIID) : InterfacePtr(other, PMIID{I::kDefaultIID}) {}
    InterfacePtr(const UIDRef& ref, PMIID iid) : InterfacePtr(ref.GetDataBase(), ref.GetUID(), iid) {}
    InterfacePtr(const UIDRef& ref, UseDefaultIID) : InterfacePtr(ref, PMIID{I::kDefaultIID}) {}
    InterfacePtr(IDataBase* db, UID uid, PMIID iid)
        : fInterface(static_cast<I*>(host::InstantiateInterface(db, uid, iid))) {}
    InterfacePtr(IDataBase* db, UID uid, UseDefaultIID) : InterfacePtr(db, uid, PMIID{I::kDefaultIID}) {}

    InterfacePtr(const InterfacePtr& other) : fInterface(other.fInterface) {
        if (fInterface)
            fInterface->AddRef();
    }
    InterfacePtr(InterfacePtr&& other) noexcept : fInterface(std::exchange(other.fInterface, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr other) noexcept {
        std::swap(fInterface, other.fInterface);
        return *this;
    }
    ~InterfacePtr() { reset(); }

    I* get() const { return fInterface; }
    I* operator->() const { return fInterface; }
    explicit operator bool() const { return fInterface != nullptr; }
    // Hands the reference on to the caller.
    I* forget() { return std::exchange(fInterface, nullptr); }
    // Lets the held reference go and takes over `referenced`.
    void reset(I* referenced = nullptr) {
        if (fInterface)
            fInterface->Release();
        fInterface = referenced;
    }

private:
    I* fInterface = nullptr;
};
