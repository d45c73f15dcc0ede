#pragma once
// What the composer tells of a story's laid-out text, on the story: recomposing (577) and the line
// holding an index (583), in its column's inner coordinates (host/src/text/README.md, "Stories and
// the composer"). A thread's layout (630) is on its text container (host/text_container.h).

#include "host/database.h"
#include "host/geometry.h"

// A composed line: the frame-list index of its column, its first index and character count,
// its top, baseline and bottom in its column's inner coordinates, and its descent below the
// baseline (its largest point size's; the leading below it is not part of it).
struct ComposedLine {
    int32 column = -1;
    int32 start = 0;
    int32 count = 0;
    PMReal top = 0;
    PMReal baseline = 0;
    PMReal bottom = 0;
    PMReal descent = 0;
};

class IFrameListComposer : public IPMUnknown {
public:
    enum { kDefaultIID = 577 };
    // 3: composes what edits left to compose, up to the last column.
    virtual void RecomposeThruLastFrame() = 0;
    // 8: composes the damaged text of the first damaged frame only; the frames after it stay
    // damaged for the background work or a later query.
    virtual void RecomposeDamagedFrames() = 0;
};

class ILineStrand : public IPMUnknown {
public:
    enum { kDefaultIID = 583 };
    // 10, then its 4: the line holding the index (composing first); false when no composed line
    // holds it.
    virtual bool16 GetLineAt(int32 index, ComposedLine* line) const = 0;
    // 6: the line after `line` (the one holding the index where it ends; `next` may be `line`
    // itself); false when none follows in the laid-out text.
    virtual bool16 GetNextLine(const ComposedLine& line, ComposedLine* next) const = 0;
};
