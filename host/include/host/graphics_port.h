#pragma once
// The drawing port that adornments draw into: graphics state, transformation, colour, the
// stroke state and paths. The stand-in's port records every call in order, so a test reads
// what was drawn; a player attached to it (host::PortPlayer) receives each call as it is
// recorded and may draw it for real. Frames and their text are drawn only when a caller asks
// (host/text_adornments.h).

#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/host_ids.h"
#include "host/pm_unknown.h"

class IGraphicsPort : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2450) };
    // Saves and restores the graphics state: transformation, colour, opacity and stroke state.
    virtual void GSave() = 0;
    virtual void GRestore() = 0;
    // Applies `matrix` before the current transformation: coordinates given after it are in
    // the matrix's space.
    virtual void ConcatMatrix(const PMMatrix& matrix) = 0;
    // Red, green and blue from 0 to 1, for strokes and fills.
    virtual void SetRGBColor(PMReal red, PMReal green, PMReal blue) = 0;
    // Opacity from 0 to 1; `knockout` isolates the drawing from what lies below it.
    virtual void SetOpacity(PMReal opacity, bool16 knockout) = 0;
    virtual void SetLineWidth(PMReal width) = 0;
    // 0 butt, 1 round, 2 projecting square.
    virtual void SetLineCap(int32 cap) = 0;
    // 0 miter, 1 round, 2 bevel.
    virtual void SetLineJoin(int32 join) = 0;
    virtual void NewPath() = 0;
    virtual void MoveTo(PMReal x, PMReal y) = 0;
    virtual void LineTo(PMReal x, PMReal y) = 0;
    virtual void ClosePath() = 0;
    // Strokes the current path and starts a new one.
    virtual void Stroke() = 0;
    // Draws the picture resource (a PNG, resource type 'PNGA') `resource` of `plugin` over the
    // rectangle (0, 0, width, height) of the current coordinates, at the current opacity.
    virtual void DrawPicture(PluginID plugin, int16 resource, PMReal width, PMReal height) = 0;
};

// A port that draws art at a size of its own choosing (5679): what is drawn between
// BeginScaledArt and EndScaledArt is art standing at `origin`, which the caller asks to be shown
// at `factor` times its size. The stand-in's port that offers it records both calls and draws
// what lies between them as it is given.
class IScaledArtPort : public IPMUnknown {
public:
    enum { kDefaultIID = 5679 };
    virtual void BeginScaledArt(const PMPoint& origin, PMReal factor) = 0;
    virtual void EndScaledArt() = 0;
};

namespace host {

// One call made on a port, with its arguments in the order the call takes them (a matrix as
// a, b, c, d, tx, ty; a boolean as 0 or 1).
struct PortCall {
    enum Op {
        kGSave,
        kGRestore,
        kConcatMatrix,
        kSetRGBColor,
        kSetOpacity,
        kSetLineWidth,
        kSetLineCap,
        kSetLineJoin,
        kNewPath,
        kMoveTo,
        kLineTo,
        kClosePath,
        kStroke,
        kDrawPicture,     // plug-in ID, resource ID, width, height
        kBeginScaledArt,  // origin x and y, factor
        kEndScaledArt,
    };
    Op op = kGSave;
    std::vector<PMReal> args;

    // The call as a line: its name in lower case, then its arguments ("moveto 1.5 -9").
    std::string Describe() const;
    friend bool operator==(const PortCall&, const PortCall&) = default;
};

// Receives each call a recording port records, after recording it: a drawing port plays the
// calls onto a real surface.
class PortPlayer {
public:
    virtual ~PortPlayer() = default;
    virtual void Play(const PortCall& call) = 0;
};

// The recording port's journal, on the port object beside IGraphicsPort.
class IPortRecording : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(2451) };
    virtual const std::vector<PortCall>& GetCalls() const = 0;
    virtual void ClearCalls() = 0;
    // Keeps recording only while `keep` holds (on at first): a long drawing played elsewhere
    // need not keep its calls.
    virtual void SetKeepCalls(bool keep) = 0;
    // Each call recorded from now on is also played to `player` (null: none). The port does
    // not own the player.
    virtual void SetPlayer(PortPlayer* player) = 0;
};

// What an adornment draws with: the port, and the transformation from the pasteboard (where
// the port's own coordinates lie when drawing begins) to the device.
struct GraphicsData {
    IGraphicsPort* port = nullptr;
    PMMatrix transform;
};

// Drawing flags that say what a drawing is for.
constexpr int32 kDrawForPrint = 0x200;    // printing
constexpr int32 kDrawForScreen = 0x800;   // a layout view on screen
constexpr int32 kDrawForExport = 0x1000;  // an exported page (PDF and the like)

constexpr ClassID kRecordingPortBoss = HostClass(2450);
// The recording port that also offers IScaledArtPort.
constexpr ClassID kScaledArtRecordingPortBoss = HostClass(2453);
// A new recording port (IGraphicsPort, IPortRecording, and IScaledArtPort when `scaledArt`
// holds), with one reference.
InterfacePtr<IGraphicsPort> NewRecordingPort(bool scaledArt = false);
// The calls as lines, one per call (PortCall::Describe).
std::string DescribeCalls(const std::vector<PortCall>& calls);

}  // namespace host
