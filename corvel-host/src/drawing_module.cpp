/*
 * Makes page writers with a function looked up in a shared library that is named at run time.
 * SetDrawingModulePath has to come first; OpenPageWriter then opens the library on first need and
 * reuses the function it found. Both work on one static record of path and function.
 */
#include "host_program/drawing_module.h"

#include <dlfcn.h>

#include <utility>

#include "host/library_files.h"

namespace host_program {
namespace {

struct DrawingModule {
    std::string path;
    host_drawing::MakePageWriterFunction make = nullptr;
};

DrawingModule& Module() {
    static DrawingModule module;
    return module;
}

// The module's maker, the module opened if it is not yet; null with the reason in `error`.
host_drawing::MakePageWriterFunction OpenModule(std::string* error) {
    DrawingModule& module = Module();
    // Only success is cached: after a failure the pointer is still null, so the next call tries
    // again.
    if (module.make)
        return module.make;
    if (module.path.empty()) {
        *error = "no drawing module was named";
        return nullptr;
    }
    // The module stays open: the pictures and fonts cairo caches outlive a writer.
    std::string problem;
    void* library = host::OpenLibrary(module.path, &problem);
    if (!library) {
        *error = "cannot open the drawing module: " + problem;
        return nullptr;
    }
    // The cast is unchecked: the library's function must have exactly this signature.
    module.make = reinterpret_cast<host_drawing::MakePageWriterFunction>(
        dlsym(library, host_drawing::kMakePageWriterName));
    if (!module.make)
        *error = "the drawing module " + module.path + " has no " + host_drawing::kMakePageWriterName;
    return module.make;
}

}  // namespace

void SetDrawingModulePath(const std::string& path) {
    DrawingModule& module = Module();
    module.path = path;
    // Forces the next OpenPageWriter to look the function up again; otherwise the earlier module's
    // function would go on being used.
    module.make = nullptr;
}

std::unique_ptr<host_drawing::PageWriter> OpenPageWriter(IDataBase* db,
                                                         const host_drawing::DrawOptions& options,
                                                         host_drawing::DrawingReport report,
                                                         std::string* error) {
    // `error` must not be null, since the failure paths write through it unconditionally.
    const host_drawing::MakePageWriterFunction make = OpenModule(error);
    if (!make)
        return nullptr;
    // The unique_ptr takes ownership of the raw pointer that the module returns.
    std::unique_ptr<host_drawing::PageWriter> writer(make(db, options, std::move(report)));
    if (!writer)
        *error = "the drawing module " + Module().path + " made no page writer";
    return writer;
}

}  // namespace host_program
