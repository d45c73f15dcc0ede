#pragma once
// One pointer-sized value per thread under a host thread-local key, allocated when the plug-in's
// code is loaded (the object's construction) and released when it is unloaded. Without a key
// (the host had none left, or the value is used before the key exists) every thread reads null.

#include "host/threading.h"

class ZqThreadValue {
public:
    ZqThreadValue() { fAllocated = IDThreading::PublicThreadLocalStorageAllocKey(&fKey) != kFalse; }
    ~ZqThreadValue() {
        if (fAllocated)
            IDThreading::PublicThreadLocalStorageRealeaseKey(fKey);
    }
    ZqThreadValue(const ZqThreadValue&) = delete;
    ZqThreadValue& operator=(const ZqThreadValue&) = delete;

    void* Get() const { return fAllocated ? IDThreading::PublicThreadLocalStorageGetValue(fKey) : nullptr; }
    void Set(void* value) {
        if (fAllocated)
            IDThreading::PublicThreadLocalStorageSetValue(fKey, value);
    }

private:
    IDThreading::ThreadLocalStorageKey fKey = 0;
    bool fAllocated = false;
};
