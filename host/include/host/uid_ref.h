#pragma once
// UIDRef: one object of one database, by value.

#include "host/ids.h"

class IDataBase;

class UIDRef {
public:
    UIDRef() = default;
    UIDRef(IDataBase* db, UID uid) : fDataBase(db), fUID(uid) {}

    IDataBase* GetDataBase() const { return fDataBase; }
    UID GetUID() const { return fUID; }
    // The database knows the UID (a deleted or never-made object answers false).
    bool16 ExistsInDB() const;

    friend bool operator==(const UIDRef& a, const UIDRef& b) = default;

private:
    IDataBase* fDataBase = nullptr;
    UID fUID = kInvalidUID;
};

inline const UIDRef kInvalidUIDRef{};
