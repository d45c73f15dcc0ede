#pragma once
// Selecting in the host's layout view.

#include "host/selection.h"

// Makes the front layout view the active context when it is not; whether it did.
bool ActivateLayoutView();
// Selects the view's current selection again (its text suite's report); nothing when an object
// on the way is missing.
void ReselectInView(const ILayoutView* view);
// Selects start..end of the story in the active view and shows it; first deselects
// everything when asked and the selection allows it. Nothing for a story without text.
void SelectTextRange(const UIDRef& story, int32 start, int32 end, bool16 deselectFirst);
