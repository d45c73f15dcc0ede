#pragma once
// Drawing a document's pages onto PDF and PNG pages through cairo: frames with their fills and
// strokes, text where the composer placed it, tables, inline and anchored frames, pictures,
// hyperlinks and the adornments of the layout view (host/drawing/README.md).

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/database.h"
#include "host/geometry.h"

namespace host_drawing {

// The screen view draws adornments, the overset mark and, on request, frame edges; the print
// view draws what prints.
enum class View { kScreen, kPrint };

struct DrawOptions {
    View view = View::kScreen;
    bool edges = false;
    double dpi = 72;  // PNG pages only
};

// A page of the document: its number from 1, its spread, its place in the spread, its UID and
// its bounds in the spread's coordinates.
struct DocumentPage {
    int32 number = 0;
    UID spread = kInvalidUID;
    int32 index = 0;
    UID page = kInvalidUID;
    PMRect bounds;
};

// The document's pages in order, spread by spread.
std::vector<DocumentPage> ListDocumentPages(IDataBase* db);

// Whether the page can be drawn as a PNG at `dpi`: false, with a message naming the page and
// its size in pixels, when it has more pixels than a PNG page may have.
bool CheckPNGPage(const DocumentPage& page, double dpi, std::string* error);

// What drawing says of the pictures it could not draw: each file's message, once.
using DrawingReport = std::function<void(const std::string& message)>;

// Draws pages of one document; pictures are read once however many pages show them.
class PageDrawer {
public:
    PageDrawer(IDataBase* db, const DrawOptions& options, DrawingReport report);
    ~PageDrawer();
    PageDrawer(const PageDrawer&) = delete;
    PageDrawer& operator=(const PageDrawer&) = delete;

    // The pages, each at its size, as one PDF written to `out`. False, with the reason in
    // `error`, when the output could not be written whole.
    bool WritePDF(const std::vector<DocumentPage>& pages, std::FILE* out, std::string* error);
    // One page as a PNG at the options' resolution, written to `out`.
    bool WritePNG(const DocumentPage& page, std::FILE* out, std::string* error);

private:
    struct State;
    std::unique_ptr<State> fState;
};

}  // namespace host_drawing
