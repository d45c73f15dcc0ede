// The PDF module (HostPDFBoxes.so beside libhost): the page boxes of PDF documents, read with
// poppler's C++ library. The host opens it when it first reads a PDF picture, so that a run that
// places none never loads poppler and the libraries it brings.

#include <memory>
#include <mutex>
#include <utility>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include "host/pdf_page_box_module.h"
#include "host/pdf_place_prefs.h"

namespace {

poppler::page_box_enum BoxOfCrop(int32 crop) {
    switch (crop) {
    case IPDFPlacePrefs::kCropToArt:
        return poppler::art_box;
    case IPDFPlacePrefs::kCropToTrim:
        return poppler::trim_box;
    case IPDFPlacePrefs::kCropToBleed:
        return poppler::bleed_box;
    case IPDFPlacePrefs::kCropToMedia:
        return poppler::media_box;
    default:
        return poppler::crop_box;
    }
}

// Poppler reports damage it works around on standard error; the host says what failed itself.
void SilencePoppler() {
    static std::once_flag once;
    std::call_once(once,
                   [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

}  // namespace

bool HostReadPDFPageBox(const uint8* bytes, std::size_t size, int32 page, int32 crop, double* width,
                        double* height) {
    try {
        SilencePoppler();
        std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
            reinterpret_cast<const char*>(bytes), static_cast<int>(size)));
        if (!document || document->is_locked() || page > document->pages())
            return false;
        std::unique_ptr<poppler::page> pdfPage(document->create_page(page - 1));
        if (!pdfPage)
            return false;
        const poppler::rectf box = pdfPage->page_rect(BoxOfCrop(crop));
        *width = box.width();
        *height = box.height();
        const poppler::page::orientation_enum turn = pdfPage->orientation();
        if (turn == poppler::page::landscape || turn == poppler::page::seascape)
            std::swap(*width, *height);
        return true;
    } catch (...) {
        return false;
    }
}
