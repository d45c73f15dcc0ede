#pragma once
// The host's thread-local storage: keys that a plug-in allocates when it loads and releases when
// it unloads, each holding one pointer-sized value per thread.

#include <atomic>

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

// A lock that spins on an atomic flag, for short critical sections that any thread may enter
// (use it with std::lock_guard).
class spin_mutex {
public:
    spin_mutex() = default;
    spin_mutex(const spin_mutex&) = delete;
    spin_mutex& operator=(const spin_mutex&) = delete;

    void lock() noexcept {
        while (fLocked.test_and_set(std::memory_order_acquire))
            fLocked.wait(true, std::memory_order_relaxed);
    }
    bool try_lock() noexcept { return !fLocked.test_and_set(std::memory_order_acquire); }
    void unlock() noexcept {
        fLocked.clear(std::memory_order_release);
        fLocked.notify_one();
    }

private:
    std::atomic_flag fLocked;
};

}  // namespace IDThreading

namespace host {

// The host's object model belongs to the thread that loaded the host (the program's main
// thread). In debug builds a call into it from any other thread prints the culprit and aborts;
// release builds do not check, and the check then costs no call on every interface query.
bool IsMainThread();
#ifdef NDEBUG
inline void CheckMainThread(const char* /*operation*/) {}
#else
void CheckMainThread(const char* operation);
#endif

}  // namespace host
