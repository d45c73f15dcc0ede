#pragma once
// The implementations of the language that the core plug-in registers when it loads: the place
// observer its place-options class names.

#include <span>

#include "host/object_model.h"

std::span<const ImplementationInfo> LanguageImplementations();
