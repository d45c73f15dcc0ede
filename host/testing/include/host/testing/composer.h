#pragma once
// How the background composer works in tests.

#include "host/ids.h"

namespace host::testing {

struct ComposerSettings {
    // Stories composed in one idle step.
    int32 storiesPerStep = 1;
    // An overset story whose last frame stands on the document's last spread gets a new
    // spread of one page with a frame of the same bounds threaded to it.
    bool addPages = false;
    // Pages added at most, per document.
    int32 maxAddedPages = 100;
};

// Set until the reset between tests, which puts the defaults back.
void SetComposerSettings(const ComposerSettings& settings);
const ComposerSettings& GetComposerSettings();

}  // namespace host::testing
