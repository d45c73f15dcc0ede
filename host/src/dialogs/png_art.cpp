// Plug-ins' art: PNG picture resources measured once and drawn into ports by reference.

#include "host/png_art.h"

#include <cmath>

#include "host/picture_bounds.h"
#include "host/resources.h"

// The object is reset first, so every refusal leaves it invalid and Draw then does nothing.
bool16 PNGArt::LoadPNGResource(PluginID plugin, int16 resource, bool16 dimmed, bool16 highlighted,
                               PMReal xFactor, PMReal yFactor) {
    *this = PNGArt();
    if (dimmed || highlighted || !(xFactor > 0) || !(yFactor > 0))
        return kFalse;
    for (const CompiledResource& found : host::FindPlugInResources(plugin, kPictureResourceType)) {
        if (found.id != resource)
            continue;
        host::PictureHeader header;
        // The first resource with this ID settles the result: if it is unreadable or not a PNG, no
        // later one is tried.
        if (!host::ReadPictureHeader(found.bytes, found.size, header) ||
            header.kind != host::PictureKind::kPNG)
            return kFalse;
        // Both sides are rounded down, so a width of 25 at factor 1.5 becomes 37. A side that ends
        // below 1 or above 32767 fails the load.
        const PMReal width = std::floor(header.width * xFactor), height = std::floor(header.height * yFactor);
        if (!(width >= 1 && height >= 1 && width <= 32767 && height <= 32767))
            return kFalse;
        fValid = true;
        fPlugin = plugin;
        fResource = resource;
        fWidth = static_cast<int32>(width);
        fHeight = static_cast<int32>(height);
        return kTrue;
    }
    return kFalse;
}

void PNGArt::Draw(IGraphicsPort* port) const {
    if (fValid && port)
        port->DrawPicture(fPlugin, fResource, fWidth, fHeight);
}
