/*
 * Hands out pthread keys for thread-local values and tells whether the caller is on the main
 * thread. A key is listed in gLiveKeys from its allocation to its release, with gKeysMutex
 * guarding the list. Reading and writing a value first look the key up there, so one that is not
 * listed gets null or kFalse instead of reaching pthread. CheckMainThread, built without NDEBUG,
 * ends the process when called on another thread.
 */
#include "host/threading.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "host/testing/threading.h"

static_assert(std::is_same_v<pthread_key_t, IDThreading::ThreadLocalStorageKey>);

namespace {

// Taken while the host library loads, on the thread that loads it.
const std::thread::id gMainThread = std::this_thread::get_id();

// The live keys, so that tests can clear what a test left behind on its thread.
std::mutex gKeysMutex;
std::vector<pthread_key_t> gLiveKeys;

// Takes gKeysMutex itself, and std::mutex is not recursive, so a caller must not already hold it.
bool IsLive(pthread_key_t key) {
    std::lock_guard lock(gKeysMutex);
    return std::find(gLiveKeys.begin(), gLiveKeys.end(), key) != gLiveKeys.end();
}

}  // namespace

namespace IDThreading {

bool16 PublicThreadLocalStorageAllocKey(ThreadLocalStorageKey* key) {
    pthread_key_t created;
    // The key has no destructor function, so a value left in it is not freed when its thread ends.
    if (!key || pthread_key_create(&created, nullptr) != 0)
        return kFalse;
    std::lock_guard lock(gKeysMutex);
    gLiveKeys.push_back(created);
    *key = created;
    return kTrue;
}

void PublicThreadLocalStorageRealeaseKey(ThreadLocalStorageKey key) {
    {
        // Only the call that finds the key erases it, so a second release returns before
        // pthread_key_delete.
        std::lock_guard lock(gKeysMutex);
        const auto found = std::find(gLiveKeys.begin(), gLiveKeys.end(), key);
        if (found == gLiveKeys.end())
            return;
        gLiveKeys.erase(found);
    }
    pthread_key_delete(key);
}

void* PublicThreadLocalStorageGetValue(ThreadLocalStorageKey key) {
    if (!IsLive(key))
        return nullptr;
    return pthread_getspecific(key);
}

bool16 PublicThreadLocalStorageSetValue(ThreadLocalStorageKey key, void* value) {
    if (!IsLive(key))
        return kFalse;
    return pthread_setspecific(key, value) == 0 ? kTrue : kFalse;
}

}  // namespace IDThreading

namespace host::testing {

// Reaches the calling thread's values alone; the keys stay live and other threads keep what they
// set.
void ClearThreadLocalValues() {
    std::lock_guard lock(gKeysMutex);
    for (const pthread_key_t key : gLiveKeys)
        pthread_setspecific(key, nullptr);
}

}  // namespace host::testing

namespace host {

bool IsMainThread() { return std::this_thread::get_id() == gMainThread; }

#ifndef NDEBUG
void CheckMainThread(const char* operation) {
    if (IsMainThread())
        return;
    std::fprintf(stderr, "host: %s called off the main thread\n", operation);
    std::abort();
}
#endif

}  // namespace host
