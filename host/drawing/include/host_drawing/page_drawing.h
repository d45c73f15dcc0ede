#pragma once
// Drawing a document's pages onto PDF and PNG pages through cairo: frames with their fills and
// strokes, text where the composer placed it, tables, inline and anchored frames, pictures,
// hyperlinks and the adornments of the layout view (host/drawing/README.md).

#include <memory>

#include "host_drawing/page_writer.h"

namespace host_drawing {

// Draws pages of one document in this process; pictures are read once however many pages show
// them.
class PageDrawer final : public PageWriter {
public:
    PageDrawer(IDataBase* db, const DrawOptions& options, DrawingReport report);
    ~PageDrawer() override;
    PageDrawer(const PageDrawer&) = delete;
    PageDrawer& operator=(const PageDrawer&) = delete;

    bool WritePDF(const std::vector<DocumentPage>& pages, std::FILE* out, std::string* error) override;
    bool WritePNG(const DocumentPage& page, std::FILE* out, std::string* error) override;

private:
    struct State;
    std::unique_ptr<State> fState;
};

}  // namespace host_drawing
