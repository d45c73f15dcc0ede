#pragma once
// How the background composer works: how many stories it takes a step, and whether it adds pages
// for a story that runs over, as a layout with a growing story asks.

#include "host/ids.h"
#include "host/uid_ref.h"

namespace host {

struct ComposerSettings {
    // Stories composed in one idle step.
    int32 storiesPerStep = 1;
    // An overset story whose last frame stands on the document's last page gets a new page
    // showing the master of that frame's page, with a text frame of the same bounds on the page,
    // columns, insets and colours threaded to it.
    bool addPages = false;
    // Pages added at most, per document, counted from when the settings were set.
    int32 maxAddedPages = 100;
    // The one story that gets pages; without a database, any overset story does.
    UIDRef growingStory;
    // Pages face: after the first spread's single page, each spread holds a left and a right
    // page, which show their master spread's first and last page.
    bool facingPages = false;
};

// Set until the reset between tests, which puts the defaults back.
void SetComposerSettings(const ComposerSettings& settings);
const ComposerSettings& GetComposerSettings();

}  // namespace host
