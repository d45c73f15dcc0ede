#pragma once
// Intrusively counted objects of the library (documents and stories).
// The count is a plain integer: everything runs on the host's main thread.

#include <utility>

#include "foundation/zq_object.h"
#include "host/ids.h"

// Starts with one reference, its creator's. Holders take and drop references with ZqRetain and
// ZqRelease; the holder that drops the last one deletes the object.
class ZqRefCountedObject : public ZqObject {
public:
    ZqRefCountedObject() = default;
    ZqRefCountedObject(const ZqRefCountedObject&) = delete;
    ZqRefCountedObject& operator=(const ZqRefCountedObject&) = delete;

    int32 GetRefCount() const { return fRefCount; }

private:
    friend void ZqRetain(ZqRefCountedObject* object);
    friend void ZqRelease(ZqRefCountedObject* object);
    int32 fRefCount = 1;
};

inline void ZqRetain(ZqRefCountedObject* object) {
    if (object)
        ++object->fRefCount;
}

// The holder that sees the count at exactly 1 deletes the object.
inline void ZqRelease(ZqRefCountedObject* object) {
    if (!object)
        return;
    if (object->fRefCount == 1)
        delete object;
    else
        --object->fRefCount;
}

// A holder of one reference.
template <class T>
class ZqCounted {
public:
    ZqCounted() = default;
    // Takes over the reference that the creator holds.
    static ZqCounted Adopt(T* object) {
        ZqCounted counted;
        counted.fObject = object;
        return counted;
    }
    // Takes a new reference.
    explicit ZqCounted(T* object) : fObject(object) { ZqRetain(fObject); }
    ZqCounted(const ZqCounted& other) : ZqCounted(other.fObject) {}
    ZqCounted(ZqCounted&& other) noexcept : fObject(std::exchange(other.fObject, nullptr)) {}
    ZqCounted& operator=(ZqCounted other) noexcept {
        std::swap(fObject, other.fObject);
        return *this;
    }
    ~ZqCounted() { ZqRelease(fObject); }

    T* get() const { return fObject; }
    T* operator->() const { return fObject; }
    explicit operator bool() const { return fObject != nullptr; }

private:
    T* fObject = nullptr;
};
