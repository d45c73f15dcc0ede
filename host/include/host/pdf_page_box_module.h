#pragma once
// The one function of the PDF module, which the host opens by its first PDF picture
// (ReadPDFPageBounds, host/picture_bounds.h): the width and height in points of page `page`
// (from 1) in the box that `crop` names, turned with the page's rotation. False when poppler
// cannot open the bytes, the document is locked, or the page does not exist.

#include <cstddef>

#include "host/geometry.h"

extern "C" bool HostReadPDFPageBox(const uint8* bytes, std::size_t size, int32 page, int32 crop,
                                   double* width, double* height);

namespace host {

inline constexpr char kPDFModuleFile[] = "HostPDFBoxes.so";
inline constexpr char kReadPDFPageBoxName[] = "HostReadPDFPageBox";
using ReadPDFPageBoxFunction = decltype(&HostReadPDFPageBox);

}  // namespace host
