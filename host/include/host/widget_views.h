#pragma once
// What some widgets do beyond holding a value: a tip shown while the mouse rests on them, the
// colours a static text is drawn in, drawing of their own (a logo), and the way from a widget to
// the dialog that holds it. A widget of a 'VIEW' resource takes a plug-in's implementation of
// these through WIDGET-IMPL lines (host/dialog_views.h). Icons are a plug-in's picture
// resources, loaded for the scale of the screen a port draws to.

#include <memory>

#include "host/boss.h"
#include "host/geometry.h"
#include "host/graphics_port.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"
#include "host/png_art.h"

class IControlView;

// A widget's tooltip.
class ITip : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2742) };
    // The text shown while the mouse rests at `mouse` (the widget's coordinates); empty: none.
    virtual PMString GetTipText(const PMPoint& mouse) = 0;
};

// A colour as real-valued red, green and blue components from 0 to 1.
struct RealRGBColor {
    PMReal red = 0;
    PMReal green = 0;
    PMReal blue = 0;
    friend bool operator==(const RealRGBColor&, const RealRGBColor&) = default;
};

// The colours a static text is drawn in: its text's, and its text's while the widget is
// disabled.
class IStaticTextView : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2743) };
    virtual void GetTextColors(RealRGBColor& text, RealRGBColor& disabled) const = 0;
};

// The host's static text view: black text, grey (0.5) while disabled.
class CStaticTextView : public CPMUnknown<IStaticTextView> {
public:
    using CPMUnknown::CPMUnknown;
    void GetTextColors(RealRGBColor& text, RealRGBColor& disabled) const override {
        text = {0, 0, 0};
        disabled = {0.5, 0.5, 0.5};
    }
};

// A widget that draws itself.
class IViewDrawing : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2744) };
    virtual void Draw(IGraphicsPort* port) = 0;
};

// The base of plug-ins' views that draw: nothing by default.
class DVControlView : public CPMUnknown<IViewDrawing> {
public:
    using CPMUnknown::CPMUnknown;
    void Draw(IGraphicsPort*) override {}

protected:
    // The resource the widget names (an icon widget's picture) and the plug-in of its dialog.
    int16 GetRsrcID() const;
    PluginID GetRsrcPluginID() const;
    // From the view's content to its window's coordinates. The stand-in lays no widget out, so
    // every view stands at its window's origin: the identity.
    PMMatrix GetContentToWindowTransform() const { return {}; }
};

// The way from a widget to what holds it.
class IWidgetParent : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2745) };
    // The nearest parent (the widget's dialog) that answers `iid`, referenced; null when none.
    virtual IPMUnknown* QueryParentFor(PMIID iid) const = 0;
};

// A port that draws into a window (5637), and that window's screen scale (5638) on the same
// object: how many device pixels a point takes.
class IWindowPort : public IPMUnknown {
public:
    enum { kDefaultIID = 5637 };
};
class IWindowScaleFactor : public IPMUnknown {
public:
    enum { kDefaultIID = 5638 };
    virtual PMReal GetScaleFactor() const = 0;
};

// A plug-in's picture resource as an icon for one scale factor.
class IconHandler {
public:
    // Loads picture resource `resource` of `plugin` for a screen of `scaleFactor` (above 0): its
    // art is the picture's size times the factor. False when there is no such PNG picture.
    bool16 LoadIcon(PluginID plugin, int16 resource, PMReal scaleFactor);
    bool16 IsValid() const { return fArt.IsValid(); }
    // Draws the icon with `matrix` concatenated to the port's coordinates, between a GSave and a
    // GRestore; nothing when no icon is loaded.
    void DrawIcon(IGraphicsPort* port, const PMMatrix& matrix) const;

private:
    PNGArt fArt;
};

namespace host {

// Draws the widget's own view into the port; nothing for a widget that does not draw itself.
void DrawWidget(IControlView* widget, IGraphicsPort* port);

// A recording port (IGraphicsPort, IPortRecording) that draws into a window of a screen with
// `scaleFactor` (5637 and 5638), with one reference.
InterfacePtr<IGraphicsPort> NewWindowRecordingPort(PMReal scaleFactor);

}  // namespace host
