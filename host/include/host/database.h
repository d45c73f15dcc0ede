#pragma once
// IDataBase: the objects of one document by UID; UIDList: UIDs of one database.

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/boss.h"
#include "host/files.h"

class IDataBase {
public:
    // A database whose root object (the first UID) is of class `rootClass`.
    explicit IDataBase(ClassID rootClass);
    // For the document reader: a database without objects, filled by RestoreUID.
    struct Empty {};
    explicit IDataBase(Empty) {}
    void RestoreUID(UID uid, ClassID cls);
    void SetRootAndNextUID(UID root, UID next);
    IDataBase(const IDataBase&) = delete;
    IDataBase& operator=(const IDataBase&) = delete;
    // Objects still referenced outlive it as leaks, detached from it.
    ~IDataBase();

    UID GetRootUID() const { return fRootUID; }
    // The interface with one reference; null for an unknown UID or interface.
    IPMUnknown* Instantiate(UID uid, PMIID iid);
    bool16 IsValidUID(UID uid) const;
    ClassID GetClass(UID uid) const;
    Boss* FindBoss(UID uid) const;

    // UIDs are handed out in sequence and never reused. With `reserved` (from ReserveUID, no
    // object made under it yet) the object is made under that UID instead of a new one.
    UID NewUID(ClassID cls, UID reserved = kInvalidUID);
    // A UID handed out now for an object that may be made later: the UIDs handed out meanwhile
    // come after it, as if it had been made now.
    UID ReserveUID() { return fNextUID++; }
    void DeleteUID(UID uid);
    // Every live UID, ascending.
    std::vector<UID> GetUIDs() const;
    UID GetNextUID() const { return fNextUID; }

    // 22: the file it was opened from or saved to; null for none.
    const IDFile* GetSysFile() const { return fSysFile ? &*fSysFile : nullptr; }
    void SetSysFile(const IDFile& file) { fSysFile = file; }

    bool16 IsModified() const { return fModified ? kTrue : kFalse; }
    void SetModified(bool16 modified) { fModified = modified != 0; }
    // Before a persistent implementation of object `uid` changes.
    void PreDirty(UID uid, ImplementationID impl);

private:
    // Found by UID on every interface query, so hashed; the few walks sort the UIDs.
    std::unordered_map<UID, Boss*> fObjects;
    UID fRootUID = kInvalidUID;
    UID fNextUID = 1;
    bool fModified = false;
    std::optional<IDFile> fSysFile;
};

// A database and UIDs in it (an ordered list, duplicates allowed).
class UIDList {
public:
    UIDList() = default;
    explicit UIDList(IDataBase* db) : fDataBase(db) {}
    UIDList(IDataBase* db, UID uid) : fDataBase(db), fUIDs{uid} {}
    explicit UIDList(const UIDRef& ref) : UIDList(ref.GetDataBase(), ref.GetUID()) {}

    IDataBase* GetDataBase() const { return fDataBase; }
    int32 Length() const { return static_cast<int32>(fUIDs.size()); }
    bool IsEmpty() const { return fUIDs.empty(); }
    UID At(int32 index) const { return fUIDs[static_cast<std::size_t>(index)]; }
    UID operator[](int32 index) const { return At(index); }
    UIDRef GetRef(int32 index) const { return UIDRef(fDataBase, At(index)); }
    // Index of the first occurrence, or -1.
    int32 Location(UID uid) const;
    bool16 Contains(UID uid) const { return Location(uid) >= 0 ? kTrue : kFalse; }

    void Append(UID uid) { fUIDs.push_back(uid); }
    void Insert(UID uid, int32 index) { fUIDs.insert(fUIDs.begin() + index, uid); }
    void Remove(int32 index) { fUIDs.erase(fUIDs.begin() + index); }
    void Clear() { fUIDs.clear(); }
    // Empties the list and sets its database, keeping its storage.
    void Reset(IDataBase* db) {
        fDataBase = db;
        fUIDs.clear();
    }

    const std::vector<UID>& UIDs() const { return fUIDs; }
    friend bool operator==(const UIDList& a, const UIDList& b) = default;

private:
    IDataBase* fDataBase = nullptr;
    std::vector<UID> fUIDs;
};
