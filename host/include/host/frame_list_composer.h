#pragma once
// Recomposing a story's frame list (577, on the story).

#include "host/database.h"

class IFrameListComposer : public IPMUnknown {
public:
    enum { kDefaultIID = 577 };
    // 3: composes what edits left to compose, up to the last column.
    virtual void RecomposeThruLastFrame() = 0;
    // 8: composes what edits left to compose without waiting for background work; in the
    // stand-in the same as method 3 (pages are added only by the background composer).
    virtual void RecomposeDamagedFrames() = 0;
};
