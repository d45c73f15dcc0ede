#pragma once
// What the host's text edits may touch.

#include "host/ids.h"

class ITextModel;

namespace host {
// Whether index..index + length lies in the text (starting before its end) and keeps every
// thread's closing CR.
bool IsEditableStretch(const ITextModel* model, int32 index, int32 length);
}  // namespace host
