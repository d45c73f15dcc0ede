// Drawing on any document the document file reader takes: every document that loads draws its
// first pages as PDF and as PNG, never crashing or hanging. Pictures and hyperlinks the bytes name
// are drawn or shown missing like any other. Each input is read as it is and again with a
// checksum that matches it, so that changed documents load and reach drawing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "host/document_file.h"
#include "host_drawing/page_drawing.h"
#include "sealed_document.h"

namespace {

// Pages drawn per input, so that a document of many pages stays quick.
constexpr std::size_t kPagesDrawn = 3;

void LoadAndDraw(const uint8_t* data, size_t size) {
    ErrorCode error = kSuccess;
    std::unique_ptr<IDataBase> db = host::ReadDocumentBytes(data, size, &error);
    if (!db)
        return;
    std::vector<host_drawing::DocumentPage> pages = host_drawing::ListDocumentPages(db.get());
    if (pages.size() > kPagesDrawn)
        pages.resize(kPagesDrawn);
    host_drawing::DrawOptions options;
    options.edges = true;
    options.dpi = 9;
    host_drawing::PageDrawer drawer(db.get(), options, nullptr);
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (!sink)
        return;
    std::string message;
    drawer.WritePDF(pages, sink, &message);
    if (!pages.empty())
        drawer.WritePNG(pages.front(), sink, &message);
    std::fclose(sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TryAsItIsAndSealed(data, size, LoadAndDraw);
    return 0;
}
