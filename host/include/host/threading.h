#pragma once
// The host's thread-local storage: keys that a plug-in allocates when it loads and releases when
// it unloads, each holding one pointer-sized value per thread.

#include "host/ids.h"

namespace IDThreading {

using ThreadLocalStorageKey = uint32;

// Allocates a key; every thread reads null under it until it sets a value. False when the
// system has no key left (the key is then untouched).
bool16 PublicThreadLocalStorageAllocKey(ThreadLocalStorageKey* key);
// Releases a key; the values threads stored under it are forgotten, not freed.
void PublicThreadLocalStorageRealeaseKey(ThreadLocalStorageKey key);

// The calling thread's value under the key; null when it never set one.
void* PublicThreadLocalStorageGetValue(ThreadLocalStorageKey key);
// Sets the calling thread's value under the key. False for a key that is not allocated.
bool16 PublicThreadLocalStorageSetValue(ThreadLocalStorageKey key, void* value);

}  // namespace IDThreading
