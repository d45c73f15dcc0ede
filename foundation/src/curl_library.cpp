#include "foundation/curl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "host/library_files.h"

namespace {

constexpr const char* kCURLLibraryName = "libcurl.so.4";

struct CURLLoader {
    std::mutex lock;
    std::string name = kCURLLibraryName;
    // The last library's functions whose every one resolved: a library that fails leaves them.
    ZqCURLLibrary functions{};
    // Set once every function is resolved; read without the lock by every later call.
    std::atomic<const ZqCURLLibrary*> loaded{nullptr};
};

CURLLoader& Loader() {
    static CURLLoader loader;
    return loader;
}

template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        error = "Could not load libcurl: " + std::string(name) + " is missing from it";
    return function != nullptr;
}

// Opens the library and resolves the loader's table; the loader's lock is held.
bool OpenCURL(CURLLoader& loader, std::string& error) {
    // The library stays open for the life of the process: a transfer may still be running on
    // another thread when the plug-in's globals go, and libcurl's own libraries register
    // handlers that must outlive their use.
    std::string problem;
    void* library = host::OpenLibrary(loader.name, &problem);
    if (!library) {
        error = "Could not load libcurl (" + problem + ")";
        return false;
    }
    ZqCURLLibrary f{};
    const bool resolved = Resolve(library, "curl_global_init", f.global_init, error) &&
                          Resolve(library, "curl_global_cleanup", f.global_cleanup, error) &&
                          Resolve(library, "curl_easy_init", f.easy_init, error) &&
                          Resolve(library, "curl_easy_setopt", f.easy_setopt, error) &&
                          Resolve(library, "curl_easy_perform", f.easy_perform, error) &&
                          Resolve(library, "curl_easy_getinfo", f.easy_getinfo, error) &&
                          Resolve(library, "curl_easy_cleanup", f.easy_cleanup, error) &&
                          Resolve(library, "curl_easy_strerror", f.easy_strerror, error) &&
                          Resolve(library, "curl_url", f.url, error) &&
                          Resolve(library, "curl_url_set", f.url_set, error) &&
                          Resolve(library, "curl_url_get", f.url_get, error) &&
                          Resolve(library, "curl_url_cleanup", f.url_cleanup, error) &&
                          Resolve(library, "curl_free", f.free, error) &&
                          Resolve(library, "curl_strnequal", f.strnequal, error);
    if (resolved)
        loader.functions = f;
    return resolved;
}

}  // namespace

const ZqCURLLibrary* LoadCURL(std::string* error) {
    CURLLoader& loader = Loader();
    if (const ZqCURLLibrary* loaded = loader.loaded.load(std::memory_order_acquire))
        return loaded;
    std::lock_guard guard(loader.lock);
    if (const ZqCURLLibrary* loaded = loader.loaded.load(std::memory_order_relaxed))
        return loaded;
    std::string reason;
    if (!OpenCURL(loader, reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    loader.loaded.store(&loader.functions, std::memory_order_release);
    return &loader.functions;
}

const ZqCURLLibrary& LoadedCURL() { return Loader().functions; }

std::string CURLCodeText(CURLcode code) {
    std::string error;
    const ZqCURLLibrary* curl = LoadCURL(&error);
    return curl ? curl->easy_strerror(code) : error;
}

void ReplaceCURLLibraryName(const char* name) {
    CURLLoader& loader = Loader();
    std::lock_guard guard(loader.lock);
    loader.name = name ? name : kCURLLibraryName;
    loader.loaded.store(nullptr, std::memory_order_release);
}
