#pragma once
// What draws a document's pages, as corvel-host reaches it: the drawing module (CorvelDrawing.so,
// beside the program) is opened by the first action that draws, so that a run that draws nothing
// never loads cairo, poppler-glib and libjpeg-turbo with the libraries they bring. The module's
// one export makes a writer; everything else is called through the writer's virtual functions.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host_drawing/document_pages.h"

namespace host_drawing {

// The screen view draws adornments, the overset mark and, on request, frame edges; the print
// view draws what prints.
enum class View { kScreen, kPrint };

struct DrawOptions {
    View view = View::kScreen;
    bool edges = false;
    double dpi = 72;  // PNG pages only
};

// What drawing says of the pictures it could not draw: each file's message, once.
using DrawingReport = std::function<void(const std::string& message)>;

// Draws pages of one document; pictures are read once however many pages show them.
class PageWriter {
public:
    virtual ~PageWriter() = default;
    // The pages, each at its size, as one PDF written to `out`. False, with the reason in
    // `error`, when the output could not be written whole.
    virtual bool WritePDF(const std::vector<DocumentPage>& pages, std::FILE* out, std::string* error) = 0;
    // One page as a PNG at the options' resolution, written to `out`.
    virtual bool WritePNG(const DocumentPage& page, std::FILE* out, std::string* error) = 0;
};

}  // namespace host_drawing

// The drawing module's one export: a writer the caller deletes, or null when none could be made.
// The program opens the module and finds it by name (kMakePageWriterName), never by linking.
extern "C" host_drawing::PageWriter* CorvelMakePageWriter(IDataBase* db,
                                                          const host_drawing::DrawOptions& options,
                                                          host_drawing::DrawingReport report);

namespace host_drawing {

using MakePageWriterFunction = decltype(&CorvelMakePageWriter);
inline constexpr char kMakePageWriterName[] = "CorvelMakePageWriter";

}  // namespace host_drawing
