#pragma once
// Text adornments: objects of a plug-in's class that draw over runs of text, such as brackets
// around a marked stretch. An attribute asks for them through its report (IAttrReport
// RequestAdornments); drawing a frame then hands each run that carries such an attribute to an
// object of each class asked for, with the run's place and measures and its glyphs' widths.
// Drawing happens only when a caller asks (DrawFrame), into a port (host/graphics_port.h).

#include <vector>

#include "host/composed_lines.h"
#include "host/geometry.h"
#include "host/graphics_port.h"
#include "host/host_ids.h"
#include "host/pm_unknown.h"

class ITextModel;

// What an attribute's report asks to be drawn over the runs that carry it.
class TextAdornmentRequests {
public:
    struct Request {
        ClassID adornment;
        ClassID attribute;
        int32 data = 0;
        friend bool operator==(const Request&, const Request&) = default;
    };
    // Asks for an object of class `adornment` over the runs that carry `attribute`; a class is
    // asked for once per run however many attributes ask.
    void Add(ClassID adornment, ClassID attribute, int32 data);
    const std::vector<Request>& GetRequests() const { return fRequests; }

private:
    std::vector<Request> fRequests;
};

// A composed line as drawing hands it out.
class IComposedLineData : public IPMUnknown {
public:
    enum { kDefaultIID = 588 };
    // The line's bounds in its column's inner coordinates: the column's width, from the line's
    // top to its bottom.
    virtual PMRect GetBounds() const = 0;
};

// A run being drawn: characters of one line that carry the same attributes. Its drawing
// coordinates have the line's baseline at y = 0 (negative y above it) and the column's inner
// x axis.
class IComposedRunData : public IPMUnknown {
public:
    enum { kDefaultIID = 682 };
    virtual int32 GetTextIndex() const = 0;  // the text index of its first character
    virtual int32 GetCharCount() const = 0;
    // Its horizontal origin: the pen's position before its first glyph.
    virtual PMReal GetXPosition() const = 0;
    virtual ITextModel* QueryTextModel() const = 0;
    virtual IComposedLineData* QueryLine() const = 0;
    // Its four size values measured in a line of bounds `lineBounds`: its ascent (0.8 of its
    // point size), its point size, the line's ascent (from the bounds' top to the baseline)
    // and its descent (0.2 of its point size).
    virtual void GetSizes(const PMRect& lineBounds, PMReal sizes[4]) const = 0;
};

// The glyphs of a run being drawn: one per character of the run.
struct GlyphRunData {
    std::vector<PMReal> widths;
    // Empty, or one per glyph: from a space whose origin is the glyph's own pen position to
    // the run's drawing coordinates less its horizontal origin.
    std::vector<PMMatrix> matrices;
    int32 GetGlyphCount() const { return static_cast<int32>(widths.size()); }
};

class ITextAdornment : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2452) };
    // 1: where it draws among the adornments of one run: lower priorities draw first.
    virtual void GetDrawPriority(uint32* priority) const = 0;
    // 3: draws over the run, in the run's drawing coordinates.
    virtual void Draw(const host::GraphicsData& graphics, int32 drawFlags, IComposedRunData* run,
                      const GlyphRunData& glyphs) = 0;
};

namespace host {

struct TextDrawOptions {
    // Hand adornments a matrix per glyph.
    bool glyphMatrices = false;
};

// Draws the text adornments of the runs a column shows. For each line that has any, the port's
// state is saved and the transformation from the line's drawing coordinates to the pasteboard
// is applied; the state is restored after the line.
void DrawColumnTextAdornments(const UIDRef& column, const GraphicsData& graphics, int32 drawFlags,
                              const TextDrawOptions& options = {});
// The same over the column's lines as the caller already has them (GetPlacedLines), so that a
// caller drawing the text too composes once.
void DrawColumnTextAdornments(const UIDRef& column, const std::vector<PlacedLine>& lines,
                              const GraphicsData& graphics, int32 drawFlags,
                              const TextDrawOptions& options = {});
// Draws a frame (25089): the text adornments of each column of its text frame.
void DrawFrame(const UIDRef& frame, const GraphicsData& graphics, int32 drawFlags,
               const TextDrawOptions& options = {});

}  // namespace host
