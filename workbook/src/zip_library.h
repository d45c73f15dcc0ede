#pragma once
// libzip, opened when the first workbook is read rather than with the plug-in. Most runs read no
// workbook, and libzip with the libraries it brings (a cryptography library among them) cost
// every start of the plug-in thousands of symbol bindings. The package reaches libzip's
// functions through the table below; <zip.h> still gives its types and constants.

#include <zip.h>

// The file opened as libzip, by the loader's search.
inline constexpr const char* kZipLibraryName = "libzip.so.4";

// The libzip functions the package reader calls, as the library opened at run time has them.
struct ZqZipLibrary {
    decltype(&zip_open) open;
    decltype(&zip_open_from_source) open_from_source;
    decltype(&zip_discard) discard;
    decltype(&zip_strerror) strerror;
    decltype(&zip_name_locate) name_locate;
    decltype(&zip_stat_init) stat_init;
    decltype(&zip_stat_index) stat_index;
    decltype(&zip_fopen_index) fopen_index;
    decltype(&zip_fread) fread;
    decltype(&zip_fclose) fclose;
    decltype(&zip_file_strerror) file_strerror;
    decltype(&zip_source_buffer_create) source_buffer_create;
    decltype(&zip_source_function_create) source_function_create;
    decltype(&zip_source_free) source_free;
    decltype(&zip_source_seek_compute_offset) source_seek_compute_offset;
    decltype(&zip_error_init) error_init;
    decltype(&zip_error_init_with_code) error_init_with_code;
    decltype(&zip_error_fini) error_fini;
    decltype(&zip_error_set) error_set;
    decltype(&zip_error_strerror) error_strerror;
    decltype(&zip_error_to_data) error_to_data;
};

// libzip's functions: the first call, from any thread, opens the library and resolves every
// function; later calls answer the same table, which stays valid for the life of the process.
// Throws ZqWorkbookError saying why when the library cannot be opened or lacks one of the
// functions; the next call tries again.
const ZqZipLibrary& LoadZip();

// Tests open another file in libzip's place (null restores libzip's own name); what was loaded
// is forgotten, and the next LoadZip opens the file named.
void ReplaceZipLibraryName(const char* name);
