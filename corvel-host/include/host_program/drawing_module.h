#pragma once
// The drawing module (CorvelDrawing.so), opened by the first action that draws: a run that draws
// nothing never loads cairo, poppler-glib and libjpeg-turbo with the libraries they bring.

#include <memory>
#include <string>

#include "host_drawing/page_writer.h"

namespace host_program {

// The module's file. The program names the one beside it before its first action; tests name
// the build's, or a file that is not there.
void SetDrawingModulePath(const std::string& path);

// A writer of the document's pages, the module opened by the first call; null when the module
// cannot be opened or makes no writer, with a message naming the module and why in `error`.
// A failure is tried again by the next call.
std::unique_ptr<host_drawing::PageWriter> OpenPageWriter(IDataBase* db,
                                                         const host_drawing::DrawOptions& options,
                                                         host_drawing::DrawingReport report,
                                                         std::string* error);

}  // namespace host_program
