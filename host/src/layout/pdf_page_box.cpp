// The page boxes of PDF documents, read by the PDF module beside libhost. The module, and poppler
// with it, is opened by the first PDF picture read: a run that places none never loads them.

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "host/library_files.h"
#include "host/pdf_page_box_module.h"
#include "host/picture_bounds.h"

namespace host {
namespace {

// The module's file: HostPDFBoxes.so in the folder of the library this code is in.
std::string ModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ReadPDFPageBounds), &info) == 0 || !info.dli_fname)
        return kPDFModuleFile;
    const std::string library = info.dli_fname;
    const std::size_t slash = library.rfind('/');
    return slash == std::string::npos ? std::string(kPDFModuleFile)
                                      : library.substr(0, slash + 1) + kPDFModuleFile;
}

// The module's reader, opened once; null, said once on standard error, when it cannot be.
ReadPDFPageBoxFunction OpenModule() {
    static ReadPDFPageBoxFunction read = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string path = ModulePath();
        // The module stays open: poppler keeps state of its own for the process.
        std::string problem;
        if (void* library = OpenLibrary(path, &problem)) {
            read = reinterpret_cast<ReadPDFPageBoxFunction>(dlsym(library, kReadPDFPageBoxName));
            if (!read)
                problem = path + " has no " + kReadPDFPageBoxName;
        }
        if (!read)
            std::fprintf(stderr, "host: cannot open the PDF module, so PDF pictures cannot be placed: %s\n",
                         problem.c_str());
    });
    return read;
}

}  // namespace

bool ReadPDFPageBounds(const uint8* bytes, std::size_t size, int32 page, int32 crop, PMRect& bounds) {
    if (!bytes || size == 0 || size > 0x7FFFFFFF || page < 1)
        return false;
    const ReadPDFPageBoxFunction read = OpenModule();
    PMReal width = 0;
    PMReal height = 0;
    if (!read || !read(bytes, size, page, crop, &width, &height))
        return false;
    if (!(width > 0) || !(height > 0))
        return false;
    bounds = PMRect{0, 0, width, height};
    return true;
}

}  // namespace host
