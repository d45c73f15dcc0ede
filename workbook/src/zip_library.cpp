#include "zip_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "host/library_files.h"
#include "workbook/workbook_error.h"

namespace {

// What the loader holds, behind its lock: the file it opens and, once every function of that
// file resolved, the functions. Packages keep using the functions they were opened with, so a
// library that fails later leaves them as they are.
struct ZipLoader {
    std::mutex lock;
    bool loaded = false;
    ZqZipLibrary functions{};
    std::string name = kZipLibraryName;
};

ZipLoader& Loader() {
    static ZipLoader loader;
    return loader;
}

[[noreturn]] void ThrowNotLoaded(const std::string& reason) {
    throw ZqWorkbookError("libzip cannot be loaded (" + reason + ")");
}

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        ThrowNotLoaded(std::string(name) + " is missing from it");
}

// Opens the library and resolves every function into the loader's table; the loader's lock is
// held. The library stays open for the life of the process, as the table points into it.
void OpenZip(ZipLoader& loader) {
    std::string problem;
    void* library = host::OpenLibrary(loader.name, &problem);
    if (!library)
        ThrowNotLoaded(problem);
    ZqZipLibrary f{};
    Resolve(library, "zip_open", f.open);
    Resolve(library, "zip_open_from_source", f.open_from_source);
    Resolve(library, "zip_discard", f.discard);
    Resolve(library, "zip_strerror", f.strerror);
    Resolve(library, "zip_name_locate", f.name_locate);
    Resolve(library, "zip_stat_init", f.stat_init);
    Resolve(library, "zip_stat_index", f.stat_index);
    Resolve(library, "zip_fopen_index", f.fopen_index);
    Resolve(library, "zip_fread", f.fread);
    Resolve(library, "zip_fclose", f.fclose);
    Resolve(library, "zip_file_strerror", f.file_strerror);
    Resolve(library, "zip_source_buffer_create", f.source_buffer_create);
    Resolve(library, "zip_source_function_create", f.source_function_create);
    Resolve(library, "zip_source_free", f.source_free);
    Resolve(library, "zip_source_seek_compute_offset", f.source_seek_compute_offset);
    Resolve(library, "zip_error_init", f.error_init);
    Resolve(library, "zip_error_init_with_code", f.error_init_with_code);
    Resolve(library, "zip_error_fini", f.error_fini);
    Resolve(library, "zip_error_set", f.error_set);
    Resolve(library, "zip_error_strerror", f.error_strerror);
    Resolve(library, "zip_error_to_data", f.error_to_data);
    loader.functions = f;
    loader.loaded = true;
}

}  // namespace

const ZqZipLibrary& LoadZip() {
    // Taken once a package is opened, which costs far more than the lock.
    ZipLoader& loader = Loader();
    std::lock_guard guard(loader.lock);
    if (!loader.loaded)
        OpenZip(loader);
    return loader.functions;
}

void ReplaceZipLibraryName(const char* name) {
    ZipLoader& loader = Loader();
    std::lock_guard guard(loader.lock);
    loader.name = name ? name : kZipLibraryName;
    loader.loaded = false;
}
