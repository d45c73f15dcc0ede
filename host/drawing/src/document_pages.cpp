#include "host_drawing/document_pages.h"

#include <cmath>
#include <cstdio>

#include "host/document.h"
#include "host/layout.h"

namespace host_drawing {
namespace {

// The largest PNG page, in pixels a side (cairo's limit) and in all: an image of 200 million
// pixels takes 800 MB while it is drawn. A Legal page at 1200 dpi has 171 million.
constexpr double kLargestPngSide = 32767;
constexpr double kLargestPngPixels = 200'000'000;

}  // namespace

std::vector<DocumentPage> ListDocumentPages(IDataBase* db) {
    std::vector<DocumentPage> pages;
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    for (int32 s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
        const UID spreadUID = spreads->GetNthSpreadUID(s);
        InterfacePtr<ISpread> spread(db, spreadUID, UseDefaultIID());
        for (int32 index = 0; spread && index < spread->GetNumPages(); ++index) {
            const UID page = spread->GetNthPageUID(index);
            pages.push_back({static_cast<int32>(pages.size()) + 1, spreadUID, index, page,
                             host::InnerBoundsInSpread(UIDRef(db, page))});
        }
    }
    return pages;
}

bool CheckPNGPage(const DocumentPage& page, double dpi, std::string* error) {
    const double scale = dpi / 72;
    const double across = std::ceil(page.bounds.Width() * scale - 1e-6);
    const double down = std::ceil(page.bounds.Height() * scale - 1e-6);
    if (across >= 1 && across <= kLargestPngSide && down >= 1 && down <= kLargestPngSide &&
        across * down <= kLargestPngPixels)
        return true;
    char size[64];
    std::snprintf(size, sizeof size, "%.0f x %.0f pixels at %g dpi", across, down, dpi);
    *error = "page " + std::to_string(page.number) + " would be " + size +
             ", more than a PNG page may have (32767 a side, 200 million in all)";
    return false;
}

}  // namespace host_drawing
