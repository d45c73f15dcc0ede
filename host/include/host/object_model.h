#pragma once
// The registries of the object model: implementations by ID, classes with their interfaces,
// and add-ins (interfaces that one plug-in adds to another's class); CreateObject makes an
// object of a class.

#include <new>
#include <span>
#include <vector>

#include "host/boss.h"

// How an implementation is made, and how a persistent one reads and writes its data.
struct ImplementationInfo {
    ImplementationID id;
    IPMUnknown* (*create)(Boss* boss);
    // Null for an implementation without persistent data.
    void (*readWrite)(IPMUnknown* object, IPMStream* stream, ImplementationID id) = nullptr;
    // Copies a persistent implementation's data onto the same implementation of another object;
    // null where a copy writes the data and reads it back.
    void (*copy)(const IPMUnknown* from, IPMUnknown* to) = nullptr;
};

struct InterfaceBinding {
    PMIID iid;
    ImplementationID impl;
};

// A class: its ID, an optional base class (ClassID{} for none) and its interfaces.
struct ClassDescription {
    ClassID id;
    ClassID base;
    std::vector<InterfaceBinding> interfaces;
};

// Interfaces added to an existing class.
struct AddIn {
    ClassID cls;
    std::vector<InterfaceBinding> interfaces;
};

namespace host {

// The entries of ImplementationInfo for a class T constructed from a Boss*.
template <class T>
IPMUnknown* MakeImplementation(Boss* boss) {
    if (void* room = boss->TakeRoom(sizeof(T), alignof(T)))
        return new (room) T(boss);
    return new T(boss);
}

template <class T>
void ReadWriteImplementation(IPMUnknown* object, IPMStream* stream, ImplementationID id) {
    static_cast<T*>(object)->ReadWrite(stream, id);
}

// The copy of a persistent implementation whose members are its persistent data and nothing
// else (no caches, no pointers into its own object): assignment, which keeps each side's object.
// It must leave the copy as reading the original's written data would.
template <class T>
void CopyImplementation(const IPMUnknown* from, IPMUnknown* to) {
    *static_cast<T*>(to) = *static_cast<const T*>(from);
}

// Each refuses the whole list (false, nothing registered) when one of its IDs is already
// registered; Unregister withdraws what the list registered.
bool RegisterImplementations(std::span<const ImplementationInfo> implementations);
void UnregisterImplementations(std::span<const ImplementationInfo> implementations);
bool RegisterClasses(std::span<const ClassDescription> classes);
void UnregisterClasses(std::span<const ClassDescription> classes);
// An add-in is refused when the class already answers one of its interfaces.
bool RegisterAddIns(std::span<const AddIn> addIns);
void UnregisterAddIns(std::span<const AddIn> addIns);

const ImplementationInfo* FindImplementation(ImplementationID id);
bool IsClassRegistered(ClassID cls);
// The implementation that answers `iid` for objects of `cls`: its add-ins first, then its own
// interfaces, then its base class; ImplementationID{} when none.
ImplementationID ResolveInterface(ClassID cls, PMIID iid);
// Every interface of objects of `cls` with the implementation that answers it, as
// ResolveInterface finds them (one entry per interface); kept until the next registration or
// withdrawal.
const std::vector<InterfaceBinding>& ClassBindings(ClassID cls);
// The registered classes whose objects answer `iid`, in the order they were registered.
std::vector<ClassID> ClassesAnswering(PMIID iid);
// Whether `cls` is `ancestor` or derives from it.
bool IsClassDerivedFrom(ClassID cls, ClassID ancestor);

}  // namespace host

// A new object of `cls` outside any database, as its interface `iid` with one reference; null
// for an unknown class or an interface the class lacks.
IPMUnknown* CreateObject(ClassID cls, PMIID iid);

template <class I>
InterfacePtr<I> CreateObject2(ClassID cls) {
    return InterfacePtr<I>(static_cast<I*>(CreateObject(cls, PMIID{I::kDefaultIID})));
}
