// The drawing module: the page drawer, with cairo, poppler-glib and libjpeg-turbo, in a library
// that corvel-host opens by the first action that draws (host_drawing/page_writer.h).

#include <utility>

#include "host_drawing/page_drawing.h"

host_drawing::PageWriter* CorvelMakePageWriter(IDataBase* db, const host_drawing::DrawOptions& options,
                                               host_drawing::DrawingReport report) {
    try {
        return new host_drawing::PageDrawer(db, options, std::move(report));
    } catch (...) {
        return nullptr;
    }
}
