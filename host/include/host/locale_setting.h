#pragma once
// The host's locale setting: a word of flags about how the host program was set up, which
// plug-ins read when they load. The stand-in's is 0 unless a test sets it.

#include "host/ids.h"

namespace MLocaleSetting {
int32 GetLocale();
}  // namespace MLocaleSetting
