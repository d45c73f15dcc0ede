#pragma once
// The drawing port: the stand-in's recording port with a player attached that draws each call
// onto a cairo context as it is recorded. Adornments draw into it exactly as they draw into a
// recording port in tests, and what they draw lands on the PDF or PNG page.

#include <cairo.h>

#include <map>
#include <utility>
#include <vector>

#include "host/graphics_port.h"

namespace host_drawing {

class DrawingPort final : public host::PortPlayer {
public:
    // Keeps no journal: a page's drawing need not hold its calls.
    DrawingPort();
    ~DrawingPort() override;
    DrawingPort(const DrawingPort&) = delete;
    DrawingPort& operator=(const DrawingPort&) = delete;

    IGraphicsPort* Port() const { return fPort.get(); }

    // Draws the calls made from now on into `cr`, from its current state; End puts that state
    // back, whatever the calls saved and left unrestored.
    void Begin(cairo_t* cr);
    void End();

    void Play(const host::PortCall& call) override;

private:
    // What cairo keeps no state for: the colour and opacity a stroke is drawn in.
    struct Paint {
        double red = 0, green = 0, blue = 0;
        double opacity = 1;
    };

    // The plug-ins' picture resources drawn so far, decoded once; null for one that does not
    // decode.
    cairo_surface_t* Picture(uint32 plugin, int16 resource);
    void DrawPicture(const std::vector<PMReal>& args);

    InterfacePtr<IGraphicsPort> fPort;
    std::map<std::pair<uint32, int16>, cairo_surface_t*> fPictures;
    cairo_t* fCr = nullptr;
    Paint fPaint;
    std::vector<Paint> fSaved;
};

}  // namespace host_drawing
