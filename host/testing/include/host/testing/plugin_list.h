#pragma once
// The plug-in list (270) as tests shape it: a version in place of a plug-in's own, or none.
// Hiding the list itself goes through SetSessionHasInterface (host/testing/object_model.h).

#include <optional>
#include <string>

#include "host/ids.h"

namespace host::testing {

// The list answers `version` for `id` (nothing: no answer), loaded or not, until the reset.
void OverridePlugInVersion(PluginID id, std::optional<std::string> version);
void ClearPlugInVersionOverrides();

}  // namespace host::testing
