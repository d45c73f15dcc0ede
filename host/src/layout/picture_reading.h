#pragma once
// A picture's kind and bounds from its bytes, as the fill command and the import utility read
// them: a raster picture's pixels as points, a PDF's page box by the PDF place preferences.

#include <vector>

#include "host/picture_bounds.h"

class IPDFPlacePrefs;

namespace host {
// The picture's kind and bounds (top-left at 0, 0); false for bytes of no known kind. A PDF's
// page and crop come from `pdf`, or from the session's preferences when it is null.
bool ReadPictureBounds(const std::vector<uint8>& bytes, PictureKind& kind, PMRect& bounds,
                       const IPDFPlacePrefs* pdf = nullptr);
}  // namespace host
