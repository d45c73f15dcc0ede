#pragma once
// A document's pages as drawing takes them, and the check that a page fits a PNG page: what the
// program decides before it draws, without the drawing libraries.

#include <string>
#include <vector>

#include "host/database.h"
#include "host/geometry.h"

namespace host_drawing {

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

}  // namespace host_drawing
