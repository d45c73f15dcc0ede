#pragma once
// Art a plug-in draws from its own resources (a badge, an icon): a PNG picture resource
// ('PNGA'), loaded once, with its size, drawn into a port.

#include "host/geometry.h"
#include "host/graphics_port.h"
#include "host/ids.h"

class PNGArt {
public:
    PNGArt() = default;

    // Loads the picture resource `resource` of the loaded plug-in `plugin`: true when it exists
    // and holds a PNG of a positive size. `dimmed` and `highlighted` ask the host for a pale or
    // a marked version of the art, which the stand-in does not make: it refuses either. The art
    // has the picture's size in pixels times the two factors, as points.
    bool16 LoadPNGResource(PluginID plugin, int16 resource, bool16 dimmed = kFalse,
                           bool16 highlighted = kFalse, PMReal xFactor = 1.0, PMReal yFactor = 1.0);
    bool16 IsValid() const { return fValid ? kTrue : kFalse; }
    // The art's size in whole points; 0 before a load succeeded.
    int32 GetWidth() const { return fWidth; }
    int32 GetHeight() const { return fHeight; }
    // Draws the art over (0, 0, width, height) of the port's current coordinates; nothing when
    // it is not loaded.
    void Draw(IGraphicsPort* port) const;

private:
    bool fValid = false;
    PluginID fPlugin{};
    int16 fResource = 0;
    int32 fWidth = 0;
    int32 fHeight = 0;
};
