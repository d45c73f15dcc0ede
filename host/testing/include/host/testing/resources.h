#pragma once
// Resources that tests install: they are found before any plug-in's.

#include <string>
#include <vector>

#include "host/resources.h"

namespace host::testing {

// Installs (or replaces) a resource of the given bytes, well-formed or not.
void InstallResource(ResType type, int16 id, std::vector<uint8> bytes);
// Installs a string list of the UTF-8 texts; throws std::invalid_argument for a text that
// cannot be a list entry.
void InstallStringList(int16 id, const std::vector<std::string>& utf8Texts);
void ClearInstalledResources();

}  // namespace host::testing
